/*
 * Gathers the shared helpers around a login: error texts with a fallback, the choice of company
 * databases from a raw name list, and timeouts that replace unusable settings with the defaults of
 * EngineSettings.
 */
#include "db/EngineParts.h"

#include <algorithm>

namespace garvina::detail {

namespace {

bool isSystemDatabase(const QString& name) {
    static const QStringList system = {QStringLiteral("master"), QStringLiteral("tempdb"),
                                       QStringLiteral("model"), QStringLiteral("msdb")};
    return system.contains(name, Qt::CaseInsensitive);
}

} // namespace

QString errorText(const QSqlError& error) {
    // Text of whitespace alone counts as empty, so a blank message still falls through to the next
    // source and finally to the fixed Turkish words.
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("Veritabanı hatası");
    return text;
}

QString notOpenText() { return QStringLiteral("Veritabanı bağlantısı açık değil"); }

bool isMaster(const QString& database) {
    return database.compare(QLatin1StringView("master"), Qt::CaseInsensitive) == 0;
}

QStringList receivableDatabases(QStringList names) {
    names.removeIf([](const QString& name) {
        return isSystemDatabase(name) ||
               name.startsWith(QLatin1StringView("FIRMA"), Qt::CaseInsensitive);
    });
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        // Names differing in case alone are settled by the exact comparison, so "ABC" comes before
        // "abc" whatever the incoming order.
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
    // Zero or a negative number means "not set", so -1 gives the default as 0 does.
    return settings.statementTimeoutSeconds > 0 ? settings.statementTimeoutSeconds
                                                : EngineSettings{}.statementTimeoutSeconds;
}

} // namespace garvina::detail
