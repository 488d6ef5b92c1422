#include "db/SqlServer.h"

#include "db/EngineParts.h"

#include "Error.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace garvina {

namespace {

// "." and "(local)" before an optional "\INSTANCE" or ",PORT" mean this machine.
QString serverAttribute(const QString& server) {
    static const QRegularExpression hostPart(QStringLiteral("^[^\\\\,]*"));
    const QString host = hostPart.match(server).captured();
    const bool thisMachine =
        host == u'.' || host.compare(QLatin1StringView("(local)"), Qt::CaseInsensitive) == 0;
    return thisMachine ? QStringLiteral("localhost") + server.mid(host.size()) : server;
}

QString braced(QString value) {
    value.replace(u'}', QLatin1StringView("}}"));
    return u'{' + value + u'}';
}

} // namespace

QString odbcConnectionString(const QString& server, const QString& database, const QString& user,
                             const QString& password, const EngineSettings& settings) {
    const QString driver =
        settings.odbcDriver.isEmpty() ? EngineSettings{}.odbcDriver : settings.odbcDriver;
    const QStringList attributes = {
        QStringLiteral("DRIVER=") + braced(driver),
        QStringLiteral("SERVER=") + braced(serverAttribute(server)),
        QStringLiteral("DATABASE=") + braced(database),
        QStringLiteral("UID=") + braced(user),
        QStringLiteral("PWD=") + braced(password),
        // Left to choose, FreeTDS tries the Sybase protocol after a login timeout and then
        // never returns; SQL Server answers a 7.4 login with the version it speaks.
        QStringLiteral("TDS_Version={7.4}"),
        QStringLiteral("ClientCharset={UTF-8}"),
    };
    // The closing ";": FreeTDS 1.3 misreads a braced value that ends the string.
    return attributes.join(u';') + u';';
}

namespace detail {

void setUpSqlServer(QSqlDatabase& db, const Login& login, const EngineSettings& settings) {
    // User and password travel inside the string: QODBC would append them unescaped.
    db.setDatabaseName(
        odbcConnectionString(login.server, login.database, login.user, login.password, settings));
    // FreeTDS ignores LoginTimeout= in the string and waits forever on a silent server.
    // A request the server leaves unanswered ends after the statement timeout.
    db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1;SQL_ATTR_CONNECTION_TIMEOUT=%2")
                             .arg(loginTimeout(settings))
                             .arg(statementTimeout(settings)));
}

void finishSqlServerOpen(QSqlDatabase& db, const EngineSettings& settings) {
    QSqlQuery set(db);
    if (!set.exec(QStringLiteral("SET LOCK_TIMEOUT %1").arg(statementTimeout(settings) * 1000)))
        throw DatabaseError(errorText(set.lastError()));
}

QString sqlServerListing() {
    return QStringLiteral("select name from sysdatabases\n"
                          "where name not like 'FIRMA%'\n"
                          "  and name NOT IN ('master', 'tempdb', 'model', 'msdb')\n"
                          "order by name");
}

} // namespace detail

} // namespace garvina
