#include "db/EngineParts.h"

#include "Error.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QUrl>

#include <libpq-fe.h>

namespace garvina::detail {

namespace {

// PostgreSQL cuts a longer name to this many bytes, and would open another database.
constexpr qsizetype maxNameBytes = 63;

// The server as it may be shown: never a user or password typed into it.
QString shownServer(const QString& server) {
    const qsizetype scheme = server.indexOf(QLatin1StringView("//"));
    const qsizetype at = server.lastIndexOf(u'@');
    if (scheme >= 0 && at > scheme)
        return server.left(scheme + 2) + server.mid(at + 1);
    return server;
}

// The connection's options: a login timeout, and keep-alive probes with a limit on unanswered
// data, so that a link that silently went away is noticed.
QString connectOptions(const EngineSettings& settings) {
    return QStringLiteral("connect_timeout=%1;keepalives=1;keepalives_idle=10;"
                          "keepalives_interval=5;keepalives_count=3;tcp_user_timeout=%2")
        .arg(loginTimeout(settings))
        .arg(statementTimeout(settings) * 1000);
}

PGconn* connectionOf(const QSqlDatabase& db) { return driverHandle<PGconn>(db, "pg_conn*"); }

} // namespace

void setUpPostgres(QSqlDatabase& db, const Login& login, const EngineSettings& settings) {
    const QUrl url(login.server, QUrl::StrictMode);
    const bool plain = url.isValid() && !url.host().isEmpty() && url.userInfo().isEmpty() &&
                       (url.path().isEmpty() || url.path() == u'/') && !url.hasQuery() &&
                       !url.hasFragment();
    if (!plain)
        throw DatabaseError(QStringLiteral("Geçersiz sunucu adı: %1 (postgresql://SUNUCU[:PORT] "
                                           "bekleniyor)")
                                .arg(shownServer(login.server)));
    if (login.database.toUtf8().size() > maxNameBytes)
        throw DatabaseError(QStringLiteral("Veritabanı adı \"%1\" PostgreSQL için çok uzun: en "
                                           "çok %2 bayt olabilir")
                                .arg(login.database)
                                .arg(maxNameBytes));
    db.setHostName(url.host());
    db.setPort(url.port(5432));
    // PostgreSQL's own maintenance database stands in for SQL Server's master.
    db.setDatabaseName(isMaster(login.database) ? QStringLiteral("postgres") : login.database);
    db.setUserName(login.user);
    db.setPassword(login.password);
    db.setConnectOptions(connectOptions(settings));
}

void finishPostgresOpen(QSqlDatabase& db, const EngineSettings& settings) {
    // The server's notices ("terminating connection…") would reach standard error raw; what
    // they mean reaches the user through the errors.
    if (PGconn* connection = connectionOf(db))
        PQsetNoticeProcessor(
            connection, [](void*, const char*) {}, nullptr);
    // The server gives up a statement, or the wait for another connection's lock, itself. A
    // commit it has answered holds through its crash, however the server is set up: the count
    // names rows the database keeps.
    QSqlQuery set(db);
    if (!set.exec(QStringLiteral("SET statement_timeout = %1")
                      .arg(serverStatementLimit(settings) * 1000)) ||
        !set.exec(QStringLiteral("SET lock_timeout = %1").arg(statementTimeout(settings) * 1000)) ||
        !set.exec(QStringLiteral("SET synchronous_commit = on")))
        throw DatabaseError(errorText(set.lastError()));
}

bool postgresConnectionAlive(const QSqlDatabase& db) {
    PGconn* connection = connectionOf(db);
    return connection && PQstatus(connection) == CONNECTION_OK;
}

int postgresSocket(const QSqlDatabase& db) {
    PGconn* connection = connectionOf(db);
    return connection ? PQsocket(connection) : -1;
}

QString postgresListing() {
    return QStringLiteral("SELECT datname AS name FROM pg_database\n"
                          "WHERE NOT datistemplate AND datname <> 'postgres'");
}

} // namespace garvina::detail
