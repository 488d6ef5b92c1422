/*
 * Runs labour-price sheets through the import kind "iscilik" and compares what reaches table FRT,
 * and what the run reports, with expected values. Each test builds its own ImportHarness for the
 * server in its data row, passes the header and some rows to run(), then reads the table with
 * select() and the report from h.result. Two numberings appear in the expectations. Notices and
 * reasons give the sheet row, where the header is row 1 and the first data row is 2, while failure
 * lines count the failures from 1.
 */
#include "ImportHarness.h"
#include "ImportKinds.h"

#include <QTest>

#include <algorithm>

using namespace garvina;
using namespace garvina::test;

namespace {

const Rows header = {{"İşçilik Kod", "Marka Kod", "Model Kod", "Açıklama", "Birim Fiyat", "Süre"}};
// KDV and KBMY have no column in the sheet, so the values expected for them come from the kind
// itself and are alike in every row. The ordering keeps the comparison independent of the order in
// which the server returns rows.
const QString storedColumns =
    QStringLiteral("SELECT FRT_KODU, MODEL_KODU, FRT_ADI, FRT_ZAMAN, BIRIM_FIYAT_TL, KDV, KBMY "
                   "FROM FRT ORDER BY FRT_KODU, MODEL_KODU");

// The result is dereferenced at once, so the name must be that of a declared kind.
const ImportKind& iscilik() { return *importKindNamed(QStringLiteral("iscilik")); }

} // namespace

// Qt Test runs a slot once for each row its _data partner adds, matching the two by name, so a
// pair must be renamed together or QFETCH finds no data.
class TestIscilikAktar : public QObject {
    Q_OBJECT

private slots:
    void everyColumnAsWritten_data() { addServerRows("iscilik"); }
    void everyColumnAsWritten() {
        QFETCH(TestServer, server);
        ImportHarness h(server);
        // The second row holds the edge cases: blanks around code and description are trimmed, an
        // empty brand does not stop the row, a text price with a comma and a number cell both
        // convert, and a seventh cell beyond the header is ignored.
        const RunOutcome outcome = h.run(
            iscilik(), header + Rows{
                                    {"01010", "GRV", "M100", "Motor yağı değişimi", 450, "0,5"},
                                    {" 01020 ", "", "M100", "  Fren balata değişimi ", "1200,75",
                                     1.25, "sütun G okunmaz"},
                                });
        QCOMPARE(outcome.transferred, 2);
        QCOMPARE(h.select(storedColumns),
                 (QList<QVariantList>{
                     {"01010", "M100", "Motor yağı değişimi", 0.5, 450.0, 18.0, "K"},
                     {"01020", "M100", "Fren balata değişimi", 1.25, 1200.75, 18.0, "K"},
                 }));
        QCOMPARE(h.result.header,
                 QStringLiteral("Aktarılamayan Kayıtların MARKA KOD,İŞÇİLİK KOD ları :"));
    }

    // The model code is cut to 15, the description to 45, after trimming, and each cut is
    // named; a labour code over 15 is refused, and its brand, a value, is cut in the line.
    void textsCutToTheirWidths_data() { addServerRows("iscilik"); }
    void textsCutToTheirWidths() {
        QFETCH(TestServer, server);
        ImportHarness h(server);
        // The first code is 15 characters once trimmed, so it passes. The third row repeats that
        // code with the model already at 15 characters, equal to the first row's after its cut, so
        // the database refuses it as a duplicate.
        h.run(iscilik(),
              header + Rows{
                           {"  0123456789ABCDE ", "B", " MODEL-0123456789", QString(50, u'ş')},
                           {"0123456789ABCDEFG", "MARKA-0123456789", "M"},
                           {"0123456789ABCDE", Cell::error(0x2A), "MODEL-012345678"},
                       });
        QCOMPARE(h.select("SELECT FRT_KODU, MODEL_KODU, FRT_ADI FROM FRT"),
                 (QList<QVariantList>{{"0123456789ABCDE", "MODEL-012345678", QString(45, u'ş')}}));
        // Sheet row 3 gets a notice for its cut brand although the row itself is refused for its
        // code. Row 4 gets none, as its model is exactly 15 long.
        QCOMPARE(h.result.notices,
                 (QStringList{"Satır 2: Model Kod 16 karakter, ilk 15 karakteri yazıldı",
                              "Satır 2: Açıklama 50 karakter, ilk 45 karakteri yazıldı",
                              "Satır 3: Marka Kod 16 karakter, ilk 15 karakteri yazıldı"}));
        // the brand goes nowhere but the failure line, which shows an error as it is
        QCOMPARE(h.result.lines, (QStringList{"1-->MARKA-012345678--0123456789ABCDEFG",
                                              "2-->#N/A--0123456789ABCDE"}));
        QCOMPARE(h.result.reasons[0],
                 QStringLiteral("Satır 3: İşçilik Kod 17 karakter; en çok 15 olabilir"));
    }

