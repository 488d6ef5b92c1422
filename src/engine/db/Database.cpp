/*
 * Opens and closes one named connection, which Qt keeps in its registry under qtName_ and which is
 * fetched from there by name. open picks the engine from the server text, runs that engine's steps
 * before and after the driver connects, and records engine and server, since login_ may be changed
 * while the connection stands. A new open, a failed one and the destructor all go through close,
 * which takes down the watch and the SQLite statements before the connection they depend on.
 */
#include "db/Database.h"

#include "Error.h"
#include "db/EngineParts.h"
#include "db/Faults.h"
#include "db/Query.h"
#include "db/SilentServerWatch.h"
#include "db/SqliteStatement.h"

#include <QAtomicInt>
#include <QElapsedTimer>

#include <sqlite3.h>
#include <sys/socket.h>

namespace garvina {

namespace {

// Qt replaces a connection when another is added under the same name, so two Databases with one
// name need different ones here, such as master#0 and master#1.
QString uniqueQtName(const QString& name) {
    static QAtomicInt counter;
    return QStringLiteral("%1#%2").arg(name).arg(counter.fetchAndAddRelaxed(1));
}

QString driverOf(Engine engine) {
    switch (engine) {
    case Engine::Sqlite: return QStringLiteral("QSQLITE");
    case Engine::Postgres: return QStringLiteral("QPSQL");
    case Engine::SqlServer: break;
    }
    return QStringLiteral("QODBC");
}

void setUp(Engine engine, QSqlDatabase& db, const Login& login, const EngineSettings& settings) {
    switch (engine) {
    case Engine::Sqlite: return detail::setUpSqlite(db, login, settings);
    case Engine::Postgres: return detail::setUpPostgres(db, login, settings);
    case Engine::SqlServer: return detail::setUpSqlServer(db, login, settings);
    }
}

void finish(Engine engine, QSqlDatabase& db, const Login& login, const EngineSettings& settings) {
    switch (engine) {
    case Engine::Sqlite: return detail::finishSqliteOpen(db, login);
    case Engine::Postgres: return detail::finishPostgresOpen(db, settings);
    case Engine::SqlServer: return detail::finishSqlServerOpen(db, settings);
    }
}

// The watch of a server connection: its socket is shut down under the waiting statement.
std::unique_ptr<detail::SilentServerWatch> watchFor(Engine engine, const QSqlDatabase& db,
                                                    const EngineSettings& settings) {
    // Without a socket there is no watch: the other engines give -1 here, and with a null watch_
    // statementEnds returns false.
    const int socket = engine == Engine::Postgres ? detail::postgresSocket(db) : -1;
    if (socket < 0)
        return nullptr;
    // Beyond the server's own timeout, which answers a server that is merely slow.
    const auto limit = std::chrono::seconds(detail::silentServerLimit(settings));
    // shutdown wakes a thread blocked on the socket but leaves the descriptor open, so closing it
    // remains the driver's task.
    return std::make_unique<detail::SilentServerWatch>(limit,
                                                       [socket] { ::shutdown(socket, SHUT_RDWR); });
}

} // namespace

Engine engineFor(const QString& server) {
    if (server.startsWith(QLatin1StringView("sqlite:"), Qt::CaseInsensitive))
        return Engine::Sqlite;
    if (server.startsWith(QLatin1StringView("postgresql://"), Qt::CaseInsensitive))
        return Engine::Postgres;
    return Engine::SqlServer;
}

Database::Database(QString name, EngineSettings settings)
    : name_(std::move(name)), qtName_(uniqueQtName(name_)), settings_(std::move(settings)) {}

Database::~Database() { close(); }

void Database::open() {
    close();
    const Login& login = login_;
    const Engine engine = engineFor(login.server);
    QSqlDatabase db = QSqlDatabase::addDatabase(driverOf(engine), qtName_);
    try {
        setUp(engine, db, login, settings_);
        QElapsedTimer waited;
        waited.start();
        if (!db.open())
            throw DatabaseError(detail::loginFailureText(detail::errorText(db.lastError()),
                                                         int(waited.elapsed() / 1000),
                                                         detail::loginTimeout(settings_)));
        finish(engine, db, login, settings_);
    } catch (const DatabaseError& e) {
        // The local handle must go first, as Qt warns of a connection still in use when
        // removeDatabase is called while a copy of it exists. opened_ is still false here, so
        // close does not raise openCount_.
        db = QSqlDatabase();
        close();
        throw ConnectionError(e.message());
    }
    openEngine_ = engine;
    openServer_ = login.server;
    // The first open gives 1, its close 2 and the next open 3, so a statement can tell an earlier
    // connection from this one.
    ++openCount_;
    opened_ = true;
    watch_ = watchFor(engine, db, settings_);
}

void Database::close() {
    // The watch holds the bare socket number, which the system may give to something else once the
    // connection is closed, so the watch goes before the connection does.
    watch_.reset();
    // SQLite closes no connection that still has statements of its own.
    sqliteStatements_.clear();
    if (opened_)
        ++openCount_;
    opened_ = false;
    if (!QSqlDatabase::contains(qtName_))
        return;
    QSqlDatabase::database(qtName_, false).close();
    QSqlDatabase::removeDatabase(qtName_);
}

bool Database::isOpen() const {
    return QSqlDatabase::contains(qtName_) && QSqlDatabase::database(qtName_, false).isOpen();
}

bool Database::connectionAlive() const {
    if (!isOpen())
        return false;
    return openEngine_ != Engine::Postgres || detail::postgresConnectionAlive(connection());
}

void Database::statementStarts() {
    if (watch_)
        watch_->statementStarts();
}

bool Database::statementEnds() { return watch_ && watch_->statementEnds(); }

Engine Database::engine() const { return opened_ ? openEngine_ : engineFor(login_.server); }

detail::SqliteStatement* Database::sqliteStatement(const QString& positionalText) {
    if (!opened_ || openEngine_ != Engine::Sqlite)
        return nullptr;
    // The lookup adds an empty entry for a new text. Both ways of failing erase it again, which
    // ends the reference, so nothing may use it afterwards. The pointer returned stays good until
    // close clears the map.
    auto& statement = sqliteStatements_[positionalText];
    if (!statement) {
        sqlite3* handle = detail::driverHandle<sqlite3>(connection(), "sqlite3*");
        if (!handle) {
            sqliteStatements_.erase(positionalText);
            return nullptr;
        }
        try {
            statement =
                std::make_unique<detail::SqliteStatement>(*this, handle, positionalText.toUtf8());
        } catch (...) {
            sqliteStatements_.erase(positionalText);
            throw;
        }
    }
    return statement.get();
}

QStringList Database::databaseNames() {
    if (!isOpen())
        throw DatabaseError(detail::notOpenText());
    switch (openEngine_) {
    case Engine::Sqlite:
        return detail::receivableDatabases(detail::sqliteDatabaseFiles(openServer_));
    case Engine::Postgres: return detail::receivableDatabases(sqlNames(detail::postgresListing()));
    case Engine::SqlServer: break;
    }
    // The server's own statement filters and orders; its rows are shown unchanged.
    return sqlNames(detail::sqlServerListing());
}

QStringList Database::sqlNames(const QString& listing) {
    Query query(*this, listing);
    QStringList names;
    query.open();
    for (; !query.eof(); query.next())
        names << query.fieldText(QStringLiteral("name")).left(255);
    query.close();
    return names;
}

// Without the false, Qt would open a closed connection here by itself, past setUp, finish and
// openCount_.
QSqlDatabase Database::connection() const { return QSqlDatabase::database(qtName_, false); }

} // namespace garvina
