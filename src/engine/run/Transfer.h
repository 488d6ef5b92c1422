#pragma once

#include "db/Database.h"
#include "run/ImportRun.h"

#include <functional>
#include <optional>

namespace garvina {

// The two things a user does with a server, whichever front end they use.

// Connects to the server's master database with the login's server, user and password, lists
// the databases that can receive data and closes the connection again. Throws ConnectionError
// where the connection fails, another Error where the listing does.
QStringList listCompanyDatabases(Database& connection, Login login);

// Opens target with the login, asks proceed (when given) whether to go on, runs the import kind
// on the workbook and closes target again, whichever way it ends. Nothing where proceed, or the
// answer to the layout warning, declined. Throws ConnectionError where the target cannot be opened,
// another Error where the run ends early.
std::optional<RunOutcome> transferWorkbook(Database& target, const Login& login,
                                           const ImportKind& kind, const QString& workbook,
                                           RunServices& services,
                                           const std::function<bool()>& proceed = {});

} // namespace garvina
