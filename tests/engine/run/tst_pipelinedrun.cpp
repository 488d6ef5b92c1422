// Runs on PostgreSQL, whose rows go through libpq's pipeline, give what the same runs give where
// every statement is answered before the next (the embedded engine): the same failure lines in
// the same order, the same stock numbers, the same notes, the same rows kept.
#include "ImportHarness.h"
#include "ImportKinds.h"

#include "db/Database.h"

#include <QTest>

using namespace garvina;
using namespace garvina::test;

namespace {

const ImportKind& kind(const char* name) { return *importKindNamed(QString::fromLatin1(name)); }

// Labour rows F1..Fn; the rows of `repeated` take the code of the row before them, so the
// database refuses them as a key already there.
Rows labourRows(int rows, const QList<int>& repeated) {
    Rows all = {{"İşçilik Kod", "Marka Kod", "Model Kod", "Açıklama", "Birim Fiyat", "Süre"}};
    int code = 0;
    for (int i = 1; i <= rows; ++i) {
        if (!repeated.contains(i))
            ++code;
        all.append({QStringLiteral("F%1").arg(code), "GRV", "M1", "işçilik", 100.25 + i, 0.5});
    }
    return all;
}

// Stock rows; those of `repeated` repeat the code of the row before them (the insert is
// refused), those of `relinked` take a brand of their own but the model link of the row
// before them (the insert goes in, its link is refused).
Rows stockRows(int rows, const QList<int>& repeated, const QList<int>& relinked) {
    Rows all = {{"Marka", "Model", "Stok Kod No", "Stok Adı Tr"}};
    int code = 0;
    for (int i = 1; i <= rows; ++i) {
        if (!repeated.contains(i) && !relinked.contains(i))
            ++code;
        const QString brand = relinked.contains(i) ? QStringLiteral("YAN") : QStringLiteral("GRV");
        all.append({brand, "M1", QStringLiteral("S%1").arg(code), "parça"});
    }
    return all;
}

// "Satır 7: Bu anahtarla bir kayıt zaten var": a reason up to the database's own words.
QStringList reasonLeads(const QStringList& reasons) {
    QStringList leads;
    for (const QString& reason : reasons)
        leads << reason.section(QStringLiteral(": "), 0, 1);
    return leads;
}

struct Run {
    RunOutcome outcome;
    QStringList lines;
    QStringList reasons;
    QStringList unchanged;
};

Run runOn(ImportHarness& h, const ImportKind& kind, const QString& book, bool rehearsal = false) {
    RunServices services{h.regional, h.progress, h.result, h.cursor};
    services.rehearsal = rehearsal;
    const RunOutcome outcome = runImport(kind, book, h.database(), services);
    return {outcome, h.result.lines, h.result.reasons, h.result.unchanged};
}

void compareRuns(const Run& pipelined, const Run& oneByOne) {
    QCOMPARE(pipelined.lines, oneByOne.lines);
    QCOMPARE(reasonLeads(pipelined.reasons), reasonLeads(oneByOne.reasons));
    QCOMPARE(pipelined.unchanged, oneByOne.unchanged);
    QCOMPARE(pipelined.outcome.transferred, oneByOne.outcome.transferred);
    QCOMPARE(pipelined.outcome.failed, oneByOne.outcome.failed);
    QVERIFY(!pipelined.outcome.interruption);
}

std::optional<TestServer> postgres() {
    const QList<TestServer> servers = testServers();
    return servers.size() > 1 ? std::optional(servers.at(1)) : std::nullopt;
}

TestServer sqlite() { return testServers().first(); }

struct StockHarness : ImportHarness {
    explicit StockHarness(const TestServer& server) : ImportHarness(server) {
        exec(QStringLiteral("INSERT INTO NEWSTOK(YENINO) VALUES(1000)"));
    }
    QList<QVariantList> stock() {
        return select("SELECT STOK_NO, MARKAKOD, STOK_KOD_NO FROM STOK ORDER BY STOK_NO");
    }
    QList<QVariantList> links() {
        return select("SELECT PA_STOK, PA_MODEL FROM PARACTIP ORDER BY PA_STOK, PA_MODEL");
    }
    QVariant counter() { return value("SELECT YENINO FROM NEWSTOK"); }
};

} // namespace

class TestPipelinedRun : public QObject {
    Q_OBJECT

private slots:
    void init() {
        if (!postgres())
            QSKIP("no PostgreSQL server");
    }

