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

namespace {

template <typename Control>
Control* placed(QWidget* parent, const QString& name, const QRect& geometry) {
    auto* control = new Control(parent);
    control->setObjectName(name);
    control->setGeometry(geometry);
    return control;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text, const QRect& geometry) {
    auto* control = placed<QLabel>(parent, name, geometry);
    control->setText(text);
    return control;
}

// The import window's controls with their captions, places and sizes.
std::unique_ptr<QWidget> importWindow(const QFont& font) {
    auto window = std::make_unique<QWidget>();
    window->setFont(font);
    window->resize(442, 288);
    auto* options = placed<QGroupBox>(window.get(), "rgSecenekler", QRect(16, 16, 156, 211));
    options->setTitle(QStringLiteral("Aktarım Seçenekleri"));
    const QStringList entries = {"Cari Tanımları Aktarımı", "Stok Tanımları Aktarımı",
                                 "İşçilik Tanımları", "Araç Tanımları Aktarımı",
                                 "Satış Fiyatları Aktarımı"};
    for (int entry = 0; entry < 5; ++entry) {
        auto* radio = placed<QRadioButton>(options, QStringLiteral("entry%1").arg(entry),
                                           QRect(8, 22 + entry * 37, 140, 17));
        radio->setText(entries.at(entry));
    }
    auto* group = placed<QGroupBox>(window.get(), "GroupBox1", QRect(177, 16, 256, 211));
    label(group, "Label1", "Sql Sunucu", QRect(8, 14, 55, 13));
    placed<QLineEdit>(group, "EditServer", QRect(80, 11, 161, 21));
    label(group, "Label2", "Sunucu User", QRect(8, 38, 62, 13));
    placed<QLineEdit>(group, "EditUser", QRect(80, 35, 161, 21));
    label(group, "Label3", "Sunucu Şifre", QRect(8, 62, 61, 13));
    placed<QLineEdit>(group, "EditPassword", QRect(80, 59, 161, 21));
    auto* connect = placed<QPushButton>(group, "BitBtn1", QRect(8, 84, 233, 25));
    connect->setText(QStringLiteral("Sunucuya Bağlan"));
    QFont bold;
    bold.setBold(true);
    connect->setFont(bold);
    label(group, "lblFirmalar",
          "Tanımların Aktarılacağı Veritabanını Seçiniz :", QRect(7, 120, 207, 13));
    placed<QComboBox>(group, "dblcboxFirmalar", QRect(8, 135, 233, 21))->setEditable(true);
    label(group, "lblKaynakDosya",
          "Aktarılacak Excel Dosyasını (Kaynak) Seçiniz :", QRect(7, 162, 218, 13));
    placed<QLineEdit>(group, "rxfeKaynakDosya", QRect(7, 178, 233, 22));
    pictureButton(window.get(), "bbtnFormat", "Gerekli &Excel Formatı", Picture::Format,
                  QRect(16, 246, 145, 25));
    pictureButton(window.get(), "bbtnAktar", "&Aktar", Picture::Transfer, QRect(224, 246, 97, 25));
    pictureButton(window.get(), "bbtnKapat", "&Kapat", Picture::Door, QRect(328, 246, 97, 25));
    return window;
}

// The window in another font, its labels sized to their texts again.
void refit(QWidget& window, const QFont& font) {
    window.setFont(font);
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) setLabelText(label, label->text());
    }
}

QFont withFamily(const QString& family) {
    if (family.isEmpty()) return dialogFont();
    if (!QFontDatabase::families().contains(family)) return {};
    return substituteFont(family);
}

} // namespace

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
        QTest::newRow("Liberation Sans at 8 pt is too wide") << "Liberation Sans" << 11 << false;
    }
    void captionsFit() {
        QFETCH(QString, family);
        QFETCH(int, pixels);
        QFETCH(bool, fits);
        QFont font = withFamily(family);
        if (font.pixelSize() <= 0) QSKIP("font not installed");
        QVERIFY(font.pixelSize() >= 9);
        if (pixels) font.setPixelSize(pixels);
        TfSonuc result;
        result.setHeader(QStringLiteral("Aktarılamayan Kayıtların MARKA KOD,İŞÇİLİK KOD ları :"));
        result.setCount(65535);
        TfFormat format;
        refit(result, font);
        refit(format, font);
        const auto import = importWindow(font); // its labels keep their sizes
        QStringList problems = testing::captionProblems(&result) +
                               testing::captionProblems(&format) +
                               testing::captionProblems(import.get());
        QVERIFY2(problems.isEmpty() == fits, qPrintable(problems.join(u';')));
        testing::saveScreenshot(*import, QStringLiteral("import-") + QFontInfo(font).family());
    }
};

QTEST_MAIN(TestDialogFont)
#include "tst_dialogfont.moc"