    // A price or time held as text converts only with the regional decimal separator; one that
    // does not convert is NULL for its row.
    void pricesAndTimes_data() {
        QTest::addColumn<TestServer>("server");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<Cell>("price");
        // An invalid QVariant stands for NULL in the table.
        QTest::addColumn<QVariant>("stored");
        for (const TestServer& server : testServers()) {
            newServerRow(server, "number cell") << "tr_TR" << Cell(99.5) << QVariant(99.5);
            newServerRow(server, "tr text with comma") << "tr_TR" << Cell("99,5") << QVariant(99.5);
            // In Turkish the point groups thousands, yet the text must give NULL here, not 995.
            newServerRow(server, "tr text with point") << "tr_TR" << Cell("99.5") << QVariant();
            newServerRow(server, "en text with point") << "en_US" << Cell("99.5") << QVariant(99.5);
            newServerRow(server, "en text with comma") << "en_US" << Cell("99,5") << QVariant();
            newServerRow(server, "not a number") << "tr_TR" << Cell("yüz") << QVariant();
            newServerRow(server, "empty") << "tr_TR" << Cell() << QVariant();
            newServerRow(server, "formula result")
                << "tr_TR" << Cell::formulaNumber(12.25) << QVariant(12.25);
        }
    }
    void pricesAndTimes() {
        QFETCH(TestServer, server);
        QFETCH(QString, locale);
        QFETCH(Cell, price);
        QFETCH(QVariant, stored);
        ImportHarness h(server, locale);
        // The row before holds both numbers, so that a value carried over would show.
        h.run(iscilik(),
              header + Rows{{"F1", "B", "M", "d", 1, 1}, {"F2", "B", "M", "d", price, price}});
        // Price and time were given the same cell, so both columns must hold the same expected
        // value.
        QCOMPARE(h.select("SELECT BIRIM_FIYAT_TL, FRT_ZAMAN FROM FRT WHERE FRT_KODU = 'F2'"),
                 (QList<QVariantList>{{stored, stored}}));
    }

    // The database refuses a labour operation it holds already; the line shows brand and code.
    void refusedRowsInTheList_data() { addServerRows("iscilik"); }
    void refusedRowsInTheList() {
        QFETCH(TestServer, server);
        ImportHarness h(server);
        // The brand plays no part in what counts as a duplicate: the fourth row is refused
        // although its brand differs from the third's. Rows 1 and 3 of the list go in, the other
        // three fail.
        const RunOutcome outcome = h.run(iscilik(), header + Rows{
                                                                 {"F1", "GRV", "M1"},
                                                                 {"F1", "GRV", "M1"},
                                                                 {"F2", "", "M1"},
                                                                 {"F2", Cell::error(0x2A), "M1"},
                                                                 {"F2", "", "M1"},
                                                             });
        QCOMPARE(h.result.lines, (QStringList{"1-->GRV--F1", "2-->#N/A--F2", "3-->--F2"}));
        QCOMPARE(outcome.transferred, 2);
        QCOMPARE(h.result.count, 2);
    }

    // A product's trigger that leaves a record out without an error: the row counts, as a
    // statement without an error does, and is named. Where rows went in one statement,
    // PostgreSQL says only how many it took: each row of that statement is named.
    void recordsLeftOutNamed_data() { addServerRows("iscilik"); }
    void recordsLeftOutNamed() {
        QFETCH(TestServer, server);
        ImportHarness h(server);
        h.leaveOutRecords("FRT", "FRT_KODU", "ATLA");
        // The codes beginning with ATLA are the ones left out; they stand at sheet rows 3 and 5,
        // between rows that are kept.
        const RunOutcome outcome = h.run(iscilik(), header + Rows{
                                                                 {"F1", "GRV", "M1"},
                                                                 {"ATLA1", "GRV", "M1"},
                                                                 {"F2", "GRV", "M1"},
                                                                 {"ATLA2", "GRV", "M1"},
                                                                 {"F3", "GRV", "M1"},
                                                             });
        QCOMPARE(outcome.transferred, 5);
        QCOMPARE(h.select("SELECT FRT_KODU FROM FRT ORDER BY FRT_KODU"),
                 (QList<QVariantList>{{"F1"}, {"F2"}, {"F3"}}));
        QVERIFY(h.result.lines.isEmpty());
        if (server.engineName == u"sqlite") {
            const QString alone = QStringLiteral(
                "Veritabanı kaydı hatasız aldı, ama eklemedi (0 kayıt): tablonun bir "
                "tetikleyicisi ya da kuralı kaydı atlamış olabilir; aktarılanlara sayıldı");
            QCOMPARE(h.result.notices, (QStringList{"Satır 3: " + alone, "Satır 5: " + alone}));
            // The two rows left out are also among the five transferred, so the figures are not
            // meant to add up to the rows read.
            QCOMPARE(h.result.tally, QStringLiteral("Okunan: 5 satır; aktarılan: 5; "
                                                    "aktarılamayan: 0; eklenmemiş olabilir: 2"));
            return;
        }
        // Other servers may name the kept rows too, so this only requires that rows 3 and 5 are
        // among the notices. The colon in the prefix keeps row 3 from matching a row such as 30.
        for (const int row : {3, 5}) {
            const QString named = QStringLiteral("Satır %1: ").arg(row);
            QVERIFY2(std::any_of(h.result.notices.begin(), h.result.notices.end(),
                                 [&](const QString& notice) { return notice.startsWith(named); }),
                     qPrintable(h.result.notices.join(u'\n')));
        }
    }
};

// The tests run without a display. The moc include has to follow the class, because a Q_OBJECT
// class declared in a .cpp file needs its generated code there.
QTEST_GUILESS_MAIN(TestIscilikAktar)
#include "tst_iscilikaktar.moc"
