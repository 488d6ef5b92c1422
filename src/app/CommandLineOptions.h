#pragma once

#include <QString>

namespace garvina {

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

} // namespace garvina
