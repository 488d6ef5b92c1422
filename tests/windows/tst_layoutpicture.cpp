/*
 * Holds the computed sheet layouts of five import kinds against fixed expectations: column letters
 * and headers, widths and heights that add up to the picture size, and texts that fit their cells.
 * The tests pass a kind number to layoutOf, which joins that kind with its row of the pictures
 * table and hands both to sheetLayout; the checks read the returned value, and geometry also draws
 * it. The tab strips are computed separately, without a kind. Text widths depend on the dialog
 * font, so it is set before the first test.
 */
#include "DialogFont.h"
#include "ImportKinds.h"
#include "LayoutPicture.h"
#include "SheetTabs.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTest>

#include <numeric>

using namespace garvina;

namespace {

// What sheetLayout needs besides the import kind. The geometry test ties hiddenLeft to the row
// header: its width is 25 + hiddenLeft, so 26 for the first picture and 30 for the last.
struct Picture {
    QSize size;
    int hiddenLeft;
    bool tabStrip;
};

// By import kind, as the format window places them.
const Picture pictures[] = {{{980, 74}, 1, false},
                            {{725, 73}, 0, false},
                            {{564, 73}, 0, false},
                            {{762, 74}, 1, false},
                            {{599, 86}, 5, true}};

// The number indexes pictures and importKind alike, so both must keep the same order. There is no
// range check: kind has to be 0 to 4, and importKind's result is dereferenced at once.
SheetLayout layoutOf(int kind) {
    const Picture& picture = pictures[kind];
    return sheetLayout(*importKind(kind), picture.size, picture.hiddenLeft, picture.tabStrip);
}

// Takes the font by value, so the caller's font keeps its weight.
QFont boldOf(QFont font) {
    font.setBold(true);
    return font;
}

} // namespace

