#include "ApplicationSetup.h"

#include "ButtonPictures.h"
#include "DialogFont.h"
#include "ScreenFit.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstring>

namespace garvina {

namespace {

struct ToolkitText {
    const char* context;
    const char* source;
    const char16_t* turkish;
};

// What the toolkit's Turkish translation leaves in English, of what the program shows: the
// type column of the file dialogs.
constexpr ToolkitText missingTurkish[] = {
    {"QAbstractFileIconProvider", "Folder", u"Klasör"},
    {"QAbstractFileIconProvider", "Drive", u"Sürücü"},
    {"QAbstractFileIconProvider", "File", u"Dosya"},
    {"QAbstractFileIconProvider", "%1 File", u"%1 Dosyası"},
};

// Asked only after the toolkit's own translation, where that has no text.
class MissingTurkishTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* /*disambiguation*/,
                      int /*n*/) const override {
        for (const ToolkitText& text : missingTurkish) {
            if (std::strcmp(context, text.context) == 0 && std::strcmp(source, text.source) == 0)
                return QString::fromUtf16(text.turkish);
        }
        return {};
    }
};

} // namespace

void setUpApplication(QApplication& application) {
    QApplication::setApplicationName(QStringLiteral("garvina-aktar"));
    QApplication::setWindowIcon(applicationIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("garvina-aktar"));
    useDialogFont(application);
    keepDialogsOnScreen(application);
    installToolkitTranslation(application, QLocale::system());
}

bool installToolkitTranslation(QCoreApplication& application, const QLocale& locale) {
    auto* translator = new QTranslator(&application);
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    // The translator installed last is asked first.
    if (locale.language() == QLocale::Turkish)
        QCoreApplication::installTranslator(new MissingTurkishTexts(&application));
    return QCoreApplication::installTranslator(translator);
}

} // namespace garvina
