#include "SheetStream.h"

#include "Error.h"
#include "WorkbookFile.h"
#include "sheet/SheetBuilder.h"

#include <QFileInfo>

#include <algorithm>
#include <chrono>

namespace garvina {

namespace {

// How often a wait looks at the stop request.
constexpr auto StopPoll = std::chrono::milliseconds(50);
// Rows go over in batches, so that the two threads meet seldom.
constexpr size_t BatchRows = 256;
constexpr qint64 BatchBytes = qint64(256) << 10;
// The file's pages read so far are let go after so many batches.
constexpr int BatchesBetweenForgetting = 16;
// Once rows go to the run as they come, the rows read ahead only even out the two threads'
// pace: the read-ahead is there to find a whole sheet before any row is written.
constexpr qint64 HandedOverAhead = qint64(16) << 20;
// Rows the run is done with, kept for the reader to fill again.
constexpr size_t MostReturned = 4 * BatchRows;

} // namespace

SheetStream::SheetStream(const QString& path, const QString& password, const Regional& regional,
                         qint64 readAhead, const std::atomic_bool* stop)
    : file_(std::make_unique<WorkbookFile>(path)), password_(password), regional_(regional),
      readAhead_(std::max<qint64>(readAhead, 0)), stop_(stop), mostHeld_(readAhead_) {
    reader_ = std::thread([this] { read(); });
}

SheetStream::~SheetStream() {
    waitUntilHeld();
    cancelled_ = true;
    {
        const std::lock_guard lock(mutex_);
        changed_.notify_all();
    }
    reader_.join();
}

// --- the reader's thread ---------------------------------------------------------------------

void SheetStream::read() {
    const QString& name = file_->shownName();
    try {
        const sheet::FirstSheet first =
            readFirstSheet(file_->bytes(), name,
                           {QFileInfo(name).completeBaseName(), password_, regional_, this}, stop_);
        if (first.cells) {
            const std::lock_guard lock(mutex_);
            held_ = first.cells;
        } else {
            publish();
        }
    } catch (const Cancelled&) {
    } catch (const OutOfOrder& order) {
        // Checked and cleared under one lock, so that start cannot begin handing rows over in
        // between. With heldBytes_ at 0 it then waits for finished_.
        std::unique_lock lock(mutex_);
        if (handingOver_) {
            lock.unlock();
            fail(std::make_exception_ptr(WorkbookError(
                QStringLiteral("'%1' okunamadı: ilk sayfasında %2. satır %3. satırdan sonra "
                               "geliyor; bu büyüklükte bir sayfanın satırları sırayla gelmeli")
                    .arg(name)
                    .arg(order.row)
                    .arg(order.after))));
        } else {
            ready_.clear();
            heldBytes_ = 0;
            lock.unlock();
            readHeld();
        }
    } catch (...) {
        fail(std::current_exception());
    }
    // Set last, so that whoever sees finished_ finds held_ or failure_ already in place.
    const std::lock_guard lock(mutex_);
    finished_ = true;
    changed_.notify_all();
}

// Rows out of order are put in order as the cell store does, which holds the whole sheet.
void SheetStream::readHeld() {
    batch_.clear();
    const QString& name = file_->shownName();
    try {
        const sheet::FirstSheet first =
            readFirstSheet(file_->bytes(), name,
                           {QFileInfo(name).completeBaseName(), password_, regional_}, stop_);
        const std::lock_guard lock(mutex_);
        held_ = first.cells;
    } catch (...) {
        fail(std::current_exception());
    }
}

void SheetStream::fail(std::exception_ptr failure) {
    bool stopped = false;
    try {
        std::rethrow_exception(failure);
    } catch (const WorkbookReadStopped&) {
        stopped = true;
    } catch (...) {
    }
    const std::lock_guard lock(mutex_);
    failure_ = std::move(failure);
    stoppedReading_ = stopped;
    failed_ = true;
}

void SheetStream::take(sheet::SheetRow& row) {
    if (cancelled_)
        throw Cancelled{};
    const int last = lastRead_.load(std::memory_order_relaxed);
    // A repeated number counts as out of order too: after row 7, both 7 and 5 throw.
    if (row.number() <= last)
        throw OutOfOrder{row.number(), last};
    lastRead_.store(row.number(), std::memory_order_relaxed);
    if (dropping_.load(std::memory_order_relaxed))
        return;
    batchBytes_ += qint64(row.bytes());
    batch_.push_back(std::move(row));
    if (spares_.empty()) {
        row = sheet::SheetRow();
    } else {
        row = std::move(spares_.back());
        spares_.pop_back();
    }
    // A small read-ahead makes smaller batches: with 1 MiB the limit is 131073 bytes, not
    // BatchBytes, and with 0 it is a single byte.
    if (batch_.size() >= BatchRows || batchBytes_ >= std::min(BatchBytes, readAhead_ / 8 + 1))
        publish();
}

void SheetStream::expectRows(int lastRow) { expected_.store(std::max(expected_.load(), lastRow)); }

// Hands the batch over once the rows held leave room.
void SheetStream::publish() {
    if (batch_.empty())
        return;
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return heldBytes_ <= mostHeld_ || cancelled_ || dropping_; });
        if (cancelled_)
            throw Cancelled{};
        if (!dropping_) {
            std::move(batch_.begin(), batch_.end(), std::back_inserter(ready_));
            heldBytes_ += batchBytes_;
        }
        std::move(returned_.begin(), returned_.end(), std::back_inserter(spares_));
        returned_.clear();
    }
    changed_.notify_all();
    batch_.clear();
    batchBytes_ = 0;
    if (++published_ % BatchesBetweenForgetting == 0)
        file_->forgetPagesRead();
}

