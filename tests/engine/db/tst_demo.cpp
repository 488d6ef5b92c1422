/*
 * Runs the demo script into a temporary folder and checks what it leaves there through ordinary
 * database connections. The server address is read from the garvina.ini in that folder, so the
 * settings file and the databases are tested together. A row is then added and the script is run
 * again into the same folder, where the row must survive.
 */
#include "TestDatabases.h"

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace garvina;
using namespace garvina::test;

namespace {

// Runs scripts/make-demo.sh into folder; true when it succeeded.
bool makeDemo(const QString& folder) {
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    script.start(QStringLiteral("sh"), {QStringLiteral(GARVINA_SOURCE_DIR "/scripts/make-demo.sh"),
                                        QStringLiteral("bin"), folder});
    // A script still running after 60 seconds counts as failed. The exit status is looked at
    // before the exit code because the code means nothing after a crash.
    return script.waitForFinished(60000) && script.exitStatus() == QProcess::NormalExit &&
           script.exitCode() == 0;
}

} // namespace

class TestDemo : public QObject {
    Q_OBJECT

private slots:
    void demoOpensAndKeepsImportedData() {
        const QTemporaryDir folder;
        QVERIFY(makeDemo(folder.path()));
        const QSettings ini(folder.filePath(QStringLiteral("garvina.ini")), QSettings::IniFormat);
        const TestServer demo{QStringLiteral("sqlite"),
                              ini.value(QStringLiteral("SERVER/ServerAdi")).toString(),
                              QStringLiteral("GARVINA"), QString()};
        QCOMPARE(demo.server, QStringLiteral("sqlite:") + folder.path());

        QCOMPARE(openDatabase(demo, QStringLiteral("master"))->databaseNames(),
                 QStringList{QStringLiteral("GARVINA_DEMO")});
        {
            const auto db = openDatabase(demo, QStringLiteral("GARVINA_DEMO"));
            QCOMPARE(selectValue(*db, QStringLiteral("SELECT YENINO FROM NEWSTOK")).toInt(), 1000);
            // Counts the rows of each code and takes the largest count: 2 means that some code
            // occurs twice and none three times.
            QCOMPARE(selectValue(
                         *db, QStringLiteral("SELECT MAX(n) FROM (SELECT COUNT(*) AS n FROM STOK "
                                             "GROUP BY STOK_KOD_NO) AS codes"))
                         .toInt(),
                     2);
            // The marker for the second run. The block ends here so that this connection is closed
            // before the script touches the folder again. The count of 1 at the end shows both
            // that the row was kept and that the demo brings no CARI rows of its own.
            execScript(*db, QStringLiteral("INSERT INTO CARI(CARI_KOD) VALUES('AKTARILDI')"));
        }
        QVERIFY(makeDemo(folder.path()));
        const auto again = openDatabase(demo, QStringLiteral("GARVINA_DEMO"));
        QCOMPARE(selectValue(*again, QStringLiteral("SELECT COUNT(*) FROM CARI")).toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(TestDemo)
#include "tst_demo.moc"
