#pragma once

#include "db/Database.h"

#include <QString>

namespace garvina {

// What the program reads from "garvina.ini" at start, section "SERVER".
struct Settings {
    QString serverAdi = QStringLiteral(".");
    EngineSettings engine;
};

// Where the settings file is looked for: $GARVINA_INI, else $XDG_CONFIG_HOME/garvina.ini
// (~/.config/garvina.ini), else /etc/garvina.ini.
QString settingsFilePath();
Settings readSettings(const QString& path = settingsFilePath());

} // namespace garvina
