// A PostgreSQL server that goes away in the middle of an import: what was written stays
// written, every later row is listed as failed, and the program ends, saying rows failed.
#include "TestDatabases.h"
#include "XlsFixture.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace garvina;
using namespace garvina::test;

namespace {

// Far more rows than the 500 the test waits for, so that plenty are still unwritten when the
// server is halted.
constexpr int dataRows = 20000;

// True only when the script ends by itself within 120 seconds with exit code 0. The exit status is
// checked as well as the code, because a crashed process has no meaningful exit code.
bool serverScript(const QString& action, const QString& dir) {
    QProcess script;
    script.start(QStringLiteral(GARVINA_SOURCE_DIR "/scripts/pg-test-server.sh"), {action, dir});
    return script.waitForFinished(120000) && script.exitStatus() == QProcess::NormalExit &&
           script.exitCode() == 0;
}

// The code in row i is F followed by i, so a position in the sheet can be read from a code. The
// checks on the failure list below depend on this.
Rows labourRows() {
    Rows rows = {{"İşçilik Kod", "Marka Kod", "Model Kod", "Açıklama", "Birim Fiyat", "Süre"}};
    for (int i = 1; i <= dataRows; ++i)
        rows.append({QStringLiteral("F%1").arg(i), "GRV", "M1", "işçilik", 100, 1});
    return rows;
}

} // namespace

class TestServerFault : public QObject {
    Q_OBJECT

private slots:
    void serverHaltedDuringARun() {
        QTemporaryDir serverDir;
        QVERIFY(serverScript("start", serverDir.path()));
        // Declared after serverDir, so it runs before the directory is removed, and it also runs
        // when a failed QVERIFY returns early.
        const auto cleanup = qScopeGuard([&] { serverScript("stop", serverDir.path()); });
        const auto server = postgresServer(serverDir.filePath("connection.env"));
        QVERIFY(server);
        const QString database = createCompanyDatabase(*server, "fault");
        {
            // the test servers trade durability for speed; a crash must not lose commits here
            auto admin = openDatabase(*server, database, "admin");
            // PostgreSQL applies a database setting only to sessions opened afterwards, so this
            // has to come before the program starts. Without it a commit could be reported and
            // still be missing after the halt, and the last comparison would fail.
            execScript(*admin, "ALTER DATABASE " + database + " SET synchronous_commit TO on");
        }
        QTemporaryDir dir;
        const QString book = writeWorkbook(labourRows(), dir.path());

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("GARVINA_INI", "/dev/null");
        env.insert("GARVINA_PASSWORD", server->password);
        program.setProcessEnvironment(env);
        program.start(qEnvironmentVariable("GARVINA_BINARY_DIR") + "/bin/garvina-aktar",
                      {"--server", server->server, "--user", server->user, "--database", database,
                       "--kind", "iscilik", book});
        QVERIFY(program.waitForStarted());

        auto watcher = openDatabase(*server, database, "watcher");
        // A separate connection sees only committed rows, so 500 here means the import is under
        // way and has lasting results.
        while (selectValue(*watcher, "SELECT COUNT(*) FROM FRT").toInt() < 500) {
            QVERIFY2(program.state() == QProcess::Running,
                     "the run ended before the server went away");
            QThread::msleep(10);
        }
        watcher.reset();
        QVERIFY(serverScript("halt", serverDir.path()));

        QVERIFY2(program.waitForFinished(120000), "the run hung after the server went away");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        const QStringList out =
            QString::fromUtf8(program.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        // The heading, at least one failure and the count: with fewer lines, failures.first()
        // below would have nothing to return.
        QVERIFY(out.size() >= 3);
        const QRegularExpressionMatch count =
            QRegularExpression("^Başarıyla Aktarılan Kayıt Sayısı : (\\d+)$").match(out.last());
        QVERIFY2(count.hasMatch(), qPrintable(out.last()));
        const int transferred = count.captured(1).toInt();
        // Drops the heading and the closing count. If 700 rows were written, the remaining 19,300
        // lines run from "1-->GRV--F701" to "19300-->GRV--F20000": failures are numbered from 1,
        // not by sheet row.
        const QStringList failures = out.mid(1, out.size() - 2);
        QCOMPARE(transferred + failures.size(), dataRows);
        QCOMPARE(failures.first(), QStringLiteral("1-->GRV--F%1").arg(transferred + 1));
        QCOMPARE(failures.last(),
                 QStringLiteral("%1-->GRV--F%2").arg(failures.size()).arg(dataRows));

        QVERIFY(serverScript("resume", serverDir.path()));
        auto after = openDatabase(*server, database, "after");
        // The reported count has to match what the restarted server holds, so no row is counted
        // without being stored, or stored and listed as failed.
        QCOMPARE(selectValue(*after, "SELECT COUNT(*) FROM FRT").toInt(), transferred);
    }
};

QTEST_GUILESS_MAIN(TestServerFault)
#include "tst_serverfault.moc"
