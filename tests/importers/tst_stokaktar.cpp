#include "ImportHarness.h"
#include "ImportKinds.h"

#include "Error.h"

#include <QTest>

using namespace garvina;
using namespace garvina::test;

namespace {

const Rows header = {{"Marka", "Model", "Stok Kod No", "Stok Adı Tr", "GrupNo", "Birimi",
                      "Stok Adı İng.", "Kdv", "Orijinal", "Raf Yeri"}};

const ImportKind& stok() { return *importKindNamed(QStringLiteral("stok")); }

struct StockHarness : ImportHarness {
    explicit StockHarness(const TestServer& server, int counter = 1000) : ImportHarness(server) {
        exec(QStringLiteral("INSERT INTO NEWSTOK(YENINO) VALUES(%1)").arg(counter));
    }
    QVariant counter() { return value("SELECT YENINO FROM NEWSTOK"); }
    QList<QVariantList> stock(const QString& columns) {
        return select("SELECT " + columns + " FROM STOK ORDER BY STOK_NO");
    }
    QList<QVariantList> links() {
        return select("SELECT PA_STOK, PA_MODEL FROM PARACTIP ORDER BY PA_STOK, PA_MODEL");
    }
};

} // namespace

class TestStokAktar : public QObject {
    Q_OBJECT

private slots:
    void everyColumnAsWritten_data() { addServerRows("stok"); }
    void everyColumnAsWritten() {
        QFETCH(TestServer, server);
        StockHarness h(server);
        const RunOutcome outcome =
            h.run(stok(), header + Rows{
                                       {"GRV", "M100", "7700500168", "Yağ filtresi", "01", "ADET",
                                        "Oil filter", 18, "Evet", "A-01"},
                                   });
        QCOMPARE(outcome.transferred, 1);
        QCOMPARE(h.stock("STOK_NO, STOK_KOD_NO, STOK_ADI_TR, MARKAKOD, MODEL_NO, GRUP_NO, BIRIMI, "
                         "STOK_ADI_ING, KDV, ORJ, YENI_KOD_SON, RAF_YERI"),
                 (QList<QVariantList>{{1000, "7700500168", "Yağ filtresi", "GRV", "M100", "01",
                                       "ADET", "Oil filter", 18, "E", "7700500168", "A-01"}}));
        QCOMPARE(h.counter().toLongLong(), 1001);
        QCOMPARE(h.links(), (QList<QVariantList>{{"7700500168", "M100"}}));
        QCOMPARE(h.result.header, QStringLiteral("Aktarılamayan Kayıtların STOK_KOD_NO ları :"));
    }

    // A refused insert leaves the counter, so the next row is offered the same number; the
    // model link is offered for every data row, the failed ones included.
    void counterAndLinks_data() { addServerRows("stok"); }
    void counterAndLinks() {
        QFETCH(TestServer, server);
        StockHarness h(server);
        const RunOutcome outcome = h.run(
            stok(),
            header + Rows{
                         {"GRV", "M1", "X1"},
                         {"GRV", "M2", "X1"}, // the same code under the same brand: refused
                         {"GRV", "M1", "X1"}, // refused, and so is its link, which exists already
                         {"OTR", "M3", "X1"}, // another brand may hold the code
                     });
        QCOMPARE(outcome.transferred, 2);
        QCOMPARE(h.result.lines, (QStringList{"1-->X1", "2-->X1"}));
        QCOMPARE(h.stock("STOK_NO, MARKAKOD, MODEL_NO"),
                 (QList<QVariantList>{{1000, "GRV", "M1"}, {1001, "OTR", "M3"}}));
        QCOMPARE(h.counter().toLongLong(), 1002);
        QCOMPARE(h.links(), (QList<QVariantList>{{"X1", "M1"}, {"X1", "M2"}, {"X1", "M3"}}));
    }

