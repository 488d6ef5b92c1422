#pragma once

#include <QString>

namespace garvina {

struct CommandLineOptions;
struct Settings;

// "Hata: message" on standard error.
void printCommandLineError(const QString& message);
// The toolkit's and the drivers' own warnings stay off standard error, which carries the
// program's words; GARVINA_DEBUG=1 lets them through.
void quietenDriverMessages();

// The things the command line does; each returns the exit status.
int listDatabases(const CommandLineOptions& options, const Settings& settings);
int importWorkbook(const CommandLineOptions& options, const Settings& settings);
int writeKindTemplate(const CommandLineOptions& options);

} // namespace garvina
