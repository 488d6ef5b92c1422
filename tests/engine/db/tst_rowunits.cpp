#include "Error.h"
#include "TestDatabases.h"
#include "db/Query.h"
#include "db/RowUnits.h"

#include <QTest>

#include <functional>

using namespace garvina;
using namespace garvina::test;

namespace {

// A run's target database with one long-lived statement, as the import window holds it,
// and a second connection that sees only what is committed.
struct Target {
    TestServer server;
    QString name;
    std::unique_ptr<Database> db;
    Query insertCari;

    explicit Target(const TestServer& s)
        : server(s), name(createCompanyDatabase(s, QStringLiteral("units"))),
          db(openDatabase(s, name, QStringLiteral("DBHEDEF"))),
          insertCari(*db, QStringLiteral("INSERT INTO CARI(CARI_KOD) VALUES(:CariKod)")) {}

    void insert(const QString& code) {
        insertCari.setText(QStringLiteral("CariKod"), code);
        insertCari.execSql();
    }
    // The codes of CARI as another connection sees them, in order.
    QStringList committed() const {
        const auto other = openDatabase(server, name, QStringLiteral("other"));
        QStringList codes;
        for (const QVariantList& row :
             selectRows(*other, QStringLiteral("SELECT CARI_KOD FROM CARI ORDER BY CARI_KOD")))
            codes << row.first().toString();
        return codes;
    }
};

// Ends the target's connection under its feet: the server drops it, or the file is closed.
void loseConnection(Target& target) {
    if (target.db->engine() == Engine::Sqlite) {
        target.db->close();
        return;
    }
    const QString pid =
        selectValue(*target.db, QStringLiteral("SELECT pg_backend_pid()")).toString();
    const auto admin =
        openDatabase(target.server, QStringLiteral("master"), QStringLiteral("admin"));
    selectRows(*admin, QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
}

} // namespace

Q_DECLARE_METATYPE(garvina::CommitPolicy)

namespace {

// Each engine under each policy a run may use on it.
void addPolicyRows() {
    QTest::addColumn<TestServer>("server");
    QTest::addColumn<CommitPolicy>("policy");
    for (const TestServer& server : testServers()) {
        newServerRow(server, "batches") << CommitPolicy::Batches;
        newServerRow(server, "every row") << CommitPolicy::EveryRow;
    }
}

// One row of one unit.
void writeRow(RowUnits& units, int number, const std::function<void()>& statements) {
    units.beginRow(number);
    bool counted = true;
    try {
        units.run(statements, UnitSize::OneStatement);
    } catch (const RunFault&) {
        throw;
    } catch (const DatabaseError&) {
        counted = false;
    }
    units.endRow(counted);
}

} // namespace

class TestRowUnits : public QObject {
    Q_OBJECT

private slots:
    void refusedUnitTakesNoOther_data() { addPolicyRows(); }
    void refusedUnitTakesNoOther() {
        QFETCH(TestServer, server);
        QFETCH(CommitPolicy, policy);
        Target target(server);
        RowUnits units(*target.db, policy, RowShape::SeveralUnits);
        writeRow(units, 2, [&] { target.insert(QStringLiteral("A")); });
        units.beginRow(3);
        QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                 units.run(
                                     [&] {
                                         target.insert(QStringLiteral("B"));
                                         target.insert(QStringLiteral("A")); // refused: A is there
                                     },
                                     UnitSize::SeveralStatements));
        // the row's next unit still goes in
        units.run([&] { target.insert(QStringLiteral("C")); }, UnitSize::OneStatement);
        units.endRow(false);
        units.finish();
        QCOMPARE(target.committed(), (QStringList{"A", "C"}));
        QCOMPARE(units.kept(), 1);
        // Nothing is left waiting in a transaction: a plain statement is seen at once.
        target.insert(QStringLiteral("D"));
        QCOMPARE(target.committed(), (QStringList{"A", "C", "D"}));
    }

