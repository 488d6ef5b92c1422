#pragma once

#include "db/Database.h"

#include <QString>

namespace garvina {

// The ODBC connection string for a SQL Server login through the settings' driver: "." and
// "(local)" mean this machine, also before "\INSTANCE" or ",PORT", which pass as typed.
// Every value is enclosed in {…} with "}" doubled, so no typed text can add an attribute.
QString odbcConnectionString(const QString& server, const QString& database, const QString& user,
                             const QString& password, const EngineSettings& settings = {});

} // namespace garvina
