// garvina-aktar: the command line runs here, on the engine alone; the window is a program of
// its own, so that a command-line run never loads the window libraries.
#include "CommandLine.h"
#include "CommandLineReport.h"
#include "WindowProgram.h"

#include <QCoreApplication>

#include <cstdlib>

int main(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (!garvina::wantsCommandLine(arguments))
        return garvina::startWindowProgram(argv);
    garvina::bufferStandardError();
    QCoreApplication app(argc, argv);
    return garvina::runCommandLine(arguments);
}
