#include "db/EngineParts.h"

#include <algorithm>

namespace garvina::detail {

bool isSystemDatabase(const QString& name) {
    static const QStringList system = {QStringLiteral("master"), QStringLiteral("tempdb"),
                                       QStringLiteral("model"), QStringLiteral("msdb")};
    return system.contains(name, Qt::CaseInsensitive);
}

QString errorText(const QSqlError& error) {
    // One line; the PostgreSQL driver appends the error's code in brackets, empty where the
    // connection broke.
    QString text = error.databaseText().simplified();
    if (text.endsWith(QLatin1StringView("()")))
        text = text.chopped(2).trimmed();
    if (text.isEmpty())
        text = error.driverText().simplified();
    if (text.isEmpty())
        text = QStringLiteral("Veritabanı hatası");
    return text;
}

QString notOpenText() { return QStringLiteral("Veritabanı bağlantısı açık değil"); }

bool isMaster(const QString& database) {
    return database.compare(QLatin1StringView("master"), Qt::CaseInsensitive) == 0;
}

QStringList receivableDatabases(QStringList names) {
    names.removeIf([](const QString& name) { return !canReceiveData(name); });
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    return names;
}

int loginTimeout(const EngineSettings& settings) {
    // Without a timeout a server that accepts and never answers keeps the window waiting.
    return settings.loginTimeoutSeconds > 0 ? settings.loginTimeoutSeconds
                                            : EngineSettings{}.loginTimeoutSeconds;
}

int statementTimeout(const EngineSettings& settings) {
    return settings.statementTimeoutSeconds > 0 ? settings.statementTimeoutSeconds
                                                : EngineSettings{}.statementTimeoutSeconds;
}

int serverStatementLimit(const EngineSettings& settings) { return statementTimeout(settings) + 5; }

int silentServerLimit(const EngineSettings& settings) { return statementTimeout(settings) + 10; }

} // namespace garvina::detail

namespace garvina {

bool canReceiveData(const QString& database) {
    return !detail::isSystemDatabase(database) &&
           !database.startsWith(QLatin1StringView("FIRMA"), Qt::CaseInsensitive);
}

} // namespace garvina
