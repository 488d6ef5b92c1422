#include "ApplicationSetup.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace garvina;

namespace {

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

    void noTranslationForALanguageWithout() {
        QVERIFY(!installToolkitTranslation(*qApp, QLocale(QLocale::Esperanto)));
    }
};

int main(int argc, char* argv[]) {
    qputenv("LC_ALL", "tr_TR.UTF-8");
    qputenv("LANG", "tr_TR.UTF-8");
    QApplication application(argc, argv);
    setUpApplication(application);
    TestTranslation test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_translation.moc"
