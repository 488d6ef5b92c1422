// Runs on PostgreSQL, whose rows go through libpq's pipeline, give what the same runs give on
// the embedded engine (whose writer tst_sqlitewriter holds to the one that waits for every
// statement's answer): the same failure lines in the same order, the same stock numbers, the
// same notes, the same rows kept.
#include "ImportHarness.h"
#include "ImportKinds.h"
#include "TcpProxy.h"

#include "db/Database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUrl>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

using namespace garvina;
using namespace garvina::test;

namespace {

const ImportKind& kind(const char* name) { return *importKindNamed(QString::fromLatin1(name)); }

// Labour rows F1..Fn; the rows of `repeated` take the code of the row before them, so the
// database refuses them as a key already there.
Rows labourRows(int rows, const QList<int>& repeated = {}) {
    Rows all = {{"İşçilik Kod", "Marka Kod", "Model Kod", "Açıklama", "Birim Fiyat", "Süre"}};
    int code = 0;
    for (int i = 1; i <= rows; ++i) {
        if (!repeated.contains(i))
            ++code;
        all.append({QStringLiteral("F%1").arg(code), "GRV", "M1", "işçilik", 100.25 + i, 0.5});
    }
    return all;
}

// The labour codes of these data rows are in the database already: their rows are refused.
void takeCodes(ImportHarness& h, const QList<int>& rows) {
    for (int row : rows)
        h.exec(
            QStringLiteral("INSERT INTO FRT(FRT_KODU, MODEL_KODU) VALUES('F%1', 'M1')").arg(row));
}

// Statements run one at a time, whatever their text holds.
void execEach(ImportHarness& h, const QStringList& statements) {
    for (const QString& statement : statements)
        if (QSqlQuery query(h.database().connection()); !query.exec(statement))
            QFAIL(qPrintable(statement + QStringLiteral(": ") + query.lastError().text()));
}

// Each labour row that goes in notes the statement that wrote it.
void noteStatements(ImportHarness& pg) {
    execEach(pg, {"CREATE TABLE YAZAN(SORGU TEXT)",
                  "CREATE FUNCTION yazan() RETURNS trigger AS 'BEGIN INSERT INTO YAZAN "
                  "VALUES(current_query()); RETURN NEW; END' LANGUAGE plpgsql",
                  "CREATE TRIGGER yazan BEFORE INSERT ON FRT FOR EACH ROW EXECUTE FUNCTION "
                  "yazan()"});
}

// The rows that went in by a statement of many rows, or a COPY.
int rowsInBulk(ImportHarness& pg) {
    return pg
        .value("SELECT COUNT(*) FROM YAZAN WHERE SORGU LIKE '%),(%' OR SORGU LIKE "
               "'%COPY %'")
        .toInt();
}

QList<int> everyNth(int n, int rows) {
    QList<int> each;
    for (int row = n; row <= rows; row += n)
        each << row;
    return each;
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

// Asks for a stop when the run reaches a row, and notes what stood then.
class StopAt : public ProgressSink {
public:
    StopAt(int position, std::function<void()> stop)
        : position_(position), stop_(std::move(stop)) {}
    void setMaximum(int) override {}
    void setPosition(int position) override {
        if (position == position_)
            stop_();
    }
    void setVisible(bool) override {}

private:
    int position_;
    std::function<void()> stop_;
};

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

    // Rows of one plain INSERT go many at once, as a COPY or as one INSERT of many rows; where
    // the server refuses those, their rows go again one by one and each refused row is named
    // as one by one. The first bulk holds data rows 1 to 256; refusals near make bulks small.
    void bulkRefusalsNamedAsOneByOne_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("refused");
        QTest::addColumn<int>("copied");   // rows that went in by a COPY, at least
        QTest::addColumn<int>("inserted"); // by an INSERT of many rows, at least
        QTest::newRow("none") << 1000 << QList<int>() << 768 << 0;
        QTest::newRow("first row of a bulk") << 600 << QList<int>{1} << 256 << 1;
        QTest::newRow("middle of a bulk") << 600 << QList<int>{128, 129} << 256 << 1;
        QTest::newRow("last row of a bulk") << 600 << QList<int>{256} << 256 << 1;
        QTest::newRow("last row of the run") << 600 << QList<int>{600} << 256 << 0;
        QTest::newRow("in every bulk") << 3000 << everyNth(40, 3000) << 0 << 1500;
        QTest::newRow("every other row") << 600 << everyNth(2, 600) << 0 << 0;
    }
    void bulkRefusalsNamedAsOneByOne() {
        QFETCH(int, rows);
        QFETCH(QList<int>, refused);
        QFETCH(int, copied);
        QFETCH(int, inserted);
        ImportHarness pg(*postgres());
        ImportHarness embedded(sqlite());
        takeCodes(pg, refused);
        takeCodes(embedded, refused);
        noteStatements(pg);
        const QString book = pg.workbook(labourRows(rows));
        const Run pipelined = runOn(pg, kind("iscilik"), book);
        const Run oneByOne = runOn(embedded, kind("iscilik"), book);
        compareRuns(pipelined, oneByOne);
        QCOMPARE(pipelined.outcome.failed, refused.size());
        QCOMPARE(pipelined.outcome.transferred, rows - refused.size());
        const QString codes = "SELECT FRT_KODU, BIRIM_FIYAT_TL FROM FRT ORDER BY FRT_KODU";
        QCOMPARE(pg.select(codes), embedded.select(codes));
        QCOMPARE(pg.value("SELECT COUNT(*) FROM YAZAN").toInt(), rows - refused.size());
        const int byCopy =
            pg.value("SELECT COUNT(*) FROM YAZAN WHERE SORGU LIKE '%COPY %'").toInt();
        const int byInsert =
            pg.value("SELECT COUNT(*) FROM YAZAN WHERE SORGU LIKE '%),(%'").toInt();
        QVERIFY2(byCopy >= copied, qPrintable(QString::number(byCopy)));
        QVERIFY2(byInsert >= inserted, qPrintable(QString::number(byInsert)));
        if (copied + inserted == 0)
            QCOMPARE(byCopy + byInsert, 0); // any bulk holds a refused row
    }

