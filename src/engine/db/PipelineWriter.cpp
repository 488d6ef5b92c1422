// PostgreSQL takes a run's rows through libpq's pipeline: statements are sent without waiting
// for each answer, and the answers are read as they come (PipelineFlight).
//
// Rows are committed in batches. A batch's COMMIT is sent only once every row of the batch is
// in, and the next batch waits for its answer: a COMMIT queued behind a refusal would
// otherwise be run by the server as a ROLLBACK of the whole batch.
//
// Rows of one plain INSERT go in bulks (BulkGathering): a COPY, or one INSERT of many rows,
// in a savepoint of its own.
#include "db/RowWriter.h"

#include "db/BulkGathering.h"
#include "db/Database.h"
#include "db/Faults.h"
#include "db/PipelineConnection.h"
#include "db/PipelineCounter.h"
#include "db/PipelineFlight.h"
#include "db/Query.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <libpq-fe.h>

#include <algorithm>
#include <functional>

namespace garvina::detail {

namespace {

// Where rows advance a counter, fewer rows a batch: every advance leaves the counter's row a
// version the batch's next advance has to pass over until the batch is committed.
constexpr int mostRowsWithCounter = 128;

class PipelineWriter final : public RowWriter, PipelineAnswers {
public:
    PipelineWriter(std::unique_ptr<PipelineConnection> connection, CommitPolicy policy,
                   const RowPlan& plan, std::optional<BulkInsert> bulk, RowSettlement& settlement,
                   const std::atomic_bool* stopRequested)
        : connection_(std::move(connection)), policy_(policy), stop_(stopRequested),
          flight_(*connection_, settlement, counter_, bulk_, stopRequested) {
        connection_->setAnswers(*this);
        if (bulk)
            bulk_.emplace(std::move(*bulk), *plan.statement);
        if (plan.counter)
            counter_.emplace(*plan.counter);
    }

    void beginRow(int number) override {
        linkFaults([&] {
            flight_.beginRow(number);
            rowWrote_ = false;
            if (batchFirstRow_ == 0)
                beginBatch(number);
        });
    }

    void addUnit(const std::vector<Query*>& statements, UnitSize, UnitRole role) override {
        linkFaults([&] {
            rowWrote_ = true;
            flight_.addUnit(statements, role);
        });
    }

    void endRow() override {
        linkFaults([&] {
            lastRow_ = flight_.currentRow(lastRow_);
            flight_.endRow();
            const bool full = counter_ && lastRow_ - batchFirstRow_ + 1 >= mostRowsWithCounter;
            // after a stop, stop() ends the batch
            if (policy_ == CommitPolicy::Batches && !stopRequested() &&
                (full || sinceBatch_.hasExpired(commitEveryMs)))
                commitBatch(false);
        });
    }

    void finish() override {
        linkFaults([&] {
            if (policy_ == CommitPolicy::Never) {
                flight_.sendGathered();
                waitUntil([&] { return flight_.settled(); });
                rollbackBatch();
            } else if (batchFirstRow_ > 0) {
                commitBatch(true);
            } else {
                waitUntil([&] { return !committing_; });
            }
        });
        connection_->leave();
    }

    int stop(int nextRow) override {
        const int firstNotSent = flight_.dropNotSent(nextRow);
        lastRow_ = std::min(lastRow_, firstNotSent - 1);
        if (batchFirstRow_ >= firstNotSent) {
            // nothing of the open batch was sent
            linkFaults([&] { rollbackBatch(); });
            batchFirstRow_ = 0;
        }
        finish();
        return firstNotSent;
    }

    int abandon() noexcept override {
        const int current = flight_.currentRow(lastRow_ + 1);
        int firstNotWritten = batchFirstRow_ > 0 ? batchFirstRow_ : current;
        try {
            linkFaults([&] {
                if (batchFirstRow_ == 0) {
                    waitUntil([&] { return !committing_; });
                    firstNotWritten = rowWrote_ ? current + 1 : current;
                } else if (rowWrote_ || policy_ == CommitPolicy::Never) {
                    rollbackBatch();
                } else {
                    commitBatch(true);
                    firstNotWritten = current;
                }
            });
        } catch (const RunFault& fault) {
            firstNotWritten = fault.firstNotKept(); // the database gave the batch up
        } catch (const Error&) {
        }
        connection_->leave();
        return firstNotWritten;
    }

    bool settlesLater() const override { return true; }
    int firstOpenRow() const override {
        if (committing_)
            return committingFirst_;
        return batchFirstRow_ > 0 ? batchFirstRow_ : lastRow_ + 1;
    }
    int kept() const override { return kept_; }
    int written() const override { return kept_ + committingPending_ + flight_.counted(); }

private:
    // Runs a step of the writer; a link that failed ends the run.
    template <typename Step>
    void linkFaults(Step&& step) {
        try {
            step();
        } catch (const DatabaseError& e) {
            if (!e.endsRun())
                throw;
            fail(e);
        }
    }

    bool stopRequested() const { return stop_ && stop_->load(); }
    void waitUntil(const std::function<bool()>& done) { connection_->waitUntil(done); }

    // --- batches ------------------------------------------------------------------------

