/*
 * Starts the built garvina-aktar program as a child process and judges it from outside: by its
 * exit status, its two output streams and the rows left in the database. A typical test creates a
 * company database, writes a workbook into a temporary folder, runs the program on both, then
 * opens the database again to compare. The check of wantsCommandLine is the exception: it calls
 * the function in this process. The exit statuses expected are 0 for a run that wrote its rows, 1
 * when some rows failed, 2 when the run could not start and 64 for bad arguments. Server, password
 * and locale reach the program through arguments and environment variables, so a test has to set
 * what it depends on.
 */
#include "CommandLine.h"
#include "TestDatabases.h"
#include "XlsFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace garvina;
using namespace garvina::test;

namespace {

// What one run left behind. A status of -1 stands for a program that crashed, which no test here
// expects, so a crash cannot pass for an ordinary exit.
struct Result {
    int status = -1;
    QString out;
    QString err;
};

// Runs the program as a script would: no settings file, the password in the environment.
Result runProgram(const QStringList& arguments, const QString& password = {},
                  const QString& lang = QStringLiteral("tr_TR.UTF-8"),
                  const QProcessEnvironment& extra = {}) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("GARVINA_INI"), QStringLiteral("/dev/null"));
    env.insert(QStringLiteral("LANG"), lang);
    // LC_ALL takes precedence over LANG, so a value inherited from the machine running the tests
    // would defeat the lang argument.
    env.remove(QStringLiteral("LC_ALL"));
    env.insert(QStringLiteral("GARVINA_PASSWORD"), password);
    // Goes in last, so a variable in extra replaces one of the same name set above.
    env.insert(extra);
    process.setProcessEnvironment(env);
    // GARVINA_BINARY_DIR must be set when the tests run; without it the path would begin at /bin.
    process.start(qEnvironmentVariable("GARVINA_BINARY_DIR") + QStringLiteral("/bin/garvina-aktar"),
                  arguments);
    if (!process.waitForFinished(60000))
        process.kill();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Header of a labour sheet; tests append their data rows with +. It takes sheet row 1, so the
// first data row is reported as "Satır 2". Data rows may be shorter than the header, as {"F1",
// "GRV", "M1"} is, and simply stop early.
const Rows labourHeader = {
    {"İşçilik Kod", "Marka Kod", "Model Kod", "Açıklama", "Birim Fiyat", "Süre"}};

// Arguments of a labour import. The workbook is a bare argument, and callers append further
// options such as --failures after it, so the program has to accept options behind the workbook's
// name.
QStringList importArguments(const TestServer& server, const QString& database,
                            const QString& book) {
    return {"--server", server.server, "--user",  server.user, "--database",
            database,   "--kind",      "iscilik", book};
}

} // namespace

