#include "db/EngineParts.h"

#include "Error.h"

#include <QUrl>

namespace garvina::detail {

void setUpPostgres(QSqlDatabase& db, const Login& login, const EngineSettings& settings) {
    const QUrl url(login.server, QUrl::StrictMode);
    const bool plain = url.isValid() && !url.host().isEmpty() && url.userInfo().isEmpty() &&
                       (url.path().isEmpty() || url.path() == u'/') && !url.hasQuery() &&
                       !url.hasFragment();
    if (!plain)
        throw DatabaseError(QStringLiteral("Geçersiz sunucu adı: %1 (postgresql://SUNUCU[:PORT] "
                                           "bekleniyor)")
                                .arg(login.server));
    db.setHostName(url.host());
    db.setPort(url.port(5432));
    // PostgreSQL's own maintenance database stands in for SQL Server's master.
    db.setDatabaseName(isMaster(login.database) ? QStringLiteral("postgres") : login.database);
    db.setUserName(login.user);
    db.setPassword(login.password);
    db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(loginTimeout(settings)));
}

QString postgresListing() {
    return QStringLiteral("SELECT datname AS name FROM pg_database\n"
                          "WHERE NOT datistemplate AND datname <> 'postgres'");
}

} // namespace garvina::detail
