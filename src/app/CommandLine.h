#pragma once

#include <QString>
#include <QStringList>

namespace garvina {

struct Settings;

// Exit statuses of the command-line mode.
enum ExitStatus {
    ExitAllTransferred = 0,
    ExitSomeFailed = 1,
    ExitNotRun = 2, // the run could not start or ended early
    ExitUsage = 64,
    ExitInterrupted = 130, // stopped by Ctrl-C (SIGINT)
    ExitTerminated = 143,  // stopped by SIGTERM
};

struct CommandLineOptions {
    bool help = false;
    bool version = false;
    bool listDatabases = false;
    QString server;
    QString database;
    QString user = QStringLiteral("GARVINA");
    QString kind;
    QString failuresFile;
    bool rehearsal = false; // --deneme, --dry-run
    QString templateKind;   // --template, --sablon: the kind whose template is written
    QString workbook;       // with --template, the file the template is written into
    QString usageError;     // empty when the arguments are right
};

// True where the arguments ask for the command-line mode rather than the window.
bool wantsCommandLine(const QStringList& arguments);
// arguments without the program name; the server defaults to the settings file's.
CommandLineOptions parseCommandLine(const QStringList& arguments, const Settings& settings);
QString commandLineHelp();

// Runs the command-line mode; the password comes from GARVINA_PASSWORD, a protected
// workbook's from GARVINA_WORKBOOK_PASSWORD. Returns the exit status.
int runCommandLine(const QStringList& arguments);

} // namespace garvina
