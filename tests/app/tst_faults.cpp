// Faults of real offices during a command-line import, each made with the real part: a server
// stopped or gone silent, a lock of another connection, a full disk, a killed program, a
// signal. After each the count equals the rows in the database and every data row is
// accounted for.
#include "OpenpyxlBook.h"
#include "PackageFixture.h"
#include "ProgramRun.h"
#include "TcpProxy.h"
#include "TestDatabases.h"
#include "XlsFixture.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <functional>
#include <unistd.h>

using namespace garvina;
using namespace garvina::test;

namespace {

constexpr int dataRows = 20000;

// Labour rows F1 to F20000, each in the sheet's row after its number.
Rows labourRows(int rows = dataRows) {
    Rows all = {{"İşçilik Kod", "Marka Kod", "Model Kod", "Açıklama", "Birim Fiyat", "Süre"}};
    for (int i = 1; i <= rows; ++i)
        all.append({QStringLiteral("F%1").arg(i), "GRV", "M1", "işçilik", 100, 1});
    return all;
}

Rows stockRows(int rows = dataRows) {
    Rows all = {{"Marka", "Model", "Stok Kod No", "Stok Adı Tr"}};
    for (int i = 1; i <= rows; ++i)
        all.append({"GRV", "M1", QStringLiteral("S%1").arg(i), "parça"});
    return all;
}

bool serverScript(const QString& action, const QString& dir) {
    QProcess script;
    script.start(QStringLiteral(GARVINA_SOURCE_DIR "/scripts/pg-test-server.sh"), {action, dir});
    return script.waitForFinished(120000) && script.exitStatus() == QProcess::NormalExit &&
           script.exitCode() == 0;
}

bool run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitCode() == 0;
}

