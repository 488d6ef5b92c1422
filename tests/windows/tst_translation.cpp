#include "ApplicationSetup.h"
#include "MessageBoxes.h"
#include "PasswordBox.h"
#include "SaveDialog.h"
#include "WindowTesting.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

using namespace garvina;

namespace {

// Asked after every other translation: what it is asked for, none of them has.
class Untranslated : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* /*disambiguation*/,
                      int /*n*/) const override {
        const QString text = QString::fromUtf8(source);
        // Keys the toolkit looks up that are no words: the layout direction, key names.
        static const QStringList notWords = {QStringLiteral("QT_LAYOUT_DIRECTION"),
                                             QStringLiteral("Control")};
        if (text.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))) &&
            !notWords.contains(text))
            asked.insert(QStringLiteral("%1: %2").arg(QString::fromLatin1(context), text));
        return {};
    }
    mutable QSet<QString> asked;
};

Untranslated* untranslated = nullptr;

// Shows `dialog` and every type of the folder it lists, as its type column shows them.
void showWithItsTypes(QFileDialog& dialog) {
    dialog.show();
    auto* files = dialog.findChild<QFileSystemModel*>();
    QVERIFY(files);
    const QModelIndex folder = files->index(dialog.directory().absolutePath());
    QTRY_VERIFY(files->rowCount(folder) >= 2);
    for (int row = 0; row < files->rowCount(folder); ++row)
        files->data(files->index(row, 2, folder));
}

QStringList buttonTexts(const QFileDialog& dialog) {
    QStringList texts;
    for (QAbstractButton* button : dialog.findChild<QDialogButtonBox*>()->buttons())
        texts += button->text();
    texts.sort();
    return texts;
}

QString labelText(const QFileDialog& dialog, const char* name) {
    auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<none>");
}

} // namespace

// Runs under a Turkish user's language, as LANG=tr_TR.UTF-8 gives it: the toolkit decides by
// its locale, whether or not the C library has that locale.
class TestTranslation : public QObject {
    Q_OBJECT

private slots:
    void turkishUser() { QCOMPARE(QLocale::system().name(), QStringLiteral("tr_TR")); }

    // The toolkit's own widget dialogs, as the browse and save dialogs are where the desktop
    // offers none of its own.
    void standardDialogsSpeakTurkish_data() {
        QTest::addColumn<bool>("saving");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("browse") << false << QStringList{"&Aç", "İptal"};
        QTest::newRow("save") << true << QStringList{"&Kaydet", "İptal"};
    }
    void standardDialogsSpeakTurkish() {
        QFETCH(bool, saving);
        QFETCH(QStringList, buttons);
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.show();
        QCOMPARE(buttonTexts(dialog), buttons);
        QCOMPARE(labelText(dialog, "lookInLabel"), QStringLiteral("Arama konumu:"));
        QCOMPARE(labelText(dialog, "fileNameLabel"), QStringLiteral("Dosya a&dı:"));
        QCOMPARE(labelText(dialog, "fileTypeLabel"), QStringLiteral("Dosyaların türü:"));
        QVERIFY(QCoreApplication::translate("QFileDialog", "%1\nFile not found.\nPlease verify "
                                                           "the correct file name was given.")
                    .contains(QStringLiteral("Dosya bulunamadı.")));
    }

    // What the program shows of the toolkit is Turkish: its file dialogs with a folder and a
    // workbook listed, their menus, the password box, the message boxes and a field's menu.
    void nothingShownStaysEnglish() {
        QTemporaryDir scratch;
        QDir(scratch.path()).mkdir(QStringLiteral("klasör"));
        QFile(QDir(scratch.path()).filePath(QStringLiteral("İşçilik.xls")))
            .open(QIODevice::WriteOnly);
        QFile(QDir(scratch.path()).filePath(QStringLiteral("notlar.abc")))
            .open(QIODevice::WriteOnly);
        for (const bool saving : {false, true}) {
            QFileDialog dialog;
            prepareFileDialog(dialog, QStringLiteral("Excel Dosyası (*.xls *.abc)|*.xls;*.abc"));
            dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
            dialog.setDirectory(scratch.path());
            showWithItsTypes(dialog);
            // The field's menu, a child of the field, goes with the dialog.
            dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                ->createStandardContextMenu();
            dialog.reject(); // a file dialog destroyed while it shows takes the program down
        }
        garvina::testing::whenModal([] { QApplication::activeModalWidget()->close(); });
        askPassword(nullptr, QStringLiteral("Parolayı yazınız:"));
        for (const BoxKind kind : {BoxKind::Error, BoxKind::Confirmation, BoxKind::Plain}) {
            garvina::testing::whenModal([] { QApplication::activeModalWidget()->close(); });
            showBox(nullptr, kind, QStringLiteral("Firma seçiniz!"));
        }
        QStringList asked = untranslated->asked.values();
        asked.sort();
        QVERIFY2(asked.isEmpty(), qPrintable(asked.join(QStringLiteral("; "))));
    }

    void noTranslationForALanguageWithout() {
        QVERIFY(!installToolkitTranslation(*qApp, QLocale(QLocale::Esperanto)));
    }
};

int main(int argc, char* argv[]) {
    qputenv("LC_ALL", "tr_TR.UTF-8");
    qputenv("LANG", "tr_TR.UTF-8");
    QApplication application(argc, argv);
    Untranslated asked;
    untranslated = &asked;
    QCoreApplication::installTranslator(&asked); // asked last
    setUpApplication(application);
    TestTranslation test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_translation.moc"
