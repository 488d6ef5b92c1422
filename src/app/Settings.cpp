/*
 * Finds the settings file and reads it over the defaults that a fresh Settings holds. Each lookup
 * passes the current member as its fallback, so a missing file or key leaves the default in place.
 */
#include "Settings.h"

#include "IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace garvina {

QString settingsFilePath() {
    const QString explicitPath = qEnvironmentVariable("GARVINA_INI");
    // Returned without asking whether it exists: a wrong path here gives the defaults, not the
    // user's or the system's file.
    if (!explicitPath.isEmpty())
        return explicitPath;
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (configHome.isEmpty())
        configHome = QDir::homePath() + QStringLiteral("/.config");
    const QString userFile = configHome + QStringLiteral("/garvina.ini");
    if (QFileInfo::exists(userFile))
        return userFile;
    return QStringLiteral("/etc/garvina.ini");
}

namespace {

// A whole number of seconds above 0 in section "SERVER", else the default.
int secondsOf(const IniFile& ini, const QString& key, int byDefault) {
    bool isNumber = false;
    // The empty fallback fails toInt(), so a missing key takes the same way out as "30s", "0" or
    // "-5": the default.
    const int seconds = ini.value(QStringLiteral("SERVER"), key, {}).toInt(&isNumber);
    return isNumber && seconds > 0 ? seconds : byDefault;
}

} // namespace

Settings readSettings(const QString& path) {
    const IniFile ini = IniFile::read(path);
    const QString section = QStringLiteral("SERVER");
    Settings settings;
    settings.serverAdi = ini.value(section, QStringLiteral("ServerAdi"), settings.serverAdi);
    settings.engine.odbcDriver =
        ini.value(section, QStringLiteral("OdbcSurucu"), settings.engine.odbcDriver);
    settings.engine.loginTimeoutSeconds =
        secondsOf(ini, QStringLiteral("BaglantiZamanAsimi"), settings.engine.loginTimeoutSeconds);
    settings.engine.statementTimeoutSeconds =
        secondsOf(ini, QStringLiteral("SorguZamanAsimi"), settings.engine.statementTimeoutSeconds);
    return settings;
}

} // namespace garvina
