// The window program, started by garvina-aktar for the window; given the command line's
// arguments, it runs the command line as well.
#include "ApplicationSetup.h"
#include "CommandLine.h"
#include "OffWindowThread.h"
#include "uAktar.h"
#include "uSonuc.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (garvina::wantsCommandLine(arguments)) {
        QCoreApplication app(argc, argv);
        return garvina::runCommandLine(arguments);
    }

    QApplication app(argc, argv);
    garvina::setUpApplication(app);

    garvina::TfAktar fAktar;
    garvina::TfSonuc fSonuc;
    fAktar.setResultWindow(fSonuc);
    fAktar.show();
    const int status = app.exec();
    // A server the user stopped waiting for may still keep its connection waiting.
    if (garvina::givenUpWorkRuns())
        std::quick_exit(status);
    return status;
}