    void beginBatch(int firstRow) {
        connection_->sendPlain("BEGIN", {Command::Begin});
        batchFirstRow_ = firstRow;
        sinceBatch_.start();
        if (!counter_)
            return;
        const QByteArray read = counter_->readText();
        counter_->readSent();
        connection_->sendPlain(read.constData(), {Command::CounterRead});
        waitUntil([&] { return counter_->readAnswered(); });
        try {
            counter_->start();
        } catch (const Error&) {
            rollbackBatch();
            throw;
        }
    }

    // Once every row of the batch is in: COMMIT, one at a time. The next batch's rows may go
    // out behind it: a transaction whose every unit went in can only be committed, or lost
    // with the run.
    void commitBatch(bool wait) {
        flight_.sendGathered();
        waitUntil([&] { return flight_.settled() && !committing_; });
        committing_ = true;
        committingFirst_ = batchFirstRow_;
        committingLast_ = lastRow_;
        committingPending_ = flight_.counted();
        flight_.resetCounted();
        batchFirstRow_ = 0;
        connection_->sendPlain("COMMIT", {Command::Commit});
        connection_->sendSync();
        if (wait)
            waitUntil([&] { return !committing_; });
    }

    void rollbackBatch() {
        flight_.dropGathered();
        if (!connection_->syncAhead() && connection_->aborted())
            connection_->sendSync();
        connection_->sendPlain("ROLLBACK", {Command::Rollback});
        connection_->sendSync();
        waitUntil([&] { return !connection_->answersAwaited(); });
        flight_.clear();
        if (policy_ != CommitPolicy::Never)
            flight_.resetCounted();
        batchFirstRow_ = 0;
    }

    // --- answers ------------------------------------------------------------------------

    void answered(const Expected& expected, const PGresult* result) override {
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_PIPELINE_ABORTED)
            return; // skipped behind a refusal; its unit is sent again
        if (status == PGRES_FATAL_ERROR || status == PGRES_BAD_RESPONSE ||
            status == PGRES_NONFATAL_ERROR) {
            refused(expected, connection_->errorOf(result));
            return;
        }
        if (flight_.answered(expected, result))
            return;
        if (expected.command == Command::CounterRead)
            counter_->readArrived(result);
        if (expected.command != Command::Commit)
            return;
        // COMMIT of a transaction the server had given up answers ROLLBACK
        if (qstrcmp(PQcmdStatus(const_cast<PGresult*>(result)), "COMMIT") != 0)
            fail(DatabaseError(
                faultText(FaultKind::TransactionRefused, QStringLiteral("COMMIT geri alındı")),
                FaultKind::TransactionRefused));
        committing_ = false;
        kept_ += committingPending_;
        committingPending_ = 0;
    }

    // The server refused a command: a unit's costs that unit only; anything else ends the run.
    void refused(const Expected& expected, const DatabaseError& error) {
        if (error.endsRun())
            fail(error);
        if (expected.command == Command::CounterRead) {
            counter_->readRefused(error);
            return;
        }
        if (!flight_.refused(expected, error))
            fail(DatabaseError(faultText(FaultKind::TransactionRefused, error.message()),
                               FaultKind::TransactionRefused));
    }

    // --- faults -------------------------------------------------------------------------

    // Ends the run: nothing of the open batch is kept, nor of one whose COMMIT the server
    // refused; one whose COMMIT had no answer when the connection went is in doubt as a whole.
    [[noreturn]] void fail(const DatabaseError& cause) {
        const int current = flight_.currentRow(lastRow_ + 1);
        const bool inDoubt = committing_ && cause.kind() == FaultKind::ConnectionLost;
        const int firstNotKept = committing_          ? committingFirst_
                                 : batchFirstRow_ > 0 ? batchFirstRow_
                                                      : current;
        const int lastInDoubt = committingLast_;
        flight_.resetCounted();
        committingPending_ = 0;
        batchFirstRow_ = 0;
        flight_.clear();
        connection_->dropAwaited();
        committing_ = false;
        connection_->leave();
        if (inDoubt)
            throw RunFault(cause, firstNotKept, firstNotKept, lastInDoubt);
        throw RunFault(cause, firstNotKept);
    }

    const std::unique_ptr<PipelineConnection> connection_;
    const CommitPolicy policy_;
    const std::atomic_bool* const stop_;
    std::optional<PipelineCounter> counter_;
    std::optional<BulkGathering> bulk_; // where rows of a plain INSERT go in bulks
    PipelineFlight flight_;

    int batchFirstRow_ = 0; // 0: no batch open
    int lastRow_ = 0;       // the last row ended
    bool rowWrote_ = false;
    QElapsedTimer sinceBatch_;
    bool committing_ = false; // a COMMIT without its answer yet, of these rows:
    int committingFirst_ = 0;
    int committingLast_ = 0;
    int committingPending_ = 0;
    int kept_ = 0;
};

} // namespace

std::unique_ptr<RowWriter> pipelineWriter(Database& database, CommitPolicy policy,
                                          const RowPlan& plan, RowSettlement& settlement,
                                          const std::atomic_bool* stopRequested) {
    std::optional<BulkInsert> bulk = bulkFor(database, plan);
    auto connection = PipelineConnection::enter(database);
    if (!connection)
        return nullptr;
    return std::make_unique<PipelineWriter>(std::move(connection), policy, plan, std::move(bulk),
                                            settlement, stopRequested);
}

} // namespace garvina::detail
