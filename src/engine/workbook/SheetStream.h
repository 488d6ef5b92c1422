#pragma once

#include "Regional.h"
#include "sheet/SheetRow.h"
#include "workbook/Workbook.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace garvina {

class WorkbookFile;
struct FileStamp;

// The first worksheet of a workbook for a run that takes its rows in order, read on a thread
// of its own. The rows read are held until the whole sheet is read or they fill the
// read-ahead; from then on they are handed over as they come, at most 16 MB of them ahead, and
// the reader waits where the run is slower. A reader that holds its sheet (.xls) is read
// whole; so is a sheet whose rows come out of order before the read-ahead is full.
class SheetStream final : private sheet::RowReceiver {
public:
    // Opens the workbook at path and starts reading it, a text file's fields typed by the
    // regional settings. readAhead: the bytes of rows held before any is handed over. stop,
    // where set, ends each wait and the read itself. Throws WorkbookError where the file
    // cannot be had.
    SheetStream(const QString& path, const QString& password, const Regional& regional,
                qint64 readAhead, const std::atomic_bool* stop);
    ~SheetStream() override;
    SheetStream(const SheetStream&) = delete;
    SheetStream& operator=(const SheetStream&) = delete;

    // Waits until the whole sheet is read or the read-ahead is full, as opening a workbook
    // does. Throws WorkbookError, WorkbookPasswordError, WorkbookReadStopped, as
    // Workbook::open, where reading failed or was stopped before.
    void start();
    // Whether start found the whole sheet read: rows may then be asked in any order, and no
    // failure can come any more.
    bool complete() const { return complete_; }
    // The sheet read whole, where it is complete. Of a sheet read as rows, its cell store is
    // made while the run takes the rows: this may wait for it, and throws what ended it.
    Worksheet sheet();
    // The password that opened it, and the file as it was when it was opened.
    const QString& password() const { return password_; }
    const FileStamp& stamp() const;
    // The cells of a row, none where it has none; valid until the next call. Once complete in
    // any order, else each row after the one asked before, waiting for the reader. Nothing
    // where a stop came while waiting. Throws WorkbookError where reading failed.
    const sheet::SheetRow* row(int number);
    // The run has taken every row it wants: waits until the reader has reached the end of the
    // sheet, so that damage after the rows is found too. False where a stop came first.
    // Throws WorkbookError where reading failed.
    bool finish();
    // A guess at the sheet's last row while it is read.
    int rowsExpected() const { return std::max(expected_.load(), lastRead_.load()); }

private:
    struct Cancelled {};
    struct OutOfOrder {
        int row;
        int after;
    };

    void read();
    void readHeld();
    void holdRead();
    void waitUntilHeld();
    const sheet::SheetRow* wholeRow(int number);
    void take(sheet::SheetRow& row) override;
    void expectRows(int lastRow) override;
    void publish();
    // What ended reading; a stop request (WorkbookReadStopped) is no failure of the file.
    void fail(std::exception_ptr failure);
    // Waits until done holds; false where a stop came first.
    template <typename Done>
    bool waitFor(std::unique_lock<std::mutex>& lock, Done done);
    // Under the lock: throws what ended reading; false where a stop ended it.
    bool rethrowFailure();
    void release(const sheet::SheetRow& row);
    void releaseTaken();
    void giveBack(sheet::SheetRow&& row);

    std::unique_ptr<WorkbookFile> file_;
    const QString password_;
    const Regional regional_;
    const qint64 readAhead_;
    const std::atomic_bool* stop_;

    // on the reader's thread only, written row by row: apart from what the run reads
    alignas(64) std::vector<sheet::SheetRow> batch_;
    qint64 batchBytes_ = 0;
    int published_ = 0;
    // rows the run is done with, filled anew: their room is taken again, not allocated
    std::vector<sheet::SheetRow> spares_;

    // read by the run row by row, written once: apart from what the reader writes row by row
    alignas(64) std::atomic_bool cancelled_{false};
    std::atomic_bool failed_{false};
    bool stoppedReading_ = false;      // under the lock, as failure_
    std::atomic_bool dropping_{false}; // the run wants no more rows
    alignas(64) std::atomic_int lastRead_{0};
    std::atomic_int expected_{0};
    // of the rows handed over and not yet taken by the run, and the most the reader holds
    alignas(64) std::atomic<qint64> heldBytes_{0};
    std::atomic<qint64> mostHeld_;

    std::mutex mutex_;
    std::condition_variable changed_;
    // under mutex_
    std::deque<sheet::SheetRow> ready_;
    bool handingOver_ = false; // rows went to the run: the sheet cannot be read again
    bool finished_ = false;
    std::exception_ptr failure_;
    std::shared_ptr<const sheet::SheetData> held_;
    std::vector<sheet::SheetRow> returned_; // rows the run is done with

    // Makes held_ of a sheet read whole as rows, from ready_, which the run reads meanwhile:
    // neither changes it until this ends.
    std::thread holder_;
    std::exception_ptr holdingFailure_; // read once holder_ has ended

    // on the run's thread only
    alignas(64) bool complete_ = false;
    bool rowsWhole_ = false; // complete, its rows in ready_ in their order
    size_t nextWhole_ = 0;   // of ready_, the row after the one asked for last
    qint64 unreleased_ = 0;  // of rows taken, not yet off heldBytes_
    std::deque<sheet::SheetRow> taken_;
    std::vector<sheet::SheetRow> used_;
    sheet::SheetRow current_;
    const sheet::SheetRow none_;

    std::thread reader_;
};

} // namespace garvina
