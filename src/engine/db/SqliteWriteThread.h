#pragma once

// The SQLite side of a run whose rows are written on a thread of their own. Not part of the
// engine library's interface.

#include "db/SqliteBatch.h"
#include "db/SqliteCheckpointer.h"

#include <QElapsedTimer>

#include <memory>
#include <optional>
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
    // Where the rows may go many at once: the same INSERT for bulkRows rows, and a savepoint
    // around it, so that a bulk refused or not taken whole leaves nothing behind.
    SqliteStatement* bulk = nullptr;
    size_t bulkRows = 0;
    SqliteStatement* savepoint = nullptr;
    SqliteStatement* release = nullptr;
    SqliteStatement* rollbackToSavepoint = nullptr;
};

// Runs the rows of each batch in turn with the guarantees of RowUnits for a row of one
// statement: a refused row takes no other with it, a commit falls only between batches, at
// least every commitEveryMs, and a fault ends the writing with the open transaction rolled
// back. Each batch comes back decided; after a fault, the later ones come back skipped. The
// connection is the thread's alone until the last batch is back.
//
// Where there is a bulk statement, the rows go bulkRows at once, which costs SQLite a third
// less. A bulk that is refused is undone and its rows run again one by one, so that each
// refusal is the row's own; after a batch with a refusal, the next goes one by one, as
// refusals come in runs (a workbook imported again).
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
    // The index after the batch's next bulkRows rows with a unit from index on; none where
    // fewer are left, or the rows go one by one.
    std::optional<size_t> bulkEnd(const SqliteBatch& batch, size_t index) const;
    // Whether the bulk went in whole; where not, nothing of it is left.
    bool runBulk(const SqliteValues& values, size_t from);
    void runOwn(SqliteStatement* statement);
    // Throws Failed where the error is a fault rather than a refusal of the rows.
    void failWhereFault(const DatabaseError& e);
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
    bool refusedInBatch_ = false; // a row, or a bulk, of the batch was refused
    bool oneByOne_ = false;       // the batch's rows go one by one
    bool ended_ = false;          // the last batch is sent
    QElapsedTimer sinceCommit_;
    std::unique_ptr<SqliteCheckpointer> checkpointer_;
    BatchQueue toThread_;
    BatchQueue fromThread_;
    std::thread thread_;
};

} // namespace garvina::detail
