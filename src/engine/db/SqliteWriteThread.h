#pragma once

// The SQLite side of a run whose rows are written on a thread of their own. Not part of the
// engine library's interface.

#include "db/SqliteBatch.h"

#include <QElapsedTimer>

#include <thread>

struct sqlite3;

namespace garvina::detail {

class SqliteStatement;

// The statements the thread runs, prepared on the run's thread.
struct WriteStatements {
    SqliteStatement* insert = nullptr; // the one statement of every row
    SqliteStatement* begin = nullptr;
    SqliteStatement* commit = nullptr;
    SqliteStatement* rollback = nullptr;
};

// Runs the rows of each batch in turn with the guarantees of RowUnits for a row of one
// statement: a refused row takes no other with it, a commit falls only between batches, at
// least every commitEveryMs, and a fault ends the writing with the open transaction rolled
// back. Each batch comes back decided; after a fault, the later ones come back skipped. The
// connection is the thread's alone until the last batch is back.
class SqliteWriteThread {
public:
    SqliteWriteThread(sqlite3* connection, WriteStatements statements, CommitPolicy policy,
                      size_t valuesPerRow);
    // Ends the writing where no last batch did: what is not committed is rolled back.
    ~SqliteWriteThread();
    SqliteWriteThread(const SqliteWriteThread&) = delete;
    SqliteWriteThread& operator=(const SqliteWriteThread&) = delete;

    void send(SqliteBatch batch) {
        ended_ = ended_ || batch.last;
        toThread_.push(std::move(batch));
    }
    // The next batch back, waiting for it or not.
    SqliteBatch receive() { return fromThread_.pop(); }
    std::optional<SqliteBatch> tryReceive() { return fromThread_.tryPop(); }

private:
    struct Failed {
        DatabaseError cause;
        int firstNotKept;
    };

    void work();
    void run(SqliteBatch& batch);
    void runRow(QueuedRow& row, const SqliteValues& values, size_t from);
    void begin();
    void commit();
    void rollback() noexcept;
    // Rolls back what is open: the rows from firstNotKept on are not in the database.
    Failed failure(const DatabaseError& cause);
    [[noreturn]] void fail(const DatabaseError& cause);
    void stopWriting(SqliteBatch& batch, const Failed& failed, size_t rowsRun);

    sqlite3* const connection_;
    const WriteStatements statements_;
    const CommitPolicy policy_;
    const size_t valuesPerRow_;
    int row_ = 0;                 // the row being written
    int transactionFirstRow_ = 0; // 0: no transaction open
    bool failed_ = false;
    bool ended_ = false; // the last batch is sent
    QElapsedTimer sinceCommit_;
    BatchQueue toThread_;
    BatchQueue fromThread_;
    std::thread thread_;
};

} // namespace garvina::detail
