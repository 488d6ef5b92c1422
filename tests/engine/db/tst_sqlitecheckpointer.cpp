// While a run writes, the log is copied into the file on a connection of its own: every
// committed row is there for any reader, the log does not grow past its bound where nothing
// holds it, a reader that does hold it holds up no commit for long, and the writing
// connection copies as before afterwards.
#include "db/SqliteCheckpointer.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sqlite3.h>

using garvina::detail::SqliteCheckpointer;

namespace {

constexpr int logBound = 1 << 20;
constexpr int rowBytes = 8 << 10;
constexpr int rowsPerCommit = 64; // half a megabyte a commit

// A database file in WAL mode with one table of blobs, on a connection of its own.
class File {
public:
    explicit File(const QTemporaryDir& dir, const char* name = "yazilan.sqlite")
        : path_(dir.filePath(QString::fromLatin1(name)).toUtf8()) {
        if (sqlite3_open(path_.constData(), &db_) != SQLITE_OK)
            qFatal("%s", sqlite3_errmsg(db_));
        exec("PRAGMA journal_mode=WAL");
        exec("CREATE TABLE IF NOT EXISTS T(N INTEGER, B BLOB)");
    }
    ~File() { sqlite3_close(db_); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    sqlite3* db() const { return db_; }
    void exec(const char* sql) const {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            qFatal("%s: %s", sql, sqlite3_errmsg(db_));
    }
    int number(const char* sql) const {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
        const int value =
            sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
        sqlite3_finalize(statement);
        return value;
    }
    // Commits of rowsPerCommit rows each.
    void commit(int commits) const {
        for (int c = 0; c < commits; ++c) {
            exec("BEGIN IMMEDIATE");
            insert(rowsPerCommit);
            exec("COMMIT");
        }
    }
    void insert(int rows) const {
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db_, "INSERT INTO T VALUES(?, zeroblob(?))", -1, &insert, nullptr);
        for (int r = 0; r < rows; ++r) {
            sqlite3_bind_int(insert, 1, r);
            sqlite3_bind_int(insert, 2, rowBytes);
            if (sqlite3_step(insert) != SQLITE_DONE)
                qFatal("%s", sqlite3_errmsg(db_));
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
    }
    qint64 logBytes() const { return QFileInfo(QString::fromUtf8(path_ + "-wal")).size(); }

private:
    QByteArray path_;
    sqlite3* db_ = nullptr;
};

} // namespace

class TestSqliteCheckpointer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(sqlite3_threadsafe() != 0); }

    // 20 MB committed, the log never past its bound and a commit.
    void logStartsAnewPastItsBound() {
        QTemporaryDir dir;
        File file(dir);
        {
            SqliteCheckpointer copying(file.db(), logBound);
            file.commit(40);
        }
        QVERIFY2(file.logBytes() <= logBound + 2 * rowsPerCommit * rowBytes,
                 qPrintable(QString::number(file.logBytes())));
        File reader(dir);
        QCOMPARE(reader.number("SELECT COUNT(*) FROM T"), 40 * rowsPerCommit);
        QCOMPARE(reader.number("SELECT COUNT(*) FROM pragma_integrity_check WHERE "
                               "integrity_check <> 'ok'"),
                 0);
    }

    // A writer that commits when asked, its next transaction begun at once as a run's is,
    // keeps the log within little more than half its bound: it starts anew once the copying
    // has caught up with that commit.
    void logStartsAnewOnceCopied() {
        QTemporaryDir dir;
        File file(dir);
        constexpr int rows = 8; // 64 kB a commit
        qint64 longest = 0;
        int sinceRestart = 0; // bytes committed since the log started anew
        {
            SqliteCheckpointer copying(file.db(), logBound);
            file.exec("BEGIN IMMEDIATE");
            for (int batch = 0; batch < 100; ++batch) {
                file.insert(rows);
                bool due = false;
                if (sinceRestart > logBound / 2) { // its pages are past half by then
                    // the writer goes on writing meanwhile
                    QDeadlineTimer copied(2000);
                    while (!(due = copying.restartDue()) && !copied.hasExpired())
                        QThread::msleep(1);
                }
                file.exec("COMMIT");
                longest = std::max(longest, file.logBytes());
                file.exec("BEGIN IMMEDIATE");
                sinceRestart = due ? 0 : sinceRestart + rows * rowBytes;
            }
            file.exec("COMMIT");
        }
        QVERIFY2(longest <= logBound / 2 + 6 * rows * rowBytes,
                 qPrintable(QString::number(longest)));
        QCOMPARE(file.number("SELECT COUNT(*) FROM T"), 100 * rows);
    }

    // A reader in the middle of a transaction keeps the log from starting anew: the commits go
    // on regardless, each waiting for one try at most.
    void aReaderHoldsUpNoCommit() {
        QTemporaryDir dir;
        File file(dir);
        file.commit(1);
        File reader(dir);
        reader.exec("BEGIN");
        QCOMPARE(reader.number("SELECT COUNT(*) FROM T"), rowsPerCommit);
        {
            SqliteCheckpointer copying(file.db(), logBound);
            file.commit(10);
        }
        QCOMPARE(reader.number("SELECT COUNT(*) FROM T"), rowsPerCommit); // its snapshot
        reader.exec("COMMIT");
        QCOMPARE(reader.number("SELECT COUNT(*) FROM T"), 11 * rowsPerCommit);
    }

    // Afterwards the writing connection copies by itself again, as it was set to.
    void writerCopiesAsBefore() {
        QTemporaryDir dir;
        File file(dir);
        file.exec("PRAGMA wal_autocheckpoint=100");
        { SqliteCheckpointer copying(file.db(), logBound); }
        QCOMPARE(file.number("PRAGMA wal_autocheckpoint"), 100);
        // and does: the log starts anew within its 100 pages and a commit
        file.commit(40);
        QVERIFY2(file.logBytes() <= 100 * 4096 + 2 * rowsPerCommit * rowBytes,
                 qPrintable(QString::number(file.logBytes())));
    }

    // No log to copy: a database in memory, or one with a rollback journal.
    void nothingWithoutALog() {
        QTemporaryDir dir;
        sqlite3* memory = nullptr;
        sqlite3_open(":memory:", &memory);
        { SqliteCheckpointer copying(memory, logBound); }
        sqlite3_close(memory);
        File file(dir);
        file.exec("PRAGMA journal_mode=DELETE");
        {
            SqliteCheckpointer copying(file.db(), logBound);
            file.commit(2);
        }
        QCOMPARE(file.number("SELECT COUNT(*) FROM T"), 2 * rowsPerCommit);
    }
};

QTEST_GUILESS_MAIN(TestSqliteCheckpointer)
#include "tst_sqlitecheckpointer.moc"
