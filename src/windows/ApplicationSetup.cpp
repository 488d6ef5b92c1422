#include "ApplicationSetup.h"

#include "ButtonPictures.h"
#include "DialogFont.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace garvina {

void setUpApplication(QApplication& application) {
    QApplication::setApplicationName(QStringLiteral("garvina-aktar"));
    QApplication::setWindowIcon(applicationIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("garvina-aktar"));
    useDialogFont(application);
    installToolkitTranslation(application, QLocale::system());
}

bool installToolkitTranslation(QCoreApplication& application, const QLocale& locale) {
    auto* translator = new QTranslator(&application);
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace garvina
