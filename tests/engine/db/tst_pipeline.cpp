// The PostgreSQL writer when the connection goes while rows are in flight: what it says was
// kept is what the database holds, and a batch whose COMMIT had no answer is named in doubt.
#include "Error.h"
#include "TcpProxy.h"
#include "TestDatabases.h"
#include "db/Query.h"
#include "db/RowWriter.h"

#include <QTest>
#include <QUrl>

#include <thread>

using namespace garvina;
using namespace garvina::test;

namespace {

class Settled : public RowSettlement {
public:
    void rowSettled(int number, const std::vector<UnitResult>&) override { rows << number; }
    QList<int> rows;
};

// A company database, a connection to it for the run (perhaps through another port) and the
// one statement of each row.
struct Target {
    Target(const TestServer& s, const EngineSettings& settings = {}, int port = 0)
        : server(s), name(createCompanyDatabase(s, QStringLiteral("pipeline"))),
          db(std::make_unique<Database>(QStringLiteral("DBHEDEF"), settings)),
          insert(*db, QStringLiteral("INSERT INTO CARI(CARI_KOD) VALUES(:CariKod)")) {
        const QString via = port ? QStringLiteral("postgresql://127.0.0.1:%1").arg(port) : s.server;
        db->setLogin({via, name, s.user, s.password});
        db->open();
    }
    std::unique_ptr<RowWriter> writer(Settled& settled) {
        auto writer = RowWriter::create(*db, CommitPolicy::Batches, {}, settled);
        return writer;
    }
    void row(RowWriter& writer, int number) {
        writer.beginRow(number);
        insert.setText(QStringLiteral("CariKod"), QStringLiteral("C%1").arg(number));
        writer.addUnit({&insert}, UnitSize::OneStatement, UnitRole::StatementStep);
        writer.endRow();
    }
    // The rows another connection sees.
    int committed() const {
        const auto other = openDatabase(server, name, QStringLiteral("other"));
        return selectValue(*other, QStringLiteral("SELECT COUNT(*) FROM CARI")).toInt();
    }

    TestServer server;
    QString name;
    std::unique_ptr<Database> db;
    Query insert;
};

std::optional<TestServer> postgres() {
    const QList<TestServer> servers = testServers();
    return servers.size() > 1 ? std::optional(servers.at(1)) : std::nullopt;
}

} // namespace

class TestPipeline : public QObject {
    Q_OBJECT

private slots:
    void init() {
        if (!postgres())
            QSKIP("no PostgreSQL server");
    }

    // The server ends the connection in the middle of a batch: the batch's rows are not in
    // the database, the batches committed before are, and the fault says from which row.
    void connectionKilledMidBatch() {
        Target target(*postgres());
        Settled settled;
        auto writer = target.writer(settled);
        for (int number = 2; number <= 51; ++number)
            target.row(*writer, number);
        QTest::qSleep(300); // the next row ends the batch
        target.row(*writer, 52);
        QCOMPARE(target.committed(), 51);
        for (int number = 53; number <= 100; ++number)
            target.row(*writer, number);
        const QString pid =
            selectValue(*openDatabase(target.server, target.name, QStringLiteral("pid")),
                        QStringLiteral("SELECT pid FROM pg_stat_activity WHERE datname = '%1' "
                                       "AND pid <> pg_backend_pid()")
                            .arg(target.name))
                .toString();
        QVERIFY(!pid.isEmpty());
        const auto admin =
            openDatabase(target.server, QStringLiteral("master"), QStringLiteral("admin"));
        selectRows(*admin, QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
        try {
            for (int number = 101; number <= 5000; ++number)
                target.row(*writer, number);
            writer->finish();
            QFAIL("a lost connection must end the run");
        } catch (const RunFault& fault) {
            QCOMPARE(fault.kind(), FaultKind::ConnectionLost);
            QCOMPARE(fault.firstNotKept(), 53);
            QCOMPARE(fault.firstUncertain(), 0);
        }
        QCOMPARE(writer->kept(), 51);
        QCOMPARE(target.committed(), 51);
    }

    // The link goes silent once the batch's rows are answered and its COMMIT is on its way:
    // the run is given up after the limit, and the whole batch may or may not be in.
    void commitWithoutAnswer() {
        TcpProxy proxy(QUrl(postgres()->server).port());
        EngineSettings settings;
        settings.statementTimeoutSeconds = 1; // given up after 11 s of silence
        Target target(*postgres(), settings, proxy.port());
        proxy.setDelay(std::chrono::milliseconds(1000));
        Settled settled;
        auto writer = target.writer(settled);
        for (int number = 2; number <= 20; ++number)
            target.row(*writer, number);
        // the rows' answers come back after 2 s, the COMMIT's after 4 s: silence from 3 s
        std::thread silence([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(3000));
            proxy.stall();
        });
        try {
            writer->finish();
            silence.join();
            QFAIL("a silent server must end the run");
        } catch (const RunFault& fault) {
            silence.join();
            QCOMPARE(fault.kind(), FaultKind::ConnectionLost);
            QVERIFY2(fault.message().contains(QStringLiteral("yanıt vermiyor")),
                     qPrintable(fault.message()));
            QCOMPARE(fault.firstNotKept(), 2);
            QCOMPARE(fault.firstUncertain(), 2);
            QCOMPARE(fault.lastUncertain(), 20);
        }
        QCOMPARE(settled.rows.size(), 19); // every row was answered before the COMMIT went
        QCOMPARE(writer->kept(), 0);
    }
};

QTEST_GUILESS_MAIN(TestPipeline)
#include "tst_pipeline.moc"
