#include "Settings.h"

#include "IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace garvina {

QString settingsFilePath() {
    const QString explicitPath = qEnvironmentVariable("GARVINA_INI");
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

Settings readSettings(const QString& path) {
    const IniFile ini = IniFile::read(path);
    const QString section = QStringLiteral("SERVER");
    Settings settings;
    settings.serverAdi = ini.value(section, QStringLiteral("ServerAdi"), settings.serverAdi);
    settings.engine.odbcDriver =
        ini.value(section, QStringLiteral("OdbcSurucu"), settings.engine.odbcDriver);
    bool isNumber = false;
    const int timeout =
        ini.value(section, QStringLiteral("BaglantiZamanAsimi"), {}).toInt(&isNumber);
    if (isNumber && timeout > 0)
        settings.engine.loginTimeoutSeconds = timeout;
    return settings;
}

} // namespace garvina
