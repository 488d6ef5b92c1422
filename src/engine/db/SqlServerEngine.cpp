#include "db/SqlServer.h"

#include "db/EngineParts.h"

namespace garvina {

namespace {

struct ServerAddress {
    QString host;
    QString instance;
    QString port;
};

bool isThisMachine(const QString& host) {
    return host == u'.' || host.compare(QLatin1StringView("(local)"), Qt::CaseInsensitive) == 0;
}

bool isDigits(const QString& text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// "host", "host\INSTANCE", "host,PORT".
ServerAddress addressOf(const QString& server) {
    ServerAddress address{server, {}, {}};
    const qsizetype comma = address.host.lastIndexOf(u',');
    if (comma >= 0 && isDigits(address.host.mid(comma + 1))) {
        address.port = address.host.mid(comma + 1);
        address.host.truncate(comma);
    }
    const qsizetype backslash = address.host.indexOf(u'\\');
    if (backslash >= 0) {
        address.instance = address.host.mid(backslash + 1);
        address.host.truncate(backslash);
    }
    if (isThisMachine(address.host))
        address.host = QStringLiteral("localhost");
    return address;
}

QString braced(QString value) {
    value.replace(u'}', QLatin1StringView("}}"));
    return u'{' + value + u'}';
}

} // namespace

QString odbcConnectionString(const QString& server, const QString& database, const QString& user,
                             const QString& password, const EngineSettings& settings) {
    const ServerAddress address = addressOf(server);
    const QString driver =
        settings.odbcDriver.isEmpty() ? EngineSettings{}.odbcDriver : settings.odbcDriver;
    QString host = address.host;
    if (!address.instance.isEmpty())
        host += u'\\' + address.instance;
    QStringList attributes = {QStringLiteral("DRIVER=") + braced(driver),
                              QStringLiteral("SERVER=") + braced(host)};
    if (!address.port.isEmpty())
        attributes << QStringLiteral("PORT=") + braced(address.port);
    attributes << QStringLiteral("DATABASE=") + braced(database)
               << QStringLiteral("UID=") + braced(user) << QStringLiteral("PWD=") + braced(password)
               << QStringLiteral("ClientCharset={UTF-8}");
    return attributes.join(u';');
}

namespace detail {

void setUpSqlServer(QSqlDatabase& db, const Login& login, const EngineSettings& settings) {
    // User and password travel inside the string: QODBC would append them unescaped.
    db.setDatabaseName(
        odbcConnectionString(login.server, login.database, login.user, login.password, settings));
    // FreeTDS ignores LoginTimeout= in the string and waits forever on a silent server.
    db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(loginTimeout(settings)));
}

QString sqlServerListing() {
    return QStringLiteral("select name from sysdatabases\n"
                          "where name not like 'FIRMA%'\n"
                          "  and name NOT IN ('master', 'tempdb', 'model', 'msdb')\n"
                          "order by name");
}

} // namespace detail

} // namespace garvina
