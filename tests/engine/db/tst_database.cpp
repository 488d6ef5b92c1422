#include "Error.h"
#include "TestDatabases.h"
#include "db/Database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace garvina;
using namespace garvina::test;

Q_DECLARE_METATYPE(garvina::Engine)

namespace {

void addFailureColumns() {
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message"); // a part of the error's text
}

} // namespace

class TestDatabase : public QObject {
    Q_OBJECT

private slots:
    void engineForServer_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<Engine>("engine");
        QTest::newRow("sqlite folder") << "sqlite:/var/garvina" << Engine::Sqlite;
        QTest::newRow("sqlite any case") << "SQLite:demo" << Engine::Sqlite;
        QTest::newRow("postgresql") << "postgresql://db.local:5433" << Engine::Postgres;
        QTest::newRow("dot") << "." << Engine::SqlServer;
        QTest::newRow("(local)") << "(local)" << Engine::SqlServer;
        QTest::newRow("instance") << "srv\\SQLEXPRESS" << Engine::SqlServer;
        QTest::newRow("port") << "srv,1433" << Engine::SqlServer;
        QTest::newRow("a host called sqlite") << "sqlite" << Engine::SqlServer;
        QTest::newRow("postgres:// is no engine") << "postgres://db" << Engine::SqlServer;
    }
    void engineForServer() {
        QFETCH(QString, server);
        QFETCH(Engine, engine);
        QCOMPARE(engineFor(server), engine);
    }

    void openAndClose_data() { addServerRows(QStringLiteral("company database")); }
    void openAndClose() {
        QFETCH(TestServer, server);
        const QString name = createCompanyDatabase(server, QStringLiteral("open"));
        Database db(QStringLiteral("DBHEDEF"));
        db.close(); // also when never opened
        db.setLogin({server.server, name, server.user, server.password});
        db.open();
        QVERIFY(db.isOpen());
        QCOMPARE(db.engine(), engineFor(server.server));
        if (db.engine() == Engine::Sqlite)
            QCOMPARE(selectValue(db, QStringLiteral("PRAGMA journal_mode")).toString(),
                     QStringLiteral("wal"));
        db.open(); // an open connection opens anew
        QVERIFY(db.isOpen());
        db.close();
        QVERIFY(!db.isOpen());
        db.close();
    }

    // clang-format off
    void connectionFailures_data() {
        addFailureColumns();
        const TestServer sqlite = testServers().first();
        const QString bulunamadi = QStringLiteral("Veritabanı bulunamadı");
        const QString gecersiz = QStringLiteral("Geçersiz veritabanı adı");
        QTest::newRow("sqlite: unknown database") << sqlite.server << "yok" << "" << "" << bulunamadi;
        QTest::newRow("sqlite: missing folder")
            << "sqlite:/nonexistent/garvina" << "master" << "" << "" << "Veritabanı klasörü bulunamadı";
        QTest::newRow("sqlite: slash") << sqlite.server << "a/b" << "" << "" << gecersiz;
        QTest::newRow("sqlite: backslash") << sqlite.server << "a\\b" << "" << "" << gecersiz;
        QTest::newRow("sqlite: up") << sqlite.server << "../up" << "" << "" << gecersiz;
        QTest::newRow("sqlite: dots only") << sqlite.server << ".." << "" << "" << gecersiz;
        QTest::newRow("sqlite: control character") << sqlite.server << "a\nb" << "" << "" << gecersiz;
        QTest::newRow("postgresql: no host") << "postgresql://" << "master" << "u" << "Gizli-Parola-7"
                                             << "Geçersiz sunucu adı";
        QTest::newRow("postgresql: a password typed into the server") << "postgresql://kimse:Gizli-Parola-7@db.local" << "master" << "u" << "Gizli-Parola-7"
                                                                       << "Geçersiz sunucu adı";
        QTest::newRow("postgresql: a name PostgreSQL would cut") << "postgresql://db.local" << QString(32, u'ş') << "u" << ""
                                                                 << "çok uzun";
        QTest::newRow("postgresql: refused port")
            << QStringLiteral("postgresql://127.0.0.1:%1").arg(closedLocalPort()) << "master"
            << "garvina" << "parola"
            << "Connection refused (Sunucu o makinede çalışıyor ve TCP/IP bağlantılarını kabul ediyor mu?)";
        for (const TestServer& server : testServers()) {
            if (server.engineName != QLatin1StringView("postgresql"))
                continue;
            QTest::newRow("postgresql: wrong password")
                << server.server << "master" << server.user << "Yanlış-Şifre-42"
                << "password authentication failed";
            QTest::newRow("postgresql: unknown user")
                << server.server << "master" << "kimse" << server.password
                << "password authentication failed";
            QTest::newRow("postgresql: unknown database")
                << server.server << "yok_boyle_bir_firma" << server.user << server.password
                << "does not exist";
        }
    }
    // clang-format on
    void connectionFailures() {
        QFETCH(QString, server);
        QFETCH(QString, database);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, message);
        const QString error = openError(server, database, user, password);
        QVERIFY2(error.contains(message), qPrintable(error));
        if (!password.isEmpty())
            QVERIFY2(!error.contains(password), "the password must never be shown");
    }

    void sqliteUnknownDatabaseCreatesNoFile() {
        const QTemporaryDir folder;
        openError(QStringLiteral("sqlite:") + folder.path(), QStringLiteral("Yeni"), {}, {});
        QVERIFY(QDir(folder.path()).entryList(QDir::Files).isEmpty());
    }

    void databaseNames_data() { addServerRows(QStringLiteral("listing")); }
    void databaseNames() {
        QFETCH(TestServer, server);
        const QString tag = QString::number(QCoreApplication::applicationPid());
        const QStringList listed = {QStringLiteral("alfa_") + tag, QStringLiteral("Beta_") + tag,
                                    QStringLiteral("çarşı_") + tag};
        const QStringList left = {QStringLiteral("FIRMA01_") + tag,
                                  QStringLiteral("firma_x_") + tag,
                                  QStringLiteral("Firma2_") + tag};
        const QStringList system = {QStringLiteral("master"), QStringLiteral("tempdb"),
                                    QStringLiteral("model"), QStringLiteral("msdb")};
        for (const QString& name : listed + left)
            createEmptyDatabase(server, name);
        for (const QString& name : system) {
            try {
                createEmptyDatabase(server, name);
            } catch (const DatabaseError&) { // already there from an earlier run
            }
        }
        if (server.engineName == QLatin1StringView("sqlite"))
            QFile(server.server.mid(7) + QStringLiteral("/notes_") + tag + QStringLiteral(".txt"))
                .open(QIODevice::WriteOnly);

        const auto db = openDatabase(server, QStringLiteral("master"), QStringLiteral("dbList"));
        const QStringList names = db->databaseNames();
        for (const QString& name : listed)
            QVERIFY2(names.contains(name), qPrintable(name));
        for (const QString& name : names) {
            QVERIFY2(!name.startsWith(QLatin1StringView("firma"), Qt::CaseInsensitive),
                     qPrintable(name));
            QVERIFY2(!system.contains(name, Qt::CaseInsensitive), qPrintable(name));
            QVERIFY2(name != QLatin1StringView("postgres") &&
                         !name.startsWith(QLatin1StringView("template")),
                     qPrintable(name));
            QVERIFY2(!name.startsWith(QLatin1StringView("notes_")), qPrintable(name));
        }
        for (qsizetype i = 1; i < names.size(); ++i)
            QVERIFY2(names[i - 1].compare(names[i], Qt::CaseInsensitive) <= 0,
                     qPrintable(names[i - 1] + QStringLiteral(" > ") + names[i]));
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
