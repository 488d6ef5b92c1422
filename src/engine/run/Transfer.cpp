/*
 * Opens a database connection for one task, listing databases or running an import, and closes it
 * again through a scope guard. Both flows close the connection first, then set the login, then
 * open. The guard is made only after open has returned, and from there it covers a declined
 * question, a thrown error and a normal return alike.
 */
#include "run/Transfer.h"

namespace garvina {

namespace {

// Closes a connection whichever way the flow ends.
class ClosesOnExit {
public:
    explicit ClosesOnExit(Database& database) : database_(database) {}
    ~ClosesOnExit() { database_.close(); }
    ClosesOnExit(const ClosesOnExit&) = delete;
    ClosesOnExit& operator=(const ClosesOnExit&) = delete;

private:
    Database& database_;
};

} // namespace

QStringList listCompanyDatabases(Database& connection, Login login) {
    // login is this function's own copy, so the caller keeps the database it chose.
    login.database = QStringLiteral("master");
    connection.close();
    connection.setLogin(std::move(login));
    connection.open();
    const ClosesOnExit closes(connection);
    return connection.databaseNames();
}

std::optional<RunOutcome> transferWorkbook(Database& target, const Login& login,
                                           const ImportKind& kind, const QString& workbook,
                                           RunServices& services,
                                           const std::function<bool()>& proceed) {
    // The listing never offers these; typed, they would take the rows into the server's own
    // databases, or into another company's.
    if (!canReceiveData(login.database))
        throw ConnectionError(QStringLiteral("\"%1\" bir şirket veritabanı değil: sistem "
                                             "veritabanlarına ve adı FIRMA ile başlayan "
                                             "veritabanlarına aktarım yapılmaz")
                                  .arg(login.database));
    target.close();
    target.setLogin(login);
    target.open();
    const ClosesOnExit closes(target);
    // Asked only once the connection is open, so a failed login shows before the user has to
    // decide. An empty function means no question.
    if (proceed && !proceed())
        return std::nullopt;
    RunOutcome outcome = runImport(kind, workbook, target, services);
    if (outcome.declined)
        return std::nullopt;
    return outcome;
}

} // namespace garvina
