/*
 * Drives listCompanyDatabases and transferWorkbook against the servers that addServerRows
 * supplies, and checks that no connection stays behind after success, a declined question or a
 * thrown error. The transfer tests build a Fixture per row, with an empty table and a small
 * workbook, and pass its services, login and target on. Whether a connection is gone is read from
 * Qt's global connection list, not from the Database object.
 */
#include "ImportHarness.h"

#include "Error.h"
#include "run/Transfer.h"

#include <QSqlDatabase>
#include <QTest>

using namespace garvina;
using namespace garvina::test;

namespace {

// Column 1 is both the key column and the source of the failure key, so a rejected row is reported
// by its code. The column's "Kod" has to match the :Kod placeholder in the statement.
ImportKind codesKind() {
    ImportKind kind;
    kind.keyColumn = 1;
    kind.listHeader = QStringLiteral("Aktarılamayan Kayıtların KOD ları :");
    kind.statements = {
        {QStringLiteral("qryKod"), QStringLiteral("INSERT INTO KODLAR(KOD) VALUES(:Kod)")}};
    kind.statementStep = {QStringLiteral("qryKod")};
    kind.columns = {{1, "Kod", 5, Conversion::Text, "Kod", Presence::Mandatory, {}}};
    kind.failureKey = [](const Row& row) { return row.shown(1); };
    return kind;
}

// The '#' ends the name, so "hedef2#1" would not count for "hedef". The prefix must follow the way
// Database names its connections, or the negative checks would pass without proving anything.
bool registered(const Database& database) {
    const QStringList names = QSqlDatabase::connectionNames();
    return std::any_of(names.begin(), names.end(), [&](const QString& name) {
        return name.startsWith(database.name() + u'#');
    });
}

// Members are destroyed in reverse order, so target goes before the harness whose server it was
// opened on.
struct Fixture {
    explicit Fixture(const TestServer& server) : harness(server) {
        // The primary key is what makes the workbook's second A1 fail.
        harness.exec(QStringLiteral("CREATE TABLE KODLAR(KOD VARCHAR(5) PRIMARY KEY)"));
        workbook = harness.workbook({{"Kod"}, {"A1"}, {"A2"}, {"A1"}});
        login = harness.database().login();
    }
    RunServices services() {
        return {harness.regional, harness.progress, harness.result, harness.cursor};
    }
    int stored() { return harness.value(QStringLiteral("SELECT COUNT(*) FROM KODLAR")).toInt(); }

    ImportHarness harness;
    QString workbook;
    Login login;
    Database target{QStringLiteral("hedef")};
};

} // namespace

class TestTransfer : public QObject {
    Q_OBJECT

private slots:
    void listingClosesItsConnection_data() { addServerRows("listing"); }
    void listingClosesItsConnection() {
        QFETCH(TestServer, server);
        const QString name = createCompanyDatabase(server, "listed");
        Database dbList(QStringLiteral("dbList"));
        const QStringList names =
            listCompanyDatabases(dbList, {server.server, {}, server.user, server.password});
        QVERIFY(names.contains(name));
        QVERIFY(!registered(dbList));

        Login wrong{server.server + QStringLiteral("/yok"), {}, server.user, server.password};
        // SQLite checks no password, so its row fails through the changed server path and the
        // other engines through a wrong password.
        if (server.engineName != u"sqlite")
            wrong = {server.server, {}, server.user, QStringLiteral("yanlış")};
        QVERIFY_THROWS_EXCEPTION(ConnectionError, listCompanyDatabases(dbList, wrong));
        QVERIFY(!registered(dbList));
    }

    // The target is open from before the question until the run has ended, whichever way.
    void transferOpensAsksRunsAndCloses_data() { addServerRows("transfer"); }
    void transferOpensAsksRunsAndCloses() {
        QFETCH(TestServer, server);
        Fixture f(server);
        RunServices services = f.services();
        // Starts false so that a question that is never asked fails the check too.
        bool openWhenAsked = false;
        const auto declined =
            transferWorkbook(f.target, f.login, codesKind(), f.workbook, services, [&] {
                openWhenAsked = f.target.isOpen();
                return false;
            });
        QVERIFY(!declined);
        QVERIFY(openWhenAsked);
        QVERIFY(!registered(f.target));
        QCOMPARE(f.stored(), 0);

        // Reuses the target that the declined run closed. Of the rows A1, A2, A1 the last breaks
        // the primary key, which gives 2 transferred and 1 failed.
        const auto outcome = transferWorkbook(f.target, f.login, codesKind(), f.workbook, services,
                                              [] { return true; });
        QVERIFY(outcome);
        QCOMPARE(outcome->transferred, 2);
        QCOMPARE(outcome->failed, 1);
        QCOMPARE(f.stored(), 2);
        QVERIFY(!registered(f.target));

        QVERIFY_THROWS_EXCEPTION(WorkbookError,
                                 transferWorkbook(f.target, f.login, codesKind(),
                                                  f.workbook + QStringLiteral(".yok"), services));
        QVERIFY(!registered(f.target));
    }

    void aTargetThatCannotOpenIsNeverAskedAbout_data() { addServerRows("transfer"); }
    void aTargetThatCannotOpenIsNeverAskedAbout() {
        QFETCH(TestServer, server);
        Fixture f(server);
        RunServices services = f.services();
        Login login = f.login;
        login.database = QStringLiteral("yok_boyle_firma");
        // Set only inside the question, so it stays false when the open fails first.
        bool asked = false;
        QVERIFY_THROWS_EXCEPTION(ConnectionError,
                                 transferWorkbook(f.target, login, codesKind(), f.workbook,
                                                  services, [&] { return asked = true; }));
        QVERIFY(!asked);
        QVERIFY(!registered(f.target));
    }
};

QTEST_GUILESS_MAIN(TestTransfer)
#include "tst_transfer.moc"
