#include "ButtonPictures.h"
#include "CommandLine.h"
#include "DialogFont.h"
#include "uAktar.h"
#include "uSonuc.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (garvina::wantsCommandLine(arguments)) {
        QCoreApplication app(argc, argv);
        return garvina::runCommandLine(arguments);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("garvina-aktar"));
    QApplication::setApplicationDisplayName(QStringLiteral("Veri Aktarımı"));
    QApplication::setWindowIcon(garvina::applicationIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("garvina-aktar"));
    garvina::useDialogFont(app);

    garvina::TfAktar fAktar;
    garvina::TfSonuc fSonuc;
    fAktar.setResultWindow(fSonuc);
    fAktar.show();
    return app.exec();
}
