#pragma once

#include "CommandLineOptions.h"

#include <QString>
#include <QStringList>

namespace garvina {

struct Settings;

// True where the arguments ask for the command-line mode rather than the window.
bool wantsCommandLine(const QStringList& arguments);
// arguments without the program name; the server defaults to the settings file's.
CommandLineOptions parseCommandLine(const QStringList& arguments, const Settings& settings);
QString commandLineHelp();

// Runs the command-line mode; the password comes from GARVINA_PASSWORD, a protected
// workbook's from GARVINA_WORKBOOK_PASSWORD. Returns the exit status.
int runCommandLine(const QStringList& arguments);

} // namespace garvina
