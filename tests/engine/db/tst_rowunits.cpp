#include "Error.h"
#include "TestDatabases.h"
#include "db/Query.h"
#include "db/RowUnits.h"

#include <QTest>

#include <stdexcept>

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

class TestRowUnits : public QObject {
    Q_OBJECT

private slots:
    void refusedUnitTakesNoOther_data() { addServerRows(QStringLiteral("three units")); }
    void refusedUnitTakesNoOther() {
        QFETCH(TestServer, server);
        Target target(server);
        RowUnits units(*target.db);
        units.run([&] { target.insert(QStringLiteral("A")); }, UnitSize::OneStatement);
        QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                 units.run(
                                     [&] {
                                         target.insert(QStringLiteral("B"));
                                         target.insert(QStringLiteral("A")); // refused: A is there
                                     },
                                     UnitSize::SeveralStatements));
        units.run([&] { target.insert(QStringLiteral("C")); }, UnitSize::OneStatement);
        units.commit();
        QCOMPARE(target.committed(), (QStringList{"A", "C"}));
        // Nothing is left waiting in a transaction: a plain statement is seen at once.
        target.insert(QStringLiteral("D"));
        QCOMPARE(target.committed(), (QStringList{"A", "C", "D"}));
    }

    void unwindingCommits_data() { addServerRows(QStringLiteral("error after two units")); }
    void unwindingCommits() {
        QFETCH(TestServer, server);
        Target target(server);
        try {
            RowUnits units(*target.db);
            units.run([&] { target.insert(QStringLiteral("A")); }, UnitSize::OneStatement);
            units.run(
                [&] {
                    target.insert(QStringLiteral("B"));
                    throw std::runtime_error("unit ended by an error of another kind");
                },
                UnitSize::SeveralStatements);
            QFAIL("the error must pass through the unit");
        } catch (const std::runtime_error&) {
        }
        QCOMPARE(target.committed(), (QStringList{"A"}));
    }

    void committedWhileRunning_data() { addServerRows(QStringLiteral("a long run")); }
    void committedWhileRunning() {
        QFETCH(TestServer, server);
        Target target(server);
        RowUnits units(*target.db);
        units.run([&] { target.insert(QStringLiteral("A")); }, UnitSize::OneStatement);
        QTest::qSleep(300);
        units.run([&] { target.insert(QStringLiteral("B")); }, UnitSize::OneStatement);
        QCOMPARE(target.committed(), (QStringList{"A", "B"}));
    }

    void lostConnection_data() { addServerRows(QStringLiteral("mid-run")); }
    void lostConnection() {
        QFETCH(TestServer, server);
        Target target(server);
        {
            RowUnits units(*target.db);
            units.run([&] { target.insert(QStringLiteral("A")); }, UnitSize::OneStatement);
            units.commit();
            loseConnection(target);
            QVERIFY_THROWS_EXCEPTION(
                DatabaseError,
                units.run([&] { target.insert(QStringLiteral("B")); }, UnitSize::OneStatement));
            QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                     units.run([&] { target.insert(QStringLiteral("C")); },
                                               UnitSize::SeveralStatements));
            QVERIFY_THROWS_EXCEPTION(DatabaseError, target.insert(QStringLiteral("D")));
        }
        target.db->open();
        target.insert(QStringLiteral("E"));
        QCOMPARE(target.committed(), (QStringList{"A", "E"}));
    }
};

QTEST_GUILESS_MAIN(TestRowUnits)
#include "tst_rowunits.moc"