class TestLayoutPicture : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { useDialogFont(*qApp); }

    // The asterisk after a letter is part of the expected text. It is the mark that the strip's
    // legend, "*: Zorunlu Alanlar", explains as required fields: A and B for iscilik, one column
    // for the other kinds.
    void columns_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("letters");
        QTest::addColumn<QStringList>("headers");
        QTest::newRow("cari") << 0 << QStringList{"A*", "B", "C", "D", "E", "F",
                                                  "G",  "H", "I", "J", "K", "L"}
                              << QStringList{"CariKod", "Firma/Müşteri Adı", "Yetkili Adı",
                                             "Adres-1", "Adres-2",           "Semt",
                                             "İli",     "Telefon-1",         "Telefon-2",
                                             "Fax",     "V.Dairesi",         "Vergi No"};
        QTest::newRow("stok") << 1 << QStringList{"A", "B", "C*", "D", "E", "F", "G", "H", "I", "J"}
                              << QStringList{"Marka",    "Model",   "Stok Kod No",   "Stok Adı Tr",
                                             "GrupNo",   "Birimi",  "Stok Adı İng.", "Kdv",
                                             "Orijinal", "Raf Yeri"};
        QTest::newRow("iscilik") << 2 << QStringList{"A*", "B*", "C", "D", "E", "F"}
                                 << QStringList{"İşçilik Kod", "Marka Kod",   "Model Kod",
                                                "Açıklama",    "Birim Fiyat", "Süre"};
        QTest::newRow("arac") << 3 << QStringList{"A", "B*", "C", "D", "E", "F", "G", "H", "I"}
                              << QStringList{"Plaka No",   "Şasi No", "Motor No",
                                             "CariKod",    "Marka",   "ModelKodu",
                                             "Model Yılı", "Renk",    "Trf.Çıkış"};
        QTest::newRow("fiyat") << 4 << QStringList{"A", "B*", "C", "D", "E", "F"}
                               << QStringList{"Marka",
                                              "Parça Kodu",
                                              "Satış Fiyatı(TL)",
                                              "Satış Fiyatl(USD)",
                                              "Satış Fiyatı(Döviz)",
                                              "Döviz Türü"};
    }
    void columns() {
        QFETCH(int, kind);
        QFETCH(QStringList, letters);
        QFETCH(QStringList, headers);
        const SheetLayout layout = layoutOf(kind);
        QStringList drawnLetters;
        QStringList drawnHeaders;
        // Collecting first and comparing whole lists afterwards also catches a missing, extra or
        // misplaced column.
        for (const SheetColumn& column : layout.columns) {
            drawnLetters += column.letter;
            drawnHeaders += column.header;
            QCOMPARE(column.examples.size(), 2);
        }
        QCOMPARE(drawnLetters, letters);
        QCOMPARE(drawnHeaders, headers);
    }

    void geometry_data() {
        QTest::addColumn<int>("kind");
        // The bound equals the number of entries in pictures; a sixth kind needs a sixth entry
        // there as well.
        for (int kind = 0; kind < 5; ++kind)
            QTest::newRow(qPrintable(importKind(kind)->picture)) << kind;
    }
    void geometry() {
        QFETCH(int, kind);
        const SheetLayout layout = layoutOf(kind);
        QCOMPARE(layout.rowHeaderWidth - layout.hiddenLeft, 25); // as wide in every picture
        // The columns have to tile the picture: each starts where the one before it ended, and the
        // last ends at the right edge. In the last picture they share 599 - 30 = 569 pixels.
        int x = layout.rowHeaderWidth;
        for (const SheetColumn& column : layout.columns) {
            QCOMPARE(column.left, x);
            x += column.width;
        }
        QCOMPARE(x, layout.size.width());
        const int rows = std::accumulate(layout.rowHeights.begin(), layout.rowHeights.end(), 0);
        // A tab strip takes 17 pixels at the bottom. In the 86 pixel picture that leaves 69 for
        // the bar and the rows, which is the y at which tabStripsFit places its strip.
        QCOMPARE(layout.barHeight + rows + (layout.tabStrip ? 17 : 0), layout.size.height());
        for (int height : layout.rowHeights)
            QVERIFY(height >= QFontMetrics(layout.font).height() + 2);
        QCOMPARE(drawSheet(layout).size(), layout.size);
    }

    void everyTextFitsItsColumn_data() { geometry_data(); }
    void everyTextFitsItsColumn() {
        QFETCH(int, kind);
        const SheetLayout layout = layoutOf(kind);
        // Without this lower bound a layout could pass the width checks below by shrinking its
        // font.
        QVERIFY(layout.font.pixelSize() >= 10);
        const QFontMetrics plain(layout.font);
        const QFontMetrics bold(boldOf(layout.font));
        for (const SheetColumn& column : layout.columns) {
            // Padding counts on both sides, and one more pixel is kept free. With a padding of 3,
            // for instance, a 60 pixel column would leave 60 - 6 - 1 = 53 for text.
            const int room = column.width - 2 * cellPadding - 1;
            QVERIFY2(bold.horizontalAdvance(column.header) <= room, qPrintable(column.header));
            QVERIFY(plain.horizontalAdvance(column.letter) <= room);
            for (const QString& example : column.examples)
                QVERIFY2(plain.horizontalAdvance(example) <= room, qPrintable(example));
        }
    }

    void tabStripsFit_data() {
        QTest::addColumn<bool>("price");
        QTest::newRow("Sayfa1") << false;
        QTest::newRow("Sheet1") << true;
    }
    void tabStripsFit() {
        QFETCH(bool, price);
        // The price strip sits at the bottom of its picture, 69 + 17 = 86, with 5 pixels hidden at
        // the left; the other strip is a picture of its own and starts at its corner.
        const TabStripLayout strip =
            price ? sheet1Strip(QRect(0, 69, 599, 17), 5) : sayfaStrip(QSize(320, 17));
        QCOMPARE(strip.arrows.size(), 4u);
        const QStringList tabs =
            price ? QStringList{"Sheet1"} : QStringList{"Sayfa1", "Sayfa2", "Sayfa3"};
        QCOMPARE(strip.tabNames, tabs);
        QCOMPARE(strip.legendText, price ? "*: Zorunlu Alanlar..." : "*: Zorunlu Alanlar");
        // From left to right come arrows, tabs and legend. QRect::right() is left + width - 1, so
        // the strict comparisons allow neighbours to touch but not to overlap: a box at 10 of
        // width 5 ends at 14, and the next may start at 15.
        QVERIFY(strip.arrows.front().left() >= strip.strip.left() + (price ? 5 : 0));
        QVERIFY(strip.arrows.back().right() < strip.tabs.front().left());
        QVERIFY(strip.tabs.back().right() < strip.legend.left());
        QVERIFY(strip.strip.contains(strip.legend));
        const QFontMetrics bold(boldOf(strip.font));
        QVERIFY(bold.horizontalAdvance(strip.tabNames.front()) < strip.tabs.front().width());
    }
};

QTEST_MAIN(TestLayoutPicture)
#include "tst_layoutpicture.moc"