    // Triggers, rules and defaults see the rows as one INSERT after the other: rows go in
    // bulks only where nothing could tell.
    void tableSeesRowsOneByOne_data() {
        QTest::addColumn<QStringList>("setUp");
        QTest::addColumn<bool>("bulks");
        QTest::addColumn<QString>("check"); // gives the number of rows
        const QString counts = "CREATE TABLE SAYI(N BIGINT)";
        QTest::newRow("a trigger before each row")
            << QStringList{"CREATE FUNCTION buyuk() RETURNS trigger AS 'BEGIN NEW.FRT_ADI := "
                           "upper(NEW.FRT_ADI); RETURN NEW; END' LANGUAGE plpgsql",
                           "CREATE TRIGGER buyuk BEFORE INSERT ON FRT FOR EACH ROW EXECUTE "
                           "FUNCTION buyuk()"}
            << true << "SELECT COUNT(*) FROM FRT WHERE FRT_ADI = upper('işçilik')";
        QTest::newRow("a default")
            << QStringList{"ALTER TABLE FRT ADD COLUMN EKLEYEN VARCHAR(10) DEFAULT 'aktarım'"}
            << true << "SELECT COUNT(*) FROM FRT WHERE EKLEYEN = 'aktarım'";
        QTest::newRow("a trigger after each row")
            << QStringList{counts,
                           "CREATE FUNCTION say() RETURNS trigger AS 'BEGIN INSERT INTO SAYI "
                           "SELECT COUNT(*) FROM FRT; RETURN NEW; END' LANGUAGE plpgsql",
                           "CREATE TRIGGER say AFTER INSERT ON FRT FOR EACH ROW EXECUTE FUNCTION "
                           "say()"}
            << false << "SELECT COUNT(DISTINCT N) FROM SAYI WHERE N BETWEEN 1 AND 600";
        QTest::newRow("a trigger for each statement")
            << QStringList{counts,
                           "CREATE FUNCTION say() RETURNS trigger AS 'BEGIN INSERT INTO SAYI "
                           "VALUES(1); RETURN NULL; END' LANGUAGE plpgsql",
                           "CREATE TRIGGER say AFTER INSERT ON FRT FOR EACH STATEMENT EXECUTE "
                           "FUNCTION say()"}
            << false << "SELECT COUNT(*) FROM SAYI";
        QTest::newRow("a transition table")
            << QStringList{counts,
                           "CREATE FUNCTION say() RETURNS trigger AS 'BEGIN INSERT INTO SAYI "
                           "SELECT COUNT(*) FROM yeni; RETURN NULL; END' LANGUAGE plpgsql",
                           "CREATE TRIGGER say AFTER INSERT ON FRT REFERENCING NEW TABLE AS yeni "
                           "FOR EACH STATEMENT EXECUTE FUNCTION say()"}
            << false << "SELECT COUNT(*) FROM SAYI WHERE N = 1";
        QTest::newRow("a rule") << QStringList{counts,
                                               "CREATE RULE say AS ON INSERT TO FRT DO ALSO "
                                               "INSERT INTO SAYI VALUES(1)"}
                                << false << "SELECT COUNT(*) FROM SAYI";
        QTest::newRow("a foreign key to itself")
            << QStringList{"ALTER TABLE FRT ADD COLUMN UST_KODU VARCHAR(15)",
                           "ALTER TABLE FRT ADD FOREIGN KEY (UST_KODU, MODEL_KODU) REFERENCES FRT"}
            << false << "SELECT COUNT(*) FROM FRT";
    }
    void tableSeesRowsOneByOne() {
        QFETCH(QStringList, setUp);
        QFETCH(bool, bulks);
        QFETCH(QString, check);
        ImportHarness pg(*postgres());
        execEach(pg, setUp);
        noteStatements(pg);
        const Run run = runOn(pg, kind("iscilik"), pg.workbook(labourRows(600)));
        QCOMPARE(run.outcome.transferred, 600);
        QCOMPARE(pg.value(check).toInt(), 600);
        QCOMPARE(rowsInBulk(pg) > 0, bulks);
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

    // A stop asked for on a slow link: nothing more is sent, the rows on their way are
    // settled and kept, and the server writes no more rows after the stop than it writes in
    // well under a second (each row takes it half a millisecond or more). Sending as far ahead
    // as the link allows, it wrote 2,300 here, and 8,192 in a longer run.
    void stopSendsNothingMore() {
        constexpr int rows = 8000;
        constexpr int stopAt = 6000;
        TcpProxy proxy(QUrl(postgres()->server).port(), std::chrono::milliseconds(20));
        TestServer remote = *postgres();
        remote.server = QStringLiteral("postgresql://127.0.0.1:%1").arg(proxy.port());
        ImportHarness pg(remote);
        const QString database = pg.database().login().database;
        slowDownWrites(*postgres(), database);
        const auto watch = openDatabase(*postgres(), database, QStringLiteral("watch"));
        execEach(pg, {"CREATE SEQUENCE YAZILAN",
                      "CREATE FUNCTION yazilan() RETURNS trigger AS 'BEGIN PERFORM "
                      "nextval(''YAZILAN''); RETURN NEW; END' LANGUAGE plpgsql",
                      "CREATE TRIGGER yazilan BEFORE INSERT ON FRT FOR EACH ROW EXECUTE "
                      "FUNCTION yazilan()"});
        // the rows the server has written so far, committed or not
        const auto written = [&] {
            return selectValue(*watch, "SELECT CASE WHEN is_called THEN last_value ELSE 0 END "
                                       "FROM YAZILAN")
                .toInt();
        };
        const QString book = pg.workbook(labourRows(rows));

        std::atomic_bool stop{false};
        int writtenAtStop = 0;
        StopAt progress(stopAt, [&] {
            writtenAtStop = written();
            stop = true;
        });
        RunServices services{pg.regional, progress, pg.result, pg.cursor};
        services.stopRequested = &stop;
        const RunOutcome outcome = runImport(kind("iscilik"), book, pg.database(), services);

        QVERIFY(outcome.interruption && outcome.interruption->stopped);
        const int held = pg.value("SELECT COUNT(*) FROM FRT").toInt();
        QCOMPARE(outcome.transferred, held);
        QCOMPARE(outcome.interruption->firstRowNotWritten, held + 2);
        QVERIFY2(held <= stopAt, qPrintable(QString::number(held)));
        const int afterStop = written() - writtenAtStop;
        QVERIFY2(afterStop <= 1500, qPrintable(QStringLiteral("%1 rows written after the stop, "
                                                              "%2 before it")
                                                   .arg(afterStop)
                                                   .arg(writtenAtStop)));
    }

    // The link goes silent once the rows are answered and their COMMIT is on its way: the
    // interruption names the rows in doubt, from the first to the last, by their keys, which
    // the run keeps for a row settled but not yet committed.
    void commitInDoubtNamedByKeys() {
        TcpProxy proxy(QUrl(postgres()->server).port());
        ImportHarness h(*postgres());
        EngineSettings settings;
        settings.statementTimeoutSeconds = 1; // given up after 11 s of silence
        Database linked(QStringLiteral("DBUZAK"), settings);
        linked.setLogin({QStringLiteral("postgresql://127.0.0.1:%1").arg(proxy.port()),
                         h.database().login().database, postgres()->user, postgres()->password});
        linked.open();
        const QString book = h.workbook(labourRows(20));
        proxy.setDelay(std::chrono::milliseconds(1000));
        // the rows go after the last one is read; their answers come back 2 s later, the
        // COMMIT's 2 s after that: silence from 3 s
        std::thread silence;
        StopAt lastRow(20, [&] {
            if (silence.joinable())
                return; // the bar shows the last row again at the end
            silence = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(3000));
                proxy.stall();
            });
        });
        RunServices services{h.regional, lastRow, h.result, h.cursor};
        std::optional<RunOutcome> ended;
        try {
            runImport(kind("iscilik"), book, linked, services);
        } catch (const RunEndedEarly& e) {
            ended = e.outcome();
        }
        if (silence.joinable())
            silence.join();
        QVERIFY(ended && ended->interruption);
        const Interruption& interruption = *ended->interruption;
        QCOMPARE(interruption.firstUncertain(), 2);
        QCOMPARE(interruption.uncertainRow, 21);
        QCOMPARE(interruption.firstUncertainKey, QStringLiteral("GRV--F1"));
        QCOMPARE(interruption.uncertainKey, QStringLiteral("GRV--F20"));
        QCOMPARE(ended->transferred, 0);
    }
};

QTEST_GUILESS_MAIN(TestPipelinedRun)
#include "tst_pipelinedrun.moc"