    // The insert and the advance take effect together: an advance the database refuses
    // leaves no stock item behind.
    void insertAndAdvanceTogether_data() { addServerRows("stok"); }
    void insertAndAdvanceTogether() {
        QFETCH(TestServer, server);
        StockHarness h(server);
        h.exec("DROP TABLE NEWSTOK;"
               "CREATE TABLE NEWSTOK(YENINO INTEGER CHECK (YENINO <= 1001));"
               "INSERT INTO NEWSTOK(YENINO) VALUES(1000)");
        const RunOutcome outcome =
            h.run(stok(), header + Rows{{"GRV", "M1", "A"}, {"GRV", "M1", "B"}});
        QCOMPARE(outcome.transferred, 1);
        QCOMPARE(h.result.lines, QStringList{"1-->B"});
        QCOMPARE(h.stock("STOK_NO, STOK_KOD_NO"), (QList<QVariantList>{{1000, "A"}}));
        QCOMPARE(h.counter().toLongLong(), 1001);
    }

    // A stock item a product's trigger leaves out without an error is named, though the
    // counter's advance after it changed its record: the row counts, its number is spent.
    void recordsLeftOutNamed_data() { addServerRows("stok"); }
    void recordsLeftOutNamed() {
        QFETCH(TestServer, server);
        StockHarness h(server);
        h.leaveOutRecords("STOK", "STOK_KOD_NO", "ATLA");
        const RunOutcome outcome =
            h.run(stok(), header + Rows{{"GRV", "M1", "A"}, {"GRV", "M1", "ATLA"}});
        QCOMPARE(outcome.transferred, 2);
        QCOMPARE(h.stock("STOK_NO, STOK_KOD_NO"), (QList<QVariantList>{{1000, "A"}}));
        QCOMPARE(h.counter().toLongLong(), 1002);
        QCOMPARE(h.result.notices.size(), 1);
        QVERIFY2(h.result.notices.front().startsWith(QStringLiteral("Satır 3: Veritabanı")),
                 qPrintable(h.result.notices.front()));
    }

    // The counter is held exactly beyond what single precision can hold.
    void largeCounter_data() { addServerRows("stok"); }
    void largeCounter() {
        QFETCH(TestServer, server);
        StockHarness h(server, 16777217);
        h.run(stok(), header + Rows{{"GRV", "M1", "A"}, {"GRV", "M1", "B"}});
        QCOMPARE(h.stock("STOK_NO"), (QList<QVariantList>{{16777217}, {16777218}}));
    }

    // A code of 25 is written whole, its first 20 as the short code; one of 30 is refused with
    // no stock number taken and no model link offered, and its line shows all 30.
    void codeWidths_data() { addServerRows("stok"); }
    void codeWidths() {
        QFETCH(TestServer, server);
        StockHarness h(server);
        const QString code30 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234";
        const RunOutcome outcome = h.run(stok(), header + Rows{
                                                              {"GRV", "M1", code30},
                                                              {"GRV", "M1", code30.left(25)},
                                                          });
        QCOMPARE(h.stock("STOK_NO, STOK_KOD_NO, YENI_KOD_SON"),
                 (QList<QVariantList>{{1000, code30.left(25), code30.left(20)}}));
        QCOMPARE(h.links(), (QList<QVariantList>{{code30.left(25), "M1"}}));
        QCOMPARE(h.counter().toInt(), 1001);
        QCOMPARE(h.result.lines, QStringList{"1-->" + code30});
        QCOMPARE(h.result.reasons,
                 QStringList{"Satır 2: Stok Kod No 30 karakter; en çok 25 olabilir"});
        QCOMPARE(outcome.transferred, 1);
        QCOMPARE(h.result.notices, QStringList());
    }

