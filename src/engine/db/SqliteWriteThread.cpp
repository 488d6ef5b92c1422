/*
 * Writes queued batches of rows on a thread of its own and sends each back with what became of its
 * rows. A transaction opens at the first row that finds none open and is closed only between
 * batches, or by a fault. Rows go in bulk where possible and one by one after a refusal, so that
 * each refused row gets its own reason. The first fault rolls back and ends the writing; later
 * batches come back skipped.
 */
#include "db/SqliteWriteThread.h"

#include "db/Faults.h"
#include "db/SqliteStatement.h"

#include <sqlite3.h>

#include <new>

namespace garvina::detail {

SqliteWriteThread::SqliteWriteThread(sqlite3* connection, WriteStatements statements,
                                     CommitPolicy policy, size_t valuesPerRow)
    : connection_(connection), statements_(statements), policy_(policy),
      valuesPerRow_(valuesPerRow),
      // a rehearsal commits nothing, and leaves nothing to copy
      checkpointer_(policy == CommitPolicy::Never
                        ? nullptr
                        : std::make_unique<SqliteCheckpointer>(connection)),
      thread_([this] { work(); }) {}

SqliteWriteThread::~SqliteWriteThread() {
    // Batches queued earlier still run before this one, and may commit; the join waits for them.
    if (!ended_) {
        SqliteBatch discard;
        discard.discard = true;
        toThread_.push(std::move(discard));
    }
    thread_.join();
}

void SqliteWriteThread::work() {
    for (;;) {
        SqliteBatch batch = toThread_.pop();
        if (batch.discard) {
            rollback();
            return;
        }
        // Read now, because the batch is moved away before the test.
        const bool last = batch.last;
        if (failed_)
            batch.skipped = true;
        else
            run(batch);
        fromThread_.push(std::move(batch));
        if (last)
            return;
    }
}

void SqliteWriteThread::run(SqliteBatch& batch) {
    size_t index = 0;
    // A refusal in the batch before makes this whole batch run row by row; a batch without one
    // lets the next return to bulk.
    oneByOne_ = refusedInBatch_ || !statements_.bulk;
    refusedInBatch_ = false;
    try {
        size_t values = 0;
        for (; index < batch.rows.size(); ++index) {
            QueuedRow& row = batch.rows[index];
            row_ = row.number;
            // 0 stands for no open transaction, so row numbers have to start above it. A row
            // without a unit opens one too.
            if (transactionFirstRow_ == 0)
                begin();
            if (!row.unit)
                continue;
            // With bulkRows 3 and units at indexes 4, 5 and 7, the end is 8: the loop resumes at
            // 8, and values moves on by three rows' worth, as row 6 has none in the batch.
            if (const std::optional<size_t> end = bulkEnd(batch, index);
                end && runBulk(batch.values, values)) {
                for (size_t bulkRow = index; bulkRow < *end; ++bulkRow)
                    if (batch.rows[bulkRow].unit)
                        batch.rows[bulkRow].result.changed = 1;
                index = *end - 1; // the loop goes on after the bulk's last row
                values += statements_.bulkRows * valuesPerRow_;
                continue;
            }
            runRow(row, batch.values, values);
            values += valuesPerRow_;
        }
        // restartDue() is asked last because a yes makes the next commit wait for the log's
        // copying, so a commit has to follow it.
        if (batch.last && policy_ == CommitPolicy::Never) {
            rollback();
        } else if (transactionFirstRow_ > 0 &&
                   (batch.last || (policy_ == CommitPolicy::Batches &&
                                   (sinceCommit_.hasExpired(commitEveryMs) ||
                                    (checkpointer_ && checkpointer_->restartDue()))))) {
            commit();
            batch.committed = true;
        }
    } catch (const Failed& failed) {
        stopWriting(batch, failed, index);
    } catch (const std::bad_alloc&) {
        // nothing may escape the thread: the run ends as on a database that can take no more
        stopWriting(batch,
                    failure(DatabaseError(
                        faultText(FaultKind::StorageFault, QStringLiteral("bellek yetmiyor")),
                        FaultKind::StorageFault)),
                    index);
    }
}

void SqliteWriteThread::stopWriting(SqliteBatch& batch, const Failed& failed, size_t rowsRun) {
    failed_ = true;
    batch.fault = WriteFault{failed.cause, failed.firstNotKept, rowsRun};
}

void SqliteWriteThread::runRow(QueuedRow& row, const SqliteValues& values, size_t from) {
    std::variant<int, DatabaseError> outcome =
        statements_.insert->attempt(values, from, valuesPerRow_);
    if (const int* changed = std::get_if<int>(&outcome)) {
        row.result.changed = *changed;
        return;
    }
    const DatabaseError& e = std::get<DatabaseError>(outcome);
    // Throws where the error is more than this row's; past it, the row is merely refused and the
    // run goes on.
    failWhereFault(e);
    row.result.refused = true;
    row.result.reason = e.message();
    refusedInBatch_ = true;
}

// Looks for the index just past the unit that fills a bulk. Fewer units left than bulkRows gives
// none, so a batch's tail runs row by row.
std::optional<size_t> SqliteWriteThread::bulkEnd(const SqliteBatch& batch, size_t index) const {
    if (oneByOne_)
        return std::nullopt;
    size_t units = 0;
    for (; index < batch.rows.size(); ++index)
        if (batch.rows[index].unit && ++units == statements_.bulkRows)
            return index + 1;
    return std::nullopt;
}

bool SqliteWriteThread::runBulk(const SqliteValues& values, size_t from) {
    // Lets a half-done bulk be undone without losing the rows written earlier in the transaction.
    runOwn(statements_.savepoint);
    std::variant<int, DatabaseError> outcome =
        statements_.bulk->attempt(values, from, statements_.bulkRows * valuesPerRow_);
    if (const auto* e = std::get_if<DatabaseError>(&outcome)) {
        // A fault leaves from here with the savepoint still open; failure() rolls back the whole
        // transaction.
        failWhereFault(*e);
    } else if (size_t(std::get<int>(outcome)) == statements_.bulkRows) {
        runOwn(statements_.release);
        return true;
    }
    // refused, or rows left out (a trigger's RAISE(IGNORE)): each row shows which
    runOwn(statements_.rollbackToSavepoint);
    // Rolling back to a savepoint keeps it open, so it is released as well.
    runOwn(statements_.release);
    refusedInBatch_ = true;
    oneByOne_ = true;
    // The caller now runs the same rows singly, starting with the bulk's first.
    return false;
}

// Returns only where the transaction is still open and the error does not end the run. Without the
// second check, later rows would each commit by themselves.
void SqliteWriteThread::failWhereFault(const DatabaseError& e) {
    if (e.endsRun())
        fail(e);
    // SQLite ends a transaction by itself on a few errors, rows counted before with it.
    if (sqlite3_get_autocommit(connection_) != 0)
        fail(transactionFault(DatabaseError(e.message())));
}

// For the thread's own statements, which belong to no row: an error in one is never a refusal but
// ends the writing.
void SqliteWriteThread::runOwn(SqliteStatement* statement) {
    try {
        statement->run({});
    } catch (const DatabaseError& e) {
        fail(transactionFault(e));
    }
}

void SqliteWriteThread::begin() {
    runOwn(statements_.begin); // the write lock at once, as RowUnits takes it
    // Set only once BEGIN has succeeded, so that a failed one leaves nothing to roll back. The
    // commit interval counts from here, not from the last commit.
    transactionFirstRow_ = row_;
    sinceCommit_.start();
}

void SqliteWriteThread::commit() {
    runOwn(statements_.commit); // a commit refused leaves nothing of the transaction
    // Cleared after the commit, since a failing one still needs it to name the first lost row and
    // to roll back.
    transactionFirstRow_ = 0;
}

void SqliteWriteThread::rollback() noexcept {
    if (transactionFirstRow_ == 0)
        return;
    transactionFirstRow_ = 0;
    try {
        statements_.rollback->run({});
    } catch (const Error&) {
        // a transaction SQLite already ended
    }
}

SqliteWriteThread::Failed SqliteWriteThread::failure(const DatabaseError& cause) {
    // Taken before rollback() clears it. A transaction begun at row 101 that fails at row 250
    // gives 101; where BEGIN itself fails, the current row is the first one lost.
    const int firstNotKept = transactionFirstRow_ > 0 ? transactionFirstRow_ : row_;
    rollback();
    return Failed{cause, firstNotKept};
}

void SqliteWriteThread::fail(const DatabaseError& cause) { throw failure(cause); }

} // namespace garvina::detail
