/*
 * Checks which font the dialogs get and whether the captions of the result and format windows fit
 * in it. The font is installed on the application once, before the other tests, since
 * askedForByName() reads it back from there. captionsFit() then refits both windows to one font at
 * a time and collects the captions that do not fit.
 */
#include "Controls.h"
#include "DialogFont.h"
#include "WindowTesting.h"
#include "uFormat.h"
#include "uSonuc.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace garvina;

class TestDialogFont : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { useDialogFont(*qApp); }

    void askedForByName() {
        const QFont font = dialogFont();
        QCOMPARE(font.family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(QApplication::font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(QFont::substitutes(QStringLiteral("MS Sans Serif")).join(u',').toLower(),
                 QStringLiteral("liberation sans,dejavu sans"));
        // A QFont keeps the name it was asked for; only QFontInfo tells which installed font was
        // matched. With the real font the size must be exactly 11, with the substitute it may lie
        // between 9 and 11.
        const QString found = QFontInfo(font).family();
        if (found == QStringLiteral("MS Sans Serif")) {
            QCOMPARE(font.pixelSize(), 11);
            return;
        }
        QCOMPARE(found, QStringLiteral("Liberation Sans"));
        QVERIFY(font.pixelSize() >= 9 && font.pixelSize() <= 11);
    }

    void captionsFit_data() {
        QTest::addColumn<QString>("family"); // empty: the dialog font
        QTest::addColumn<int>("pixels");     // 0: as chosen
        QTest::addColumn<bool>("fits");
        QTest::newRow("dialog font") << "" << 0 << true;
        QTest::newRow("DejaVu Sans") << "DejaVu Sans" << 0 << true;
        // The counter-example: it shows that the check does find captions that are too wide,
        // without which the other rows would prove little.
        QTest::newRow("Liberation Sans at 16 px is too wide") << "Liberation Sans" << 16 << false;
    }
    void captionsFit() {
        QFETCH(QString, family);
        QFETCH(int, pixels);
        QFETCH(bool, fits);
        QFont font = testing::fontOfFamily(family);
        // A font that comes without a pixel size is taken as not installed.
        if (font.pixelSize() <= 0)
            QSKIP("font not installed");
        QVERIFY(font.pixelSize() >= 9);
        if (pixels)
            font.setPixelSize(pixels);
        TfSonuc result;
        result.setHeader(QStringLiteral("Aktarılamayan Kayıtların MARKA KOD,İŞÇİLİK KOD ları :"));
        result.setCount(65535);
        TfFormat format;
        testing::refit(result, font);
        testing::refit(format, font);
        QStringList problems =
            testing::captionProblems(&result) + testing::captionProblems(&format);
        QVERIFY2(problems.isEmpty() == fits, qPrintable(problems.join(u';')));
    }
};

QTEST_MAIN(TestDialogFont)
#include "tst_dialogfont.moc"
