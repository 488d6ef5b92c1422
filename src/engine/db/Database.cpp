#include "db/Database.h"

#include "Error.h"
#include "db/EngineParts.h"
#include "db/Query.h"

#include <QAtomicInt>

namespace garvina {

namespace {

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
    case Engine::Sqlite: return detail::setUpSqlite(db, login);
    case Engine::Postgres: return detail::setUpPostgres(db, login, settings);
    case Engine::SqlServer: return detail::setUpSqlServer(db, login, settings);
    }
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
        if (!db.open())
            throw DatabaseError(detail::errorText(db.lastError()));
        if (engine == Engine::Sqlite)
            detail::finishSqliteOpen(db, login);
    } catch (const DatabaseError& e) {
        db = QSqlDatabase();
        close();
        throw ConnectionError(e.message());
    }
    openEngine_ = engine;
    openServer_ = login.server;
    ++openCount_;
}

void Database::close() {
    if (!QSqlDatabase::contains(qtName_))
        return;
    QSqlDatabase::database(qtName_, false).close();
    QSqlDatabase::removeDatabase(qtName_);
}

bool Database::isOpen() const {
    return QSqlDatabase::contains(qtName_) && QSqlDatabase::database(qtName_, false).isOpen();
}

Engine Database::engine() const { return isOpen() ? openEngine_ : engineFor(login_.server); }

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

QSqlDatabase Database::connection() const { return QSqlDatabase::database(qtName_, false); }

} // namespace garvina
