/*
 * Checks how the settings file is read and where it is looked for. Most cases write a small INI
 * text into a temporary directory, pass its path to readSettings and compare one field of the
 * result, with the defaults expected where the file or key is absent. The lookup test works
 * through environment variables instead, and its steps build on each other.
 */
#include "Settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace garvina;

class TestSettings : public QObject {
    Q_OBJECT

private slots:
    void serverName_data() {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::addColumn<QString>("server");
        QTest::newRow("no file") << QByteArray() << ".";
        QTest::newRow("no section") << QByteArray("[DIGER]\nServerAdi=x\n") << ".";
        QTest::newRow("no key") << QByteArray("[SERVER]\nBaska=x\n") << ".";
        QTest::newRow("a value") << QByteArray("[SERVER]\nServerAdi=SUNUCU1\n") << "SUNUCU1";
        QTest::newRow("empty value") << QByteArray("[SERVER]\nServerAdi=\n") << "";
        // The comma is part of the value, which must not be split into a list.
        QTest::newRow("host and port stay one text")
            << QByteArray("[SERVER]\nServerAdi=host,1433\n") << "host,1433";
        // Covers Windows line ends, blanks around the equals sign and at the end of the value, and
        // a single backslash that is kept as it is.
        QTest::newRow("instance") << QByteArray("[SERVER]\r\nServerAdi = SUNUCU\\SQLEXPRESS \r\n")
                                  << "SUNUCU\\SQLEXPRESS";
        QTest::newRow("any case") << QByteArray("[server]\nserveradi=kucuk\n") << "kucuk";
        QTest::newRow("first one wins")
            << QByteArray("[SERVER]\nServerAdi=bir\nServerAdi=iki\n") << "bir";
        QTest::newRow("quotes dropped") << QByteArray("[SERVER]\nServerAdi=\"a b\"\n") << "a b";
        QTest::newRow("comment") << QByteArray("[SERVER]\n;ServerAdi=x\n") << ".";
        QTest::newRow("byte-order mark")
            << QByteArray("\xEF\xBB\xBF[SERVER]\nServerAdi=bom\n") << "bom";
        // The byte DE followed by a letter is not valid UTF-8, and stands for Ş in the Turkish
        // 8-bit code pages. The literal is split because the E of ENOL would otherwise be read as
        // another hex digit.
        QTest::newRow("Turkish 8-bit") << QByteArray("[SERVER]\nServerAdi=\xDE"
                                                     "ENOL\n")
                                       << "ŞENOL";
        QTest::newRow("escapes stay") << QByteArray("[SERVER]\nServerAdi=a\\tb%41\n") << "a\\tb%41";
    }
    void serverName() {
        QFETCH(QByteArray, content);
        QFETCH(QString, server);
        QTemporaryDir dir;
        const QString path = dir.filePath("garvina.ini");
        // Empty content leaves the path without a file, which is what the "no file" row needs.
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        QCOMPARE(readSettings(path).serverAdi, server);
    }

    void engineSettings() {
        QTemporaryDir dir;
        const QString path = dir.filePath("garvina.ini");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[SERVER]\nOdbcSurucu=ODBC Driver 18 for SQL Server\nBaglantiZamanAsimi=5\n");
        // Closing writes out the buffered text before readSettings opens the same path.
        file.close();
        const Settings settings = readSettings(path);
        QCOMPARE(settings.engine.odbcDriver, QStringLiteral("ODBC Driver 18 for SQL Server"));
        QCOMPARE(settings.engine.loginTimeoutSeconds, 5);
        QCOMPARE(readSettings(dir.filePath("yok.ini")).engine.loginTimeoutSeconds, 15);
    }

    void whereTheFileIs() {
        QTemporaryDir dir;
        // The variable wins even though nothing exists at that path. It must be unset again before
        // the other places can be tested.
        qputenv("GARVINA_INI", "/somewhere/garvina.ini");
        QCOMPARE(settingsFilePath(), QStringLiteral("/somewhere/garvina.ini"));
        qunsetenv("GARVINA_INI");
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
        // The configuration directory is still empty here, so the system-wide path is returned.
        // Creating an empty garvina.ini there is enough to change the answer below.
        QCOMPARE(settingsFilePath(), QStringLiteral("/etc/garvina.ini"));
        QFile file(dir.filePath("garvina.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QCOMPARE(settingsFilePath(), dir.filePath("garvina.ini"));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