// --- the run's thread ------------------------------------------------------------------------

template <typename Done>
bool SheetStream::waitFor(std::unique_lock<std::mutex>& lock, Done done) {
    while (!done()) {
        // Setting the stop flag wakes nobody, hence the timed wait. done is asked first and so
        // wins over a stop.
        if (stop_ && stop_->load())
            return false;
        changed_.wait_for(lock, StopPoll);
    }
    return true;
}

bool SheetStream::rethrowFailure() {
    // Asked first, as a stop leaves its exception in failure_ too.
    if (stoppedReading_)
        return false;
    if (failure_)
        std::rethrow_exception(failure_);
    return true;
}

void SheetStream::start() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return finished_ || heldBytes_ > readAhead_; });
    if (finished_) {
        if (failure_)
            std::rethrow_exception(failure_);
        complete_ = true;
        if (!held_) {
            rowsWhole_ = true;
            holder_ = std::thread([this] {
                try {
                    holdRead();
                } catch (...) {
                    holdingFailure_ = std::current_exception(); // for sheet() to throw
                }
            });
        }
        return;
    }
    handingOver_ = true;
    mostHeld_ = std::min(readAhead_, HandedOverAhead);
}

// The rows read, in the cell store, as a reader that holds its sheet gives them.
void SheetStream::holdRead() {
    sheet::SheetBuilder builder({}, 0);
    for (const sheet::SheetRow& row : ready_)
        builder.addRow(row);
    const bool dates1904 = !ready_.empty() && ready_.front().dates1904();
    held_ = builder.finish({}, {false, true}, dates1904);
}

void SheetStream::waitUntilHeld() {
    if (holder_.joinable())
        holder_.join();
}

Worksheet SheetStream::sheet() {
    waitUntilHeld();
    if (holdingFailure_)
        std::rethrow_exception(holdingFailure_);
    return Worksheet(held_);
}

const FileStamp& SheetStream::stamp() const { return file_->stamp(); }

// A row of a sheet read whole as rows, where it stands; the next one is found at once.
const sheet::SheetRow* SheetStream::wholeRow(int number) {
    if (nextWhole_ >= ready_.size() || ready_[nextWhole_].number() != number) {
        const auto at = std::lower_bound(
            ready_.begin(), ready_.end(), number,
            [](const sheet::SheetRow& row, int wanted) { return row.number() < wanted; });
        nextWhole_ = size_t(at - ready_.begin());
        if (at == ready_.end() || at->number() != number)
            return &none_;
    }
    return &ready_[nextWhole_++];
}

const sheet::SheetRow* SheetStream::row(int number) {
    if (rowsWhole_)
        return wholeRow(number);
    if (complete_) {
        held_->readRow(number, current_);
        return &current_;
    }
    for (;;) {
        if (failed_) {
            const std::lock_guard lock(mutex_);
            if (!rethrowFailure())
                return nullptr;
        }
        while (!taken_.empty() && taken_.front().number() < number) {
            release(taken_.front()); // the rows before the first asked for: the headings
            taken_.pop_front();
        }
        if (!taken_.empty()) {
            if (taken_.front().number() > number)
                return &none_;
            std::swap(current_, taken_.front());
            release(current_);
            giveBack(std::move(taken_.front()));
            taken_.pop_front();
            return &current_;
        }
        std::unique_lock lock(mutex_);
        if (!waitFor(lock, [this] { return !ready_.empty() || finished_; }))
            return nullptr;
        if (ready_.empty())
            return rethrowFailure() ? &none_ : nullptr;
        taken_.swap(ready_);
    }
}

// The reader may go on once the rows held leave room. The room is given back a piece at a time:
// a count both threads change row by row costs more than the rows.
void SheetStream::release(const sheet::SheetRow& row) {
    unreleased_ += qint64(row.bytes());
    if (unreleased_ >= std::min(BatchBytes, readAhead_ / 8 + 1) || taken_.size() <= 1)
        releaseTaken();
}

void SheetStream::releaseTaken() {
    const qint64 bytes = std::exchange(unreleased_, 0);
    const qint64 before = heldBytes_.fetch_sub(bytes);
    const qint64 most = mostHeld_.load(std::memory_order_relaxed);
    if (before > most && before - bytes <= most) {
        const std::lock_guard lock(mutex_);
        changed_.notify_all();
    }
}

void SheetStream::giveBack(sheet::SheetRow&& row) {
    used_.push_back(std::move(row));
    if (used_.size() < BatchRows)
        return;
    {
        const std::lock_guard lock(mutex_);
        for (sheet::SheetRow& used : used_)
            if (returned_.size() < MostReturned)
                returned_.push_back(std::move(used));
    }
    used_.clear();
}

bool SheetStream::finish() {
    waitUntilHeld();
    rowsWhole_ = false;
    dropping_ = true;
    taken_.clear();
    std::unique_lock lock(mutex_);
    ready_.clear();
    heldBytes_ = 0;
    changed_.notify_all();
    if (!waitFor(lock, [this] { return finished_; }))
        return false;
    return rethrowFailure();
}

} // namespace garvina