int rowsIn(const TestServer& server, const QString& database, const QString& table) {
    auto db = openDatabase(server, database, QStringLiteral("count"));
    return selectValue(*db, QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

// The labour codes the database holds, by their number.
QList<int> codesIn(const TestServer& server, const QString& database) {
    auto db = openDatabase(server, database, QStringLiteral("codes"));
    QList<int> codes;
    for (const QVariantList& row : selectRows(*db, QStringLiteral("SELECT FRT_KODU FROM FRT")))
        codes << row.first().toString().mid(1).toInt();
    std::sort(codes.begin(), codes.end());
    return codes;
}

// Whether the program has taken over SIGINT and SIGTERM (its stop handlers are in place), by
// the signal mask the kernel shows; waits for it a while.
bool waitForSignalHandlers(const QProcess& process) {
    const quint64 wanted = 1ull << (SIGINT - 1) | 1ull << (SIGTERM - 1);
    for (int attempt = 0; attempt < 1000 && process.state() == QProcess::Running; ++attempt) {
        QFile status(QStringLiteral("/proc/%1/status").arg(process.processId()));
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray& line : status.readAll().split('\n'))
                if (line.startsWith("SigCgt:") &&
                    (line.mid(7).trimmed().toULongLong(nullptr, 16) & wanted) == wanted)
                    return true;
        QThread::msleep(5);
    }
    return false;
}

// An import started in the background, watched while it runs.
struct Import {
    Import(const TestServer& server, const QString& database, const QString& kind,
           const QString& book, const QString& settings = QStringLiteral("/dev/null"),
           const QStringList& options = {}) {
        process.setProcessEnvironment(programEnvironment(server.password, settings));
        process.start(programPath(), QStringList{"--server", server.server, "--user", server.user,
                                                 "--database", database, "--kind", kind, book} +
                                         options);
        process.waitForStarted();
    }
    // Waits until the table holds at least `rows` rows; false where the run ended first.
    bool waitForRows(const TestServer& server, const QString& database, const QString& table,
                     int rows) {
        while (rowsIn(server, database, table) < rows) {
            if (process.state() != QProcess::Running)
                return false;
            QThread::msleep(10);
        }
        return true;
    }
    ProgramResult finish(int timeoutMs = 120000) { return finishProgram(process, timeoutMs); }
    QProcess process;
};

// The labour run ended early: what it says was kept is exactly what the database holds, the
// row in doubt is in it or not, and nothing after it is.
void checkAccounting(const ProgramResult& result, const QList<int>& codes) {
    const Report report = parseReport(result.out);
    QVERIFY2(report.failureLines.isEmpty(), qPrintable(result.out));
    // a batch whose commit was in flight is in doubt as a whole: "satır A (…) ile satır B (…)
    // arası"
    static const QRegularExpression line(QStringLiteral(
        "^Aktarım (?:yarıda kaldı|durduruldu): (?:(?:satır (\\d+) \\(GRV--F\\d+\\) ile )?"
        "satır (\\d+) \\(GRV--F(\\d+)\\) (?:arası )?yazılmış da olabilir; )?"
        "satır (\\d+) ve sonrası aktarılmadı$"));
    const auto match = line.match(report.interruption);
    QVERIFY2(match.hasMatch(), qPrintable(result.out));
    const int firstNotWritten = match.captured(4).toInt();
    const int inDoubt = match.captured(2).isEmpty() ? 0
                        : match.captured(1).isEmpty()
                            ? 1
                            : match.captured(2).toInt() - match.captured(1).toInt() + 1;
    const int kept = firstNotWritten - 2 - inDoubt;
    QCOMPARE(report.count, kept);
    QList<int> expected;
    for (int code = 1; code <= kept; ++code)
        expected << code;
    QList<int> held = codes;
    if (inDoubt > 0 && !held.isEmpty() && held.last() == kept + inDoubt)
        held.resize(held.size() - inDoubt); // the rows in doubt went in, all of them
    QCOMPARE(held, expected);
    // Nothing but the program's own words on standard error: the tally, adding up to the rows
    // read with the same counts as the report, and the errors.
    static const QRegularExpression tally(QStringLiteral(
        "^Okunan: (\\d+) satır; aktarılan: (\\d+); aktarılamayan: (\\d+); (?:yazılmış da "
        "olabilir: (\\d+); )?aktarılmadan kalan: (\\d+)(?: \\(satır (\\d+) ve sonrası\\))?$"));
    int tallies = 0;
    for (const QString& errorLine : result.err.split(u'\n', Qt::SkipEmptyParts)) {
        const auto counts = tally.match(errorLine);
        if (!counts.hasMatch()) {
            QVERIFY2(errorLine.startsWith(QStringLiteral("Hata: ")), qPrintable(result.err));
            continue;
        }
        ++tallies;
        const int read = counts.captured(1).toInt();
        QCOMPARE(counts.captured(2).toInt(), kept);
        QCOMPARE(counts.captured(3).toInt(), 0);
        QCOMPARE(counts.captured(4).toInt(), inDoubt);
        QCOMPARE(counts.captured(5).toInt(), read + 2 - firstNotWritten);
        QCOMPARE(kept + inDoubt + counts.captured(5).toInt(), read);
        if (firstNotWritten - 2 < read)
            QCOMPARE(counts.captured(6).toInt(), firstNotWritten);
    }
    QCOMPARE(tallies, 1);
}

// A small filesystem of its own, for a disk that fills; needs root.
class SmallFilesystem {
public:
    explicit SmallFilesystem(const QString& size) {
        if (::geteuid() == 0)
            mounted_ = run(QStringLiteral("mount"),
                           {"-t", "tmpfs", "-o", "size=" + size, "tmpfs", dir_.path()});
    }
    ~SmallFilesystem() {
        if (mounted_)
            run(QStringLiteral("umount"), {"-l", dir_.path()});
    }
    bool mounted() const { return mounted_; }
    QString path() const { return dir_.path(); }
    bool makeReadOnly() { return run(QStringLiteral("mount"), {"-o", "remount,ro", dir_.path()}); }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

// The company database of a fresh SQLite server folder inside folder.
TestServer sqliteServerIn(const QString& folder) {
    return {QStringLiteral("sqlite"), QStringLiteral("sqlite:") + folder, {}, {}};
}

// Another connection holding the write lock of the database until released.
class LockHolder {
public:
    LockHolder(const TestServer& server, const QString& database)
        : db_(openDatabase(server, database, QStringLiteral("lock"))) {
        QSqlQuery query(db_->connection());
        if (db_->engine() == Engine::Sqlite)
            held_ = query.exec(QStringLiteral("BEGIN EXCLUSIVE"));
        else
            held_ = query.exec(QStringLiteral("BEGIN")) &&
                    query.exec(QStringLiteral("LOCK TABLE FRT, NEWSTOK IN EXCLUSIVE MODE"));
    }
    bool held() const { return held_; }
    void release() {
        QSqlQuery(db_->connection()).exec(QStringLiteral("ROLLBACK"));
        held_ = false;
    }

private:
    std::unique_ptr<Database> db_;
    bool held_ = false;
};

} // namespace

class TestFaults : public QObject {
    Q_OBJECT

private slots:
    void serverStoppedDuringARun() {
        QTemporaryDir serverDir;
        QVERIFY(serverScript("start", serverDir.path()));
        const auto cleanup = qScopeGuard([&] { serverScript("stop", serverDir.path()); });
        const auto server = postgresServer(serverDir.filePath("connection.env"));
        QVERIFY(server);
        const QString database = createCompanyDatabase(*server, "fault");
        slowDownWrites(*server, database);
        {
            // as an administrator may set a server up for speed: commits it answers before they
            // are written; the run's commits must still survive the crash
            auto admin = openDatabase(*server, database, "admin");
            execScript(*admin, "ALTER DATABASE " + database + " SET synchronous_commit TO off");
        }
        QTemporaryDir dir;
        Import import(*server, database, "iscilik", writeWorkbook(labourRows(), dir.path()));
        QVERIFY2(import.waitForRows(*server, database, "FRT", 500),
                 "the run ended before the server went away");
        QVERIFY(serverScript("halt", serverDir.path()));
        const ProgramResult result = import.finish();
        QCOMPARE(result.status, 2);
        QVERIFY2(result.err.contains(QStringLiteral("Veritabanı bağlantısı koptu")),
                 qPrintable(result.err));
        QVERIFY(serverScript("resume", serverDir.path()));
        checkAccounting(result, codesIn(*server, database));
    }

    // The link stays up and the server says nothing: the run ends after the statement timeout
    // and a little more, instead of waiting for ever.
    void serverGoneSilent() {
        const QList<TestServer> servers = testServers();
        if (servers.size() < 2)
            QSKIP("no PostgreSQL server");
        const TestServer& direct = servers.at(1);
        const QString database = createCompanyDatabase(direct, "silent");
        slowDownWrites(direct, database);
        TcpProxy proxy(QUrl(direct.server).port());
        TestServer proxied = direct;
        proxied.server = QStringLiteral("postgresql://127.0.0.1:%1").arg(proxy.port());
        QTemporaryDir dir;
        const QString settings = writeSettings(dir.path(), {"SorguZamanAsimi=2"});
        Import import(proxied, database, "iscilik", writeWorkbook(labourRows(), dir.path()),
                      settings);
        QVERIFY(import.waitForRows(direct, database, "FRT", 500));
        proxy.stall();
        QElapsedTimer waited;
        waited.start();
        const ProgramResult result = import.finish(60000);
        QCOMPARE(result.status, 2);
        QVERIFY2(waited.elapsed() < 30000, "the run did not give the silent server up");
        QVERIFY2(result.err.contains(QStringLiteral("yanıt vermiyor")), qPrintable(result.err));
        checkAccounting(result, codesIn(direct, database));
    }

    // A colleague's lock released within the wait costs no row, for stock items too.
    void lockReleasedWithinTheWait_data() {
        QTest::addColumn<TestServer>("server");
        QTest::addColumn<QString>("kind");
        for (const TestServer& server : testServers()) {
            newServerRow(server, "labour") << "iscilik";
            newServerRow(server, "stock") << "stok";
        }
    }
    void lockReleasedWithinTheWait() {
        QFETCH(TestServer, server);
        QFETCH(QString, kind);
        const QString database = createCompanyDatabase(server, "lock");
        slowDownWrites(server, database);
        {
            auto db = openDatabase(server, database, "counter");
            execScript(*db, "INSERT INTO NEWSTOK(YENINO) VALUES(1)");
        }
        QTemporaryDir dir;
        const int rows = 3000;
        const QString book =
            writeWorkbook(kind == u"stok" ? stockRows(rows) : labourRows(rows), dir.path());
        LockHolder lock(server, database);
        QVERIFY(lock.held());
        Import import(server, database, kind, book,
                      writeSettings(dir.path(), {"SorguZamanAsimi=20"}));
        QThread::msleep(1500);
        lock.release();
        const ProgramResult result = import.finish();
        QCOMPARE(result.status, 0);
        QCOMPARE(parseReport(result.out).count, rows);
        QCOMPARE(rowsIn(server, database, kind == u"stok" ? "STOK" : "FRT"), rows);
    }

    // A colleague's transaction that outlasts the wait ends the run, in Turkish, instead of
    // every row waiting and failing in turn.
    void lockOutlastingTheWait_data() { addServerRows("lock"); }
    void lockOutlastingTheWait() {
        QFETCH(TestServer, server);
        const QString database = createCompanyDatabase(server, "lock");
        QTemporaryDir dir;
        LockHolder lock(server, database);
        QVERIFY(lock.held());
        QElapsedTimer waited;
        waited.start();
        const ProgramResult result = runProgram(
            {"--server", server.server, "--user", server.user, "--database", database, "--kind",
             "iscilik", writeWorkbook(labourRows(), dir.path())},
            programEnvironment(server.password, writeSettings(dir.path(), {"SorguZamanAsimi=2"})),
            60000);
        QVERIFY2(waited.elapsed() < 20000, "every row waited for the lock");
        lock.release();
        QCOMPARE(result.status, 2);
        QVERIFY2(result.err.contains(QStringLiteral("kilitli")), qPrintable(result.err));
        checkAccounting(result, codesIn(server, database));
    }

    // A disk that fills ends the run; the count is what the database kept, not what it was
    // given before it rolled a batch back.
    void diskFull() {
        SmallFilesystem disk("1m");
        if (!disk.mounted())
            QSKIP("mounting a small filesystem needs root");
        const TestServer server = sqliteServerIn(disk.path());
        const QString database = createCompanyDatabase(server, "full");
        QTemporaryDir dir;
        const ProgramResult result =
            runProgram({"--server", server.server, "--database", database, "--kind", "iscilik",
                        writeWorkbook(labourRows(), dir.path())},
                       programEnvironment());
        QCOMPARE(result.status, 2);
        QVERIFY2(result.err.contains(QStringLiteral("disk dolu")), qPrintable(result.err));
        checkAccounting(result, codesIn(server, database));
    }

    // A company database on a read-only disk is refused when it is opened, before any row.
    void readOnlyDatabase() {
        SmallFilesystem disk("4m");
        if (!disk.mounted())
            QSKIP("mounting a small filesystem needs root");
        const TestServer server = sqliteServerIn(disk.path());
        const QString database = createCompanyDatabase(server, "salt");
        QVERIFY(disk.makeReadOnly());
        QTemporaryDir dir;
        const ProgramResult result =
            runProgram({"--server", server.server, "--database", database, "--kind", "iscilik",
                        writeWorkbook(labourRows(3), dir.path())},
                       programEnvironment());
        QCOMPARE(result.status, 2);
        QCOMPARE(result.out, QString());
        QVERIFY2(result.err.contains(QStringLiteral("salt okunur")), qPrintable(result.err));
        QCOMPARE(result.err.count(u'\n'), 1);
    }

    // Killed outright in the middle of a stock import: every stock item kept has its model
    // link and took its number from the counter.
    void killedNeverLeavesHalfARow_data() { addServerRows("kill"); }
    void killedNeverLeavesHalfARow() {
        QFETCH(TestServer, server);
        const QString database = createCompanyDatabase(server, "kill");
        slowDownWrites(server, database);
        {
            auto db = openDatabase(server, database, "counter");
            execScript(*db, "INSERT INTO NEWSTOK(YENINO) VALUES(1)");
        }
        QTemporaryDir dir;
        Import import(server, database, "stok", writeWorkbook(stockRows(), dir.path()));
        QVERIFY(import.waitForRows(server, database, "STOK", 500));
        ::kill(pid_t(import.process.processId()), SIGKILL);
        import.finish();
        auto db = openDatabase(server, database, "after");
        const int items = selectValue(*db, "SELECT COUNT(*) FROM STOK").toInt();
        QVERIFY(items >= 500);
        QCOMPARE(selectValue(*db, "SELECT COUNT(*) FROM STOK WHERE STOK_KOD_NO NOT IN "
                                  "(SELECT PA_STOK FROM PARACTIP)")
                     .toInt(),
                 0);
        QCOMPARE(selectValue(*db, "SELECT COUNT(*) FROM PARACTIP").toInt(), items);
        QCOMPARE(selectValue(*db, "SELECT YENINO FROM NEWSTOK").toInt(), items + 1);
    }

    // Ctrl-C and SIGTERM stop the run after the row in hand: the report is printed, what was
    // written stays, the exit status says which signal.
    void stoppedBySignal_data() {
        QTest::addColumn<TestServer>("server");
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("status");
        for (const TestServer& server : testServers()) {
            newServerRow(server, "SIGINT") << int(SIGINT) << 130;
            newServerRow(server, "SIGTERM") << int(SIGTERM) << 143;
        }
    }
    void stoppedBySignal() {
        QFETCH(TestServer, server);
        QFETCH(int, signal);
        QFETCH(int, status);
        const QString database = createCompanyDatabase(server, "signal");
        slowDownWrites(server, database);
        QTemporaryDir dir;
        const QString rest = dir.filePath("kalan.xlsx");
        Import import(server, database, "iscilik", writeWorkbook(labourRows(), dir.path()),
                      QStringLiteral("/dev/null"), {"--failures", rest});
        QVERIFY(import.waitForRows(server, database, "FRT", 500));
        ::kill(pid_t(import.process.processId()), signal);
        const ProgramResult result = import.finish();
        QCOMPARE(result.status, status);
        QVERIFY2(parseReport(result.out).interruption.startsWith("Aktarım durduruldu: "),
                 qPrintable(result.out));
        const QList<int> codes = codesIn(server, database);
        checkAccounting(result, codes);
        if (signal != SIGINT)
            return;
        // The failures workbook holds every row the database does not, to take the run up.
        const auto rows = readValuesWithOpenpyxl(rest);
        QVERIFY(rows);
        QCOMPARE(rows->size() - 1 + codes.size(), dataRows);
        for (qsizetype i = 1; i < rows->size(); ++i) {
            const int source = int(i) + 1 + int(codes.size());
            QCOMPARE(rows->at(i).value(6).toInt(), source);
            QCOMPARE(rows->at(i).value(0).toString(), QStringLiteral("F%1").arg(source - 1));
        }
        QCOMPARE(rows->at(1).value(7).toString(),
                 QStringLiteral("Aktarım durduruldu; bu satır aktarılmadı"));
    }

    // A signal while the workbook is still being read ends the read at once: nothing was
    // written, the report says so, the exit status says which signal.
    void stoppedWhileReading_data() {
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("status");
        QTest::newRow("SIGINT") << int(SIGINT) << 130;
        QTest::newRow("SIGTERM") << int(SIGTERM) << 143;
    }
    void stoppedWhileReading() {
        QFETCH(int, signal);
        QFETCH(int, status);
        const TestServer server = testServers().first();
        const QString database = createCompanyDatabase(server, "okuma");
        QTemporaryDir dir;
        Import import(server, database, "stok", writeZip(slowOdsParts(), dir.path(), "yavas.ods"));
        QVERIFY(waitForSignalHandlers(import.process));
        QThread::msleep(300); // well inside a read of seconds
        QElapsedTimer sinceSignal;
        sinceSignal.start();
        ::kill(pid_t(import.process.processId()), signal);
        const ProgramResult result = import.finish();
        // the read ends within a second; the rest is the program ending
        QVERIFY2(sinceSignal.elapsed() < 2000, qPrintable(QString::number(sinceSignal.elapsed())));
        QCOMPARE(result.status, status);
        const Report report = parseReport(result.out);
        QCOMPARE(report.interruption,
                 QStringLiteral("Aktarım durduruldu: satır 2 ve sonrası aktarılmadı"));
        QCOMPARE(report.count, 0);
        QCOMPARE(rowsIn(server, database, "STOK"), 0);
    }

    // A reader that stops early (`| head -1`) takes nothing with it: the exit status is kept
    // and the report's end reaches standard error.
    void readerGoneEarly() {
        const TestServer server = testServers().first();
        const QString database = createCompanyDatabase(server, "pipe");
        QTemporaryDir dir;
        const QString book = writeWorkbook(labourRows(3), dir.path());
        // stdout is a pipe whose reading end is closed before the program starts
        int pipeEnds[2];
        QVERIFY(::pipe(pipeEnds) == 0);
        ::close(pipeEnds[0]);
        const int writeEnd = pipeEnds[1];
        QProcess program;
        program.setProcessEnvironment(programEnvironment());
        program.setChildProcessModifier([writeEnd] { ::dup2(writeEnd, STDOUT_FILENO); });
        program.start(programPath(), {"--server", server.server, "--database", database, "--kind",
                                      "iscilik", book});
        ::close(writeEnd);
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY2(QString::fromUtf8(program.readAllStandardError())
                     .contains(QStringLiteral("Başarıyla Aktarılan Kayıt Sayısı : 3")),
                 "the report's end is lost");
        QCOMPARE(rowsIn(server, database, "FRT"), 3);
    }
};

QTEST_GUILESS_MAIN(TestFaults)
#include "tst_faults.moc"
