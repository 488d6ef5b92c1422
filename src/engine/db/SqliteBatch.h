#pragma once

// Rows of one statement on their way to the SQLite write thread and back. Not part of the
// engine library's interface.

#include "Error.h"
#include "db/RowWriter.h"
#include "db/SqliteValues.h"

#include <QVariant>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace garvina::detail {

struct QueuedRow {
    int number = 0;
    bool unit = false;   // the row's statement goes to the database
    UnitResult result{}; // what it did, filled in by the write thread
};

// A fault that ended the writing: the rows from firstNotKept on are not in the database.
struct WriteFault {
    DatabaseError cause;
    int firstNotKept = 0;
    size_t rowsRun = 0; // the rows of its batch that were decided before it
};

struct SqliteBatch {
    std::vector<QueuedRow> rows;
    SqliteValues values;  // the statement's values, row after row of those with a unit
    bool last = false;    // the run ends after it: commit, or roll back a rehearsal
    bool discard = false; // the run ends before it: what is not committed rolls back
    // filled in by the write thread
    bool committed = false; // every row up to the batch's last is in the database for good
    bool skipped = false;   // an earlier fault ended the writing before the batch
    std::optional<WriteFault> fault;
};

// Batches handed from one thread to the other, in order.
class BatchQueue {
public:
    void push(SqliteBatch batch) {
        {
            const std::lock_guard lock(mutex_);
            batches_.push_back(std::move(batch));
            count_.store(batches_.size(), std::memory_order_release);
        }
        arrived_.notify_one();
    }
    SqliteBatch pop() {
        std::unique_lock lock(mutex_);
        arrived_.wait(lock, [&] { return !batches_.empty(); });
        return takeFront();
    }
    // Asked row by row: where none is there, without the lock.
    std::optional<SqliteBatch> tryPop() {
        if (count_.load(std::memory_order_acquire) == 0)
            return std::nullopt;
        const std::lock_guard lock(mutex_);
        if (batches_.empty())
            return std::nullopt;
        return takeFront();
    }

private:
    SqliteBatch takeFront() {
        SqliteBatch batch = std::move(batches_.front());
        batches_.pop_front();
        count_.store(batches_.size(), std::memory_order_release);
        return batch;
    }

    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<SqliteBatch> batches_;
    std::atomic<size_t> count_{0}; // batches_.size()
};

} // namespace garvina::detail