    // Refused rows in the middle of what is in flight, side by side and at either end: each
    // costs itself only, and the failure lines keep the order of the rows.
    void refusedRowsCostOnlyThemselves_data() {
        QTest::addColumn<bool>("slow");
        QTest::newRow("one batch") << false;
        QTest::newRow("several batches") << true; // each row a little slower: 250 ms batches
    }
    void refusedRowsCostOnlyThemselves() {
        QFETCH(bool, slow);
        const QList<int> repeated = {2, 700, 701, 702, 1500, 2999, 3000};
        ImportHarness pg(*postgres());
        ImportHarness embedded(sqlite());
        if (slow)
            slowDownWrites(*postgres(), pg.database().login().database);
        const QString book = pg.workbook(labourRows(3000, repeated));
        const Run pipelined = runOn(pg, kind("iscilik"), book);
        const Run oneByOne = runOn(embedded, kind("iscilik"), book);
        compareRuns(pipelined, oneByOne);
        QCOMPARE(pipelined.outcome.transferred, 3000 - repeated.size());
        QCOMPARE(pipelined.lines.first(), QStringLiteral("1-->GRV--F1"));
        QCOMPARE(pipelined.reasons.first().left(42),
                 QStringLiteral("Satır 3: Bu anahtarla bir kayıt zaten var:"));
        QCOMPARE(pipelined.reasons.last().left(9), QStringLiteral("Satır 3001: ").left(9));
        const QString codes = "SELECT FRT_KODU, BIRIM_FIYAT_TL FROM FRT ORDER BY FRT_KODU";
        QCOMPARE(pg.select(codes), embedded.select(codes));
    }

    // The stock counter is read once a batch and counted on: every number, every refused
    // insert (the counter not advanced) and every refused model link as one by one.
    void stockNumbersAsOneByOne_data() {
        QTest::addColumn<bool>("slow");
        QTest::newRow("one batch") << false;
        QTest::newRow("several batches") << true;
    }
    void stockNumbersAsOneByOne() {
        QFETCH(bool, slow);
        const QList<int> repeated = {1, 5, 6, 400, 1199};
        const QList<int> relinked = {7, 401, 1200};
        StockHarness pg(*postgres());
        StockHarness embedded(sqlite());
        if (slow)
            slowDownWrites(*postgres(), pg.database().login().database);
        const QString book = pg.workbook(stockRows(1200, repeated, relinked));
        const Run pipelined = runOn(pg, kind("stok"), book);
        const Run oneByOne = runOn(embedded, kind("stok"), book);
        compareRuns(pipelined, oneByOne);
        QCOMPARE(pipelined.outcome.transferred, 1200 - repeated.size() + 1); // row 1 is new
        QCOMPARE(pg.stock(), embedded.stock());
        QCOMPARE(pg.links(), embedded.links());
        QCOMPARE(pg.counter().toLongLong(), 1000 + pipelined.outcome.transferred);
        // the numbers follow each other: a refused insert gave its number to the next row
        const QList<QVariantList> stock = pg.stock();
        for (int i = 0; i < stock.size(); ++i)
            QCOMPARE(stock.at(i).first().toLongLong(), 1000 + i);
    }

    // The price update still names each row that matched no stock item, in row order.
    void unmatchedPricesNamed() {
        ImportHarness pg(*postgres());
        ImportHarness embedded(sqlite());
        Rows rows = {{"Marka", "Parça Kodu", "Satış Fiyatı(TL)"}};
        for (int i = 1; i <= 600; ++i)
            rows.append({"GRV", QStringLiteral("P%1").arg(i), 10 + i});
        for (ImportHarness* h : {&pg, &embedded})
            for (int i = 1; i <= 600; i += 3)
                h->exec(QStringLiteral("INSERT INTO STOK(STOK_NO, STOK_KOD_NO, MARKAKOD) "
                                       "VALUES(%1, 'P%1', 'GRV')")
                            .arg(i));
        const QString book = pg.workbook(rows);
        const Run pipelined = runOn(pg, kind("fiyat"), book);
        const Run oneByOne = runOn(embedded, kind("fiyat"), book);
        compareRuns(pipelined, oneByOne);
        QCOMPARE(pipelined.unchanged.size(), 400);
        QCOMPARE(pipelined.unchanged.first(), QStringLiteral("Satır 3: P2 kodunda stok kartı yok"));
        QCOMPARE(pipelined.unchanged.last(),
                 QStringLiteral("Satır 601: P600 kodunda stok kartı yok"));
        const QString prices = "SELECT STOK_KOD_NO, SAT_FYT_TL FROM STOK ORDER BY STOK_NO";
        QCOMPARE(pg.select(prices), embedded.select(prices));
    }

    // A rehearsal reports what a real run would and leaves every table as it was, the counter
    // included.
    void rehearsalLeavesNothing() {
        StockHarness pg(*postgres());
        const QString book = pg.workbook(stockRows(800, {3, 300}, {4, 500}));
        const Run rehearsal = runOn(pg, kind("stok"), book, true);
        QCOMPARE(pg.stock(), QList<QVariantList>());
        QCOMPARE(pg.links(), QList<QVariantList>());
        QCOMPARE(pg.counter().toLongLong(), 1000);
        const Run real = runOn(pg, kind("stok"), book);
        QCOMPARE(rehearsal.lines, real.lines);
        QCOMPARE(rehearsal.outcome.transferred, real.outcome.transferred);
        QCOMPARE(pg.stock().size(), real.outcome.transferred);
    }
};

QTEST_GUILESS_MAIN(TestPipelinedRun)
#include "tst_pipelinedrun.moc"