// QTest runs each private slot as a test, and feeds a slot named x from the rows built in x_data.
// Tests make their own databases and temporary folders, so none relies on what another one wrote.
class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void help() {
        const Result r = runProgram({"--help"});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.contains("Kullanım:"));
        QVERIFY(r.out.contains("GARVINA_PASSWORD"));
    }

    // The window opens without arguments, or with the toolkit's own; anything else is ours.
    void commandLineOrWindow_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("commandLine");
        QTest::newRow("nothing") << QStringList() << false;
        // The value after a toolkit option belongs to it: "offscreen" must not be taken for a
        // workbook's name.
        QTest::newRow("toolkit options") << QStringList{"-platform", "offscreen"} << false;
        QTest::newRow("help") << QStringList{"--help"} << true;
        QTest::newRow("-h") << QStringList{"-h"} << true;
        QTest::newRow("a workbook alone") << QStringList{"kitap.xls"} << true;
        // Once -style and its value are set aside, --list-databases remains, and that one argument
        // is enough to choose the command line.
        QTest::newRow("toolkit and ours")
            << QStringList{"-style", "fusion", "--list-databases"} << true;
    }
    void commandLineOrWindow() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, commandLine);
        QCOMPARE(wantsCommandLine(arguments), commandLine);
    }

    // A command-line run loads none of the window's libraries, not even for its plugins; the
    // window still opens from the same command, with the toolkit's options.
    void windowLibrariesOnlyForTheWindow() {
        const TestServer server = testServers().first();
        const QString database = createCompanyDatabase(server, "cli");
        QTemporaryDir dir;
        const QString book =
            writeWorkbook(labourHeader + Rows{{"F1", "GRV", "M1", "işçilik", 100, 1}}, dir.path());
        // LD_DEBUG=libs makes the glibc loader report the libraries it searches for and
        // initialises on standard error, including those loaded later as plugins.
        QProcessEnvironment loading;
        loading.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("libs"));
        const Result r = runProgram(importArguments(server, database, book), server.password,
                                    QStringLiteral("tr_TR.UTF-8"), loading);
        QCOMPARE(r.status, 0);
        // Guards the two checks below: if the loader had printed nothing, the absence of libQt6Gui
        // and libQt6Widgets would prove nothing. Finding libQt6Sql shows that Qt libraries do
        // appear there by name.
        QVERIFY2(r.err.contains("calling init: ") && r.err.contains("libQt6Sql"),
                 "the loader's account is missing");
        QVERIFY(!r.err.contains("libQt6Gui"));
        QVERIFY(!r.err.contains("libQt6Widgets"));

        // A platform plugin that does not exist makes Qt fail with an error naming it. That
        // message shows the window's path was taken and the option handed on, without needing a
        // display.
        const Result window = runProgram({"-platform", "nosuchplatform"});
        QVERIFY2(window.err.contains("nosuchplatform"), qPrintable(window.err));
    }

    // Each row is refused for its arguments alone: no server, database or workbook is prepared for
    // any of them, so the refusal must come before the program looks for one.
    void usageErrors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("unknown option") << QStringList{"--fast"};
        QTest::newRow("unknown kind") << QStringList{"--database", "D", "--kind", "9", "a.xls"};
        QTest::newRow("unknown kind name")
            << QStringList{"--database", "D", "--kind", "musteri", "a.xls"};
        QTest::newRow("no kind") << QStringList{"--database", "D", "a.xls"};
        QTest::newRow("no database") << QStringList{"--kind", "cari", "a.xls"};
        QTest::newRow("no workbook") << QStringList{"--database", "D", "--kind", "cari"};
        QTest::newRow("a workbook alone") << QStringList{"kitap.xls"};
        QTest::newRow("two workbooks")
            << QStringList{"--database", "D", "--kind", "0", "a.xls", "b.xls"};
        QTest::newRow("option without value") << QStringList{"--database"};
        // Lenient number parsing, such as QString::toInt, reads both " 1" and "01" as 1. These two
        // rows demand that a kind be written exactly.
        QTest::newRow("a kind with a blank")
            << QStringList{"--database", "D", "--kind", " 1", "a.xls"};
        QTest::newRow("a kind with a zero")
            << QStringList{"--database", "D", "--kind", "01", "a.xls"};
        QTest::newRow("password on the command line")
            << QStringList{"--password", "gizli", "--list-databases"};
    }
    void usageErrors() {
        QFETCH(QStringList, arguments);
        const Result r = runProgram(arguments);
        // 64 is EX_USAGE of sysexits.h, which lets a script tell a mistyped command from a run
        // that could not start (2).
        QCOMPARE(r.status, 64);
        QVERIFY2(r.err.startsWith("Hata: "), qPrintable(r.err));
        // Matters for the row that passes --password: the error may name the option but must not
        // repeat its value, which could end up in a log.
        QVERIFY(!r.err.contains("gizli"));
        QCOMPARE(r.out, QString());
    }

    void listDatabases_data() { addServerRows("cli"); }
    void listDatabases() {
        QFETCH(TestServer, server);
        const QString name = createCompanyDatabase(server, "liste");
        const Result r =
            runProgram({"--server", server.server, "--user", server.user, "--list-databases"},
                       server.password);
        QCOMPARE(r.status, 0);
        // Splitting into lines makes the name match a whole line; a search in the full text would
        // also accept it as part of a longer name.
        QVERIFY(r.out.split(u'\n').contains(name));
    }

    // Standard output holds what the result window shows; standard error each row's reason,
    // and each notice with its row, in row order among the reasons; standard output, the saved
    // list and the exit status are as without the notices.
    void importReport_data() { addServerRows("cli"); }
    void importReport() {
        QFETCH(TestServer, server);
        const QString database = createCompanyDatabase(server, "cli");
        QTemporaryDir dir;
        // The sheet in row order. Row 2 goes in with two notices: its 50 character description is
        // cut to 45 and the price "abc" is left blank. Row 3 repeats the key of row 2 and fails.
        // Row 4 has a code of 17 characters where 15 are allowed and fails. Row 5 goes in. Row 6
        // begins with a formula that has no stored result, which counts as the end of the data.
        // That makes 4 rows read, 2 written and 2 failed.
        const QString book = writeWorkbook(labourHeader +
                                               Rows{
                                                   {"F1", "GRV", "M1", QString(50, u'a'), "abc"},
                                                   {"F1", "GRV", "M1", "iki", "12,5"},
                                                   {"F0123456789ABCDEF", "GRV"},
                                                   {"F2", "", "M1"},
                                                   {Cell::formula("1+1"), "GRV"},
                                               },
                                           dir.path());
        const QString failures = dir.filePath("hatalar");
        const Result r = runProgram(importArguments(server, database, book) +
                                        QStringList{"--failures", failures},
                                    server.password);
        QCOMPARE(r.status, 1);
        // The number before the arrow counts failures, not sheet rows: failure 1 is row 3 and
        // failure 2 is row 4. The sheet row is given only on standard error.
        QCOMPARE(r.out, QStringLiteral("Aktarılamayan Kayıtların MARKA KOD,İŞÇİLİK KOD ları :\n"
                                       "1-->GRV--F1\n"
                                       "2-->GRV--F0123456789ABCDEF\n"
                                       "Başarıyla Aktarılan Kayıt Sayısı : 2\n"));
        const QStringList err = r.err.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(err.size(), 6);
        QCOMPARE(err[0], QStringLiteral("Satır 2: Açıklama 50 karakter, ilk 45 karakteri yazıldı"));
        QCOMPARE(err[1], QStringLiteral("Satır 2: Birim Fiyat 'abc' bir sayı değil; boş yazıldı"));
        // The prefix "1-->GRV--F1: Satır 3: " is 22 characters long, so a size above 22 means that
        // some reason follows it. The wording of that reason is left open.
        QVERIFY2(err[2].startsWith("1-->GRV--F1: Satır 3: ") && err[2].size() > 22,
                 qPrintable(r.err));
        QCOMPARE(err[3], QStringLiteral("2-->GRV--F0123456789ABCDEF: Satır 4: İşçilik Kod 17 "
                                        "karakter; en çok 15 olabilir"));
        QVERIFY2(err[4].startsWith("Satır 6: İşçilik Kod hücresindeki formülün sonucu dosyada "
                                   "kayıtlı değil; veriler bu satırda bitmiş sayıldı"),
                 qPrintable(r.err));
        // Row 6 is not among the rows read, since the data ended there; the 4 are rows 2 to 5.
        QCOMPARE(err[5], QStringLiteral("Okunan: 4 satır; aktarılan: 2; aktarılamayan: 2"));
        // The program adds .txt to a --failures name given without an extension. The list holds
        // the same failure lines as standard output, without the reasons, and ends its lines with
        // CR LF.
        QFile saved(failures + ".txt");
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("1-->GRV--F1\r\n2-->GRV--F0123456789ABCDEF\r\n"));

        // A second run on the same database, from a second file name beside the first book. Its
        // count must be 1 although the table now holds three rows: the count is of this run, not
        // of the table. With no failed row the status drops to 0.
        const Result again =
            runProgram(importArguments(server, database,
                                       writeWorkbook(labourHeader + Rows{{"F3", "GRV", "M1"}},
                                                     dir.path(), "ikinci.xls")),
                       server.password);
        QCOMPARE(again.status, 0);
        QVERIFY(again.out.endsWith("Başarıyla Aktarılan Kayıt Sayısı : 1\n"));
    }

    // The regional settings come from LANG.
    void regionalSettingsFromLang_data() {
        QTest::addColumn<TestServer>("server");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("price");
        // The price is a text cell, so its decimal separator has to be understood through the
        // locale: "12,5" in Turkish and "12.5" in English must both be stored as 12.5.
        for (const TestServer& server : testServers()) {
            newServerRow(server, "Turkish") << "tr_TR.UTF-8"
                                            << "12,5";
            newServerRow(server, "English") << "en_US.UTF-8"
                                            << "12.5";
        }
    }
    void regionalSettingsFromLang() {
        QFETCH(TestServer, server);
        QFETCH(QString, lang);
        QFETCH(QString, price);
        const QString database = createCompanyDatabase(server, "lang");
        QTemporaryDir dir;
        const QString book =
            writeWorkbook(labourHeader + Rows{{"F1", "GRV", "M1", "x", price}}, dir.path());
        QCOMPARE(runProgram(importArguments(server, database, book), server.password, lang).status,
                 0);
        auto db = openDatabase(server, database);
        // Status 0 would not be enough, because a price that cannot be read is written blank with
        // a notice and its row still counts as written. Only the stored value shows that the
        // separator was understood.
        QCOMPARE(selectValue(*db, "SELECT BIRIM_FIYAT_TL FROM FRT").toDouble(), 12.5);
    }

    // What keeps a run from starting: exit 2, the error on standard error, nothing written.
    void runNotStarted_data() {
        QTest::addColumn<TestServer>("server");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("said"); // a part of the error
        for (const TestServer& server : testServers()) {
            newServerRow(server, "missing workbook") << "workbook"
                                                     << "bulunamadı";
            newServerRow(server, "unknown database") << "database"
                                                     << "";
            newServerRow(server, "master") << "master"
                                           << "bir şirket veritabanı değil";
            newServerRow(server, "a FIRMA database") << "FIRMA"
                                                     << "bir şirket veritabanı değil";
            newServerRow(server, "failure list in a missing folder") << "folder"
                                                                     << "klasörü yok";
            newServerRow(server, "failure list naming a folder") << "listFolder"
                                                                 << "bir klasör";
            if (server.engineName == u"sqlite") {
                // SQLite accepts a file of no bytes as a new, empty database, so the program has
                // to refuse it by its own check.
                newServerRow(server, "a file of no bytes") << "empty"
                                                           << "boş bir dosya";
            } else {
                newServerRow(server, "wrong password") << "password"
                                                       << "";
                // PostgreSQL limits names to 63 bytes. The test adds 64 letters "ş" of two bytes
                // each in UTF-8, so 128 bytes come on top of the database's own name.
                newServerRow(server, "name past 63 bytes") << "long"
                                                           << "çok uzun";
            }
        }
    }
    void runNotStarted() {
        QFETCH(TestServer, server);
        QFETCH(QString, problem);
        QFETCH(QString, said);
        // Created for every row, even where the run is pointed elsewhere, so that the end of the
        // test has a real table in which to look for stray rows.
        const QString database = createCompanyDatabase(server, "fail");
        QTemporaryDir dir;
        QString book = writeWorkbook(labourHeader + Rows{{"F1", "GRV", "M1"}}, dir.path());
        QString target = database;
        QString password = server.password;
        QStringList extra;
        // Each problem spoils one input and leaves the others valid, so the failure can be put
        // down to that input. In the "empty" case mid(7) drops the "sqlite:" prefix to get the
        // server's folder, where BOS.sqlite is created with no bytes. The last branch takes any
        // name not listed above it, so a new problem needs a branch of its own or it will run as a
        // wrong password.
        if (problem == u"workbook")
            book = dir.filePath("yok.xls");
        else if (problem == u"database")
            target = "YOK_BOYLE_BIR_VERITABANI";
        else if (problem == u"master")
            target = "master";
        else if (problem == u"FIRMA")
            target = "FIRMA01";
        else if (problem == u"folder")
            extra = {"--failures", dir.filePath("yok/hatalar")};
        else if (problem == u"listFolder")
            extra = {"--failures", dir.filePath("liste.txt")}, QDir(dir.path()).mkdir("liste.txt");
        else if (problem == u"empty")
            target = "BOS", QFile(server.server.mid(7) + "/BOS.sqlite").open(QIODevice::WriteOnly);
        else if (problem == u"long")
            target = database + QString(64, u'ş');
        else
            password = "yanlis-parola";
        const Result r = runProgram(importArguments(server, target, book) + extra, password);
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.startsWith("Hata: ") && r.err.contains(said), qPrintable(r.err));
        // One line break means one line of error: no tally, no notices and no second message from
        // the database driver.
        QCOMPARE(r.err.count(u'\n'), 1);
        QVERIFY(!r.err.contains("yanlis-parola"));
        QCOMPARE(r.out, QString());
        // Opens the original database with the server's own password, not the target and password
        // the run was given.
        auto db = openDatabase(server, database);
        QCOMPARE(selectValue(*db, "SELECT COUNT(*) FROM FRT").toInt(), 0);
        // Checks that the refused file was not turned into a database: creating a single table
        // would have made it grow.
        if (problem == u"empty")
            QCOMPARE(QFileInfo(server.server.mid(7) + "/BOS.sqlite").size(), 0);
    }

    // A protected workbook opens with the password in GARVINA_WORKBOOK_PASSWORD.
    void protectedWorkbook_data() {
        // The dash is needed because a variable that is absent and one that is set but empty are
        // different cases for the program.
        QTest::addColumn<QString>("password"); // "-": none in the environment
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said");
        QTest::newRow("given") << "gizli" << 0 << "";
        QTest::newRow("none") << "-" << 2 << "parola ile korunuyor";
        QTest::newRow("wrong") << "yanlış" << 2 << "yanlış";
    }
    void protectedWorkbook() {
        QFETCH(QString, password);
        QFETCH(int, status);
        QFETCH(QString, said);
        const TestServer server = testServers().first();
        const QString database = createCompanyDatabase(server, "parola");
        QTemporaryDir dir;
        Book book;
        book.sheets = {{"Sayfa1", labourHeader + Rows{{"F1", "GRV", "M1"}}}};
        book.encryption = Encryption::CryptoApi;
        book.password = "gizli";
        const QString workbook = writeWorkbook(book, dir.path());
        // Starts the program itself instead of using runProgram, whose extra variables can add to
        // the environment or replace entries but cannot remove one. The "none" case needs
        // GARVINA_WORKBOOK_PASSWORD gone even if the machine running the tests has it set.
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("GARVINA_INI", "/dev/null");
        if (password != u"-")
            env.insert("GARVINA_WORKBOOK_PASSWORD", password);
        else
            env.remove("GARVINA_WORKBOOK_PASSWORD");
        process.setProcessEnvironment(env);
        process.start(qEnvironmentVariable("GARVINA_BINARY_DIR") + "/bin/garvina-aktar",
                      importArguments(server, database, workbook));
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), status);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(err.contains(said), qPrintable(err));
        // Holds for all three rows: the workbook's real password is not printed, whether it was
        // given, missing or wrong.
        QVERIFY(!err.contains("gizli"));
    }

    // A rehearsal gives exactly the lines and the count a real run gives on a copy of the same
    // database, says plainly that nothing was written, and leaves its database as it was, the
    // stock counter included.
    void rehearsalAsARealRun_data() { addServerRows("deneme"); }
    void rehearsalAsARealRun() {
        QFETCH(TestServer, server);
        const QString setUp = "INSERT INTO NEWSTOK(YENINO) VALUES(1000);"
                              "INSERT INTO STOK(STOK_NO, STOK_KOD_NO, MARKAKOD) VALUES(1, 'S2', "
                              "'GRV')";
        QStringList databases;
        // Two databases prepared alike, the first for the rehearsal and the second for the real
        // run. One database could not serve both, since the real run changes the rows and the
        // counter.
        for (int copy = 0; copy < 2; ++copy) {
            databases << createCompanyDatabase(server, "deneme");
            auto db = openDatabase(server, databases.last());
            execScript(*db, setUp);
        }
        QTemporaryDir dir;
        // S1 and S3 are new. S2 is already in STOK, and the last row repeats S1. The repeat can
        // only be found by taking the sheet's own first row into account, so a rehearsal has to
        // notice it although it keeps nothing. Two rows are written and two fail, hence status 1.
        const QString book = writeWorkbook(Rows{{"Marka", "Model", "Stok Kod No", "Stok Adı Tr"},
                                                {"GRV", "M1", "S1", "bir"},
                                                {"GRV", "M1", "S2", "zaten var"},
                                                {"GRV", "M2", "S3", "üç"},
                                                {"GRV", "M1", "S1", "yine"}},
                                           dir.path());
        const auto arguments = [&](const QString& database) {
            return QStringList{"--server", server.server, "--user", server.user, "--database",
                               database,   "--kind",      "stok",   book};
        };
        const Result rehearsal = runProgram(arguments(databases[0]) << "--deneme", server.password);
        const Result real = runProgram(arguments(databases[1]), server.password);
        QCOMPARE(rehearsal.status, real.status);
        QCOMPARE(real.status, 1);
        QStringList rehearsed = rehearsal.out.split(u'\n', Qt::SkipEmptyParts);
        // takeLast removes the closing sentence that only a rehearsal prints; what remains must
        // equal the real run's lines one for one.
        QCOMPARE(rehearsed.takeLast(),
                 QStringLiteral("Deneme aktarımı: veritabanına hiçbir şey yazılmadı."));
        QCOMPARE(rehearsed, real.out.split(u'\n', Qt::SkipEmptyParts));
        QVERIFY(real.out.contains("Başarıyla Aktarılan Kayıt Sayısı : 2"));
        QCOMPARE(rehearsal.err, real.err);

        auto untouched = openDatabase(server, databases[0], "untouched");
        // The counter is checked on its own because a number taken and not given back would leave
        // a gap even with no stock row written.
        QCOMPARE(selectValue(*untouched, "SELECT YENINO FROM NEWSTOK").toInt(), 1000);
        QCOMPARE(selectRows(*untouched, "SELECT STOK_NO, STOK_KOD_NO FROM STOK"),
                 (QList<QVariantList>{{1, "S2"}}));
        QCOMPARE(selectValue(*untouched, "SELECT COUNT(*) FROM PARACTIP").toInt(), 0);
        auto written = openDatabase(server, databases[1], "written");
        // Two stock items went in, so the counter moves from 1000 to 1002; the two failed rows use
        // up no number.
        QCOMPARE(selectValue(*written, "SELECT YENINO FROM NEWSTOK").toInt(), 1002);
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