    // However long a row takes, its units are committed together, after its end.
    void aCommitFallsOnlyBetweenRows_data() { addPolicyRows(); }
    void aCommitFallsOnlyBetweenRows() {
        QFETCH(TestServer, server);
        QFETCH(CommitPolicy, policy);
        Target target(server);
        RowUnits units(*target.db, policy, RowShape::SeveralUnits);
        units.beginRow(2);
        units.run([&] { target.insert(QStringLiteral("A")); }, UnitSize::OneStatement);
        QTest::qSleep(300);
        units.run([&] { target.insert(QStringLiteral("B")); }, UnitSize::OneStatement);
        QCOMPARE(target.committed(), QStringList());
        units.endRow(true);
        if (policy == CommitPolicy::EveryRow)
            QCOMPARE(target.committed(), (QStringList{"A", "B"}));
        units.finish();
        QCOMPARE(target.committed(), (QStringList{"A", "B"}));
    }

    // A run ended by an error of another kind keeps the rows before, never half of a row.
    void abandonKeepsWholeRows_data() { addPolicyRows(); }
    void abandonKeepsWholeRows() {
        QFETCH(TestServer, server);
        QFETCH(CommitPolicy, policy);
        Target target(server);
        {
            RowUnits units(*target.db, policy, RowShape::SeveralUnits);
            writeRow(units, 2, [&] { target.insert(QStringLiteral("A")); });
            units.beginRow(3); // the row's first step fails before it writes
            QCOMPARE(units.abandon(), 3);
        }
        QCOMPARE(target.committed(), (QStringList{"A"}));
        {
            RowUnits units(*target.db, policy, RowShape::SeveralUnits);
            writeRow(units, 2, [&] { target.insert(QStringLiteral("B")); });
            units.beginRow(3);
            units.run([&] { target.insert(QStringLiteral("C")); }, UnitSize::OneStatement);
            // half of row 3 is written: it goes, with what it shares a transaction with
            const int firstNotKept = units.abandon();
            QCOMPARE(firstNotKept, policy == CommitPolicy::Batches ? 2 : 3);
            QCOMPARE(units.kept(), policy == CommitPolicy::Batches ? 0 : 1);
        }
        const QStringList kept =
            policy == CommitPolicy::Batches ? QStringList{"A"} : QStringList{"A", "B"};
        QCOMPARE(target.committed(), kept);
    }

    // A rehearsal counts what it would have kept and leaves the database as it was.
    void rehearsalLeavesNothing_data() { addServerRows(QStringLiteral("rehearsal")); }
    void rehearsalLeavesNothing() {
        QFETCH(TestServer, server);
        Target target(server);
        RowUnits units(*target.db, CommitPolicy::Never, RowShape::OneStatement);
        writeRow(units, 2, [&] { target.insert(QStringLiteral("A")); });
        writeRow(units, 3, [&] { target.insert(QStringLiteral("A")); });
        QTest::qSleep(300);
        writeRow(units, 4, [&] { target.insert(QStringLiteral("B")); });
        units.finish();
        QCOMPARE(units.written(), 2);
        QCOMPARE(units.kept(), 0);
        QCOMPARE(target.committed(), QStringList());
    }

    // The connection goes away between two rows: the next row raises the fault that ends the
    // run, naming what is not in the database; nothing counted before is lost.
    void lostConnection_data() { addPolicyRows(); }
    void lostConnection() {
        QFETCH(TestServer, server);
        QFETCH(CommitPolicy, policy);
        Target target(server);
        {
            RowUnits units(*target.db, policy, RowShape::OneStatement);
            writeRow(units, 2, [&] { target.insert(QStringLiteral("A")); });
            units.finish();
            loseConnection(target);
            try {
                writeRow(units, 3, [&] { target.insert(QStringLiteral("B")); });
                units.finish();
                QFAIL("a lost connection must end the run");
            } catch (const RunFault& fault) {
                QCOMPARE(fault.kind(), FaultKind::ConnectionLost);
                QCOMPARE(fault.firstNotKept(), 3);
            }
            QCOMPARE(units.kept(), 1);
        }
        target.db->open();
        target.insert(QStringLiteral("E"));
        QCOMPARE(target.committed(), (QStringList{"A", "E"}));
    }
};

QTEST_GUILESS_MAIN(TestRowUnits)
#include "tst_rowunits.moc"
