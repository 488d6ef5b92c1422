/*
 * Checks how the ODBC connection string for SQL Server is put together, and what a failed
 * connection reports. The string tests compare odbcConnectionString with exact text for each data
 * row, so the order of the attributes counts too. The two connection tests go through
 * openThroughFreeTds to a local port, one closed and one that does not answer, and look for the
 * driver's own message in the error. Both also require that the password stays out of that text.
 */
#include "Error.h"
#include "TestDatabases.h"
#include "db/Database.h"
#include "db/SqlServer.h"

#include <QTest>

using namespace garvina;
using namespace garvina::test;

namespace {

// Sent with each connection attempt, and distinctive enough that finding it in an error text means
// the password leaked into it.
const QString secret = QStringLiteral("Gizli-Parola-7");

// Gives back the text of the error from opening master on the server; default settings apply
// unless a test passes its own.
QString openThroughFreeTds(const QString& server, const EngineSettings& settings = {}) {
    return openError(server, QStringLiteral("master"), QStringLiteral("sa"), secret, settings);
}

} // namespace

class TestSqlServer : public QObject {
    Q_OBJECT

private slots:
    // clang-format off
    void connectionString_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("expected");
        // The end shared by the rows that vary only the server or the driver; rows with other
        // credentials spell out the whole string.
        const QString tail = QStringLiteral(";DATABASE={master};UID={sa};PWD={pw};"
                                            "TDS_Version={7.4};ClientCharset={UTF-8};");
        QTest::newRow("host") << "db01" << "master" << "sa" << "pw" << ""
                              << "DRIVER={FreeTDS};SERVER={db01}" + tail;
        QTest::newRow("dot is this machine") << "." << "master" << "sa" << "pw" << ""
                                             << "DRIVER={FreeTDS};SERVER={localhost}" + tail;
        // Written in capitals here and in small letters in the port row below, so the name is
        // matched without regard to case.
        QTest::newRow("(local) is this machine") << "(LOCAL)" << "master" << "sa" << "pw" << ""
                                                 << "DRIVER={FreeTDS};SERVER={localhost}" + tail;
        QTest::newRow("instance") << "db01\\SQLEXPRESS" << "master" << "sa" << "pw" << ""
                                  << "DRIVER={FreeTDS};SERVER={db01\\SQLEXPRESS}" + tail;
        QTest::newRow("instance on this machine") << ".\\SQLEXPRESS" << "master" << "sa" << "pw" << ""
                                                  << "DRIVER={FreeTDS};SERVER={localhost\\SQLEXPRESS}" + tail;
        QTest::newRow("port") << "10.0.0.5,1444" << "master" << "sa" << "pw" << ""
                              << "DRIVER={FreeTDS};SERVER={10.0.0.5,1444}" + tail;
        QTest::newRow("port on this machine") << "(local),1433" << "master" << "sa" << "pw" << ""
                                              << "DRIVER={FreeTDS};SERVER={localhost,1433}" + tail;
        // Only a lone dot before the instance or port stands for this machine; the dot in db.local
        // must survive.
        QTest::newRow("a dot inside a name") << "db.local" << "master" << "sa" << "pw" << ""
                                             << "DRIVER={FreeTDS};SERVER={db.local}" + tail;
        QTest::newRow("driver of the settings")
            << "db01" << "master" << "sa" << "pw" << "ODBC Driver 18 for SQL Server"
            << "DRIVER={ODBC Driver 18 for SQL Server};SERVER={db01}" + tail;
        QTest::newRow("empty user and password")
            << "db01" << "FIRMA" << "" << "" << ""
            << "DRIVER={FreeTDS};SERVER={db01};DATABASE={FIRMA};UID={};PWD={};"
               "TDS_Version={7.4};ClientCharset={UTF-8};";
        // Each value is wrapped in braces and a closing brace inside it is doubled, while an
        // opening brace stays single. The server db01};UID={x thus becomes {db01}};UID={x}, which
        // a driver reads as one value and not as a second UID.
        QTest::newRow("attributes inside values stay values")
            << "db01};UID={x" << "a;PWD=b" << "sa}};DSN={y" << "p}w;DRIVER={z}" << ""
            << "DRIVER={FreeTDS};SERVER={db01}};UID={x};DATABASE={a;PWD=b};UID={sa}}}};DSN={y};"
               "PWD={p}}w;DRIVER={z}}};TDS_Version={7.4};ClientCharset={UTF-8};";
        QTest::newRow("Turkish letters and blanks kept")
            << " db01 " << "ŞİRKET A.Ş." << "kullanıcı" << " şifre " << ""
            << "DRIVER={FreeTDS};SERVER={ db01 };DATABASE={ŞİRKET A.Ş.};UID={kullanıcı};"
               "PWD={ şifre };TDS_Version={7.4};ClientCharset={UTF-8};";
    }
    // clang-format on
    void connectionString() {
        QFETCH(QString, server);
        QFETCH(QString, database);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, driver);
        QFETCH(QString, expected);
        EngineSettings settings;
        // An empty driver column leaves the default of EngineSettings in place, which the expected
        // strings show to be FreeTDS.
        if (!driver.isEmpty())
            settings.odbcDriver = driver;
        QCOMPARE(odbcConnectionString(server, database, user, password, settings), expected);
    }

    void closedPortFailsAtOnce() {
        const QString error =
            openThroughFreeTds(QStringLiteral("127.0.0.1,%1").arg(closedLocalPort()));
        QVERIFY2(
            error.contains(QLatin1StringView("Adaptive Server is unavailable or does not exist")),
            qPrintable(error));
        QVERIFY(!error.contains(secret));
    }

    void silentServerFailsAfterLoginTimeout() {
        const LocalSocket silent(true);
        EngineSettings settings;
        // Two seconds keep the test short; the server never completes the login, so the wait ends
        // by this limit.
        settings.loginTimeoutSeconds = 2;
        const QString error =
            openThroughFreeTds(QStringLiteral("127.0.0.1,%1").arg(silent.port()), settings);
        QVERIFY2(error.contains(QLatin1StringView("Timeout expired")), qPrintable(error));
        QVERIFY(!error.contains(secret));
    }
};

QTEST_GUILESS_MAIN(TestSqlServer)
#include "tst_sqlserver.moc"