    // VAT must be a whole number within 16 bits; anything else is NULL for its row.
    void vatCells_data() {
        QTest::addColumn<TestServer>("server");
        QTest::addColumn<Cell>("vat");
        QTest::addColumn<QVariant>("stored");
        for (const TestServer& server : testServers()) {
            newServerRow(server, "18") << Cell(18) << QVariant(18);
            newServerRow(server, "text with blanks") << Cell(" 8 ") << QVariant(8);
            newServerRow(server, "18.5") << Cell(18.5) << QVariant();
            newServerRow(server, "70000 does not wrap") << Cell(70000) << QVariant();
            newServerRow(server, "empty") << Cell() << QVariant();
        }
    }
    void vatCells() {
        QFETCH(TestServer, server);
        QFETCH(Cell, vat);
        QFETCH(QVariant, stored);
        StockHarness h(server);
        h.run(stok(), header + Rows{{"GRV", "M1", "A", "", "", "", "", 8},
                                    {"GRV", "M1", "B", "", "", "", "", vat}});
        QCOMPARE(h.value("SELECT KDV FROM STOK WHERE STOK_KOD_NO = 'B'"), stored);
    }

    // Only the first character is kept; an empty cell is the empty text, not the last one.
    void originalMark_data() { addServerRows("stok"); }
    void originalMark() {
        QFETCH(TestServer, server);
        StockHarness h(server);
        h.run(stok(), header + Rows{{"GRV", "M1", "A", "", "", "", "", 18, " Hayır"},
                                    {"GRV", "M1", "B", "", "", "", "", 18, Cell()}});
        QCOMPARE(h.stock("ORJ"), (QList<QVariantList>{{"H"}, {""}}));
    }

    // Each row carries the time at which it was processed.
    void openingTimePerRow_data() { addServerRows("stok"); }
    void openingTimePerRow() {
        QFETCH(TestServer, server);
        StockHarness h(server);
        int calls = 0;
        h.regional.setClock(
            [&calls] { return QDateTime(QDate(2024, 6, 15), QTime(10, 0)).addSecs(60 * calls++); });
        h.run(stok(), header + Rows{{"GRV", "M1", "A"}, {"GRV", "M1", "B"}});
        const QList<QVariantList> times = h.stock("ACILIS_TRH");
        QCOMPARE(times.size(), 2);
        QCOMPARE(times[0][0].toDateTime(), QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        QCOMPARE(times[1][0].toDateTime(), QDateTime(QDate(2024, 6, 15), QTime(10, 1)));
    }

    // Without data rows the counter is never read, so even a missing table does no harm.
    void noDataRowsNoCounter_data() { addServerRows("stok"); }
    void noDataRowsNoCounter() {
        QFETCH(TestServer, server);
        StockHarness h(server);
        h.exec("DROP TABLE NEWSTOK");
        const RunOutcome outcome =
            h.run(stok(), header + Rows{{"GRV", "M1", ""}, {"GRV", "M1", "B"}});
        QCOMPARE(outcome.dataRows, 0);
        QCOMPARE(h.result.count, 0);
        QCOMPARE(h.result.shown, 1);
    }

    // A counter without a value, or without its table, ends the run before the row writes
    // anything, after the clean-up and the report of nothing written.
    void counterMissing_data() {
        QTest::addColumn<TestServer>("server");
        QTest::addColumn<QString>("setup");
        for (const TestServer& server : testServers()) {
            newServerRow(server, "no counter row") << "DELETE FROM NEWSTOK";
            newServerRow(server, "counter NULL") << "UPDATE NEWSTOK SET YENINO = NULL";
            newServerRow(server, "no counter table") << "DROP TABLE NEWSTOK";
        }
    }
    void counterMissing() {
        QFETCH(TestServer, server);
        QFETCH(QString, setup);
        StockHarness h(server);
        h.exec(setup);
        QVERIFY_THROWS_EXCEPTION(RunEndedEarly, h.run(stok(), header + Rows{{"GRV", "M1", "A"}}));
        QCOMPARE(h.result.count, 0);
        QCOMPARE(h.result.lines,
                 QStringList{"Aktarım yarıda kaldı: satır 2 ve sonrası aktarılmadı"});
        QVERIFY(!h.progress.visible);
        QVERIFY(!h.cursor.busy);
        QCOMPARE(h.value("SELECT COUNT(*) FROM STOK").toInt(), 0);
        QCOMPARE(h.value("SELECT COUNT(*) FROM PARACTIP").toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TestStokAktar)
#include "tst_stokaktar.moc"
