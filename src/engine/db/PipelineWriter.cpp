// PostgreSQL takes a run's rows through libpq's pipeline: statements are sent without waiting
// for each answer, and the answers are read as they come.
//
// Each unit runs inside a savepoint, as on the one-by-one path. A refused statement makes the
// server skip everything after it up to the next sync point, so the writer then ends that
// stretch with a sync, rolls back to the savepoint (the refused unit goes, the units before it
// stay) and sends again every unit that followed it. A batch's COMMIT is sent only once every
// row of the batch is in, and the next batch waits for its answer: a COMMIT queued behind a
// refusal would otherwise be run by the server as a ROLLBACK of the whole batch.
#include "db/RowWriter.h"

#include "db/Database.h"
#include "db/Faults.h"
#include "db/PipelineConnection.h"
#include "db/PipelineCounter.h"
#include "db/Query.h"

#include <QByteArray>
#include <QDate>
#include <QElapsedTimer>
#include <QLocale>

#include <libpq-fe.h>

#include <algorithm>
#include <deque>
#include <functional>

namespace garvina::detail {

namespace {

// As on the one-by-one path: a commit between rows at least this often.
constexpr qint64 commitEveryMs = 250;
// Where rows advance a counter, fewer rows a batch: every advance leaves the counter's row a
// version the batch's next advance has to pass over until the batch is committed.
constexpr int mostRowsWithCounter = 128;
// How many units may wait for their answers: enough to keep a slow link busy; after a refusal
// fewer, since every unit behind a refusal is sent again.
constexpr size_t mostInFlight = 8192;
constexpr size_t fewestInFlight = 4;
constexpr size_t firstInFlight = 512;

const char* const savepointSql = "SAVEPOINT garvina_satir";
const char* const releaseSql = "RELEASE SAVEPOINT garvina_satir";
const char* const rollbackToSql = "ROLLBACK TO SAVEPOINT garvina_satir";

// A value as PostgreSQL reads it in text form.
QByteArray textOf(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Double:
        return QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Int:
    case QMetaType::LongLong: return QByteArray::number(value.toLongLong());
    case QMetaType::QDate: return value.toDate().toString(Qt::ISODate).toUtf8();
    case QMetaType::Bool: return value.toBool() ? "true" : "false";
    default: return value.toString().toUtf8();
    }
}

// One statement of a unit with the values it was given.
struct Execution {
    Query* query = nullptr;
    std::vector<QByteArray> values = {};
    std::vector<bool> nulls = {};
    std::vector<int> counterAt = {}; // the positions that take the counter's number
    bool advances = false;           // the counter's advance
};

struct SentUnit {
    quint64 id = 0;
    int row = 0;
    size_t indexInRow = 0;
    UnitRole role = UnitRole::Offered;
    std::vector<Execution> executions = {};
    int changed = -1;
    bool advances = false;
};

// A row whose units the database has not all decided on.
struct OpenRow {
    int number = 0;
    std::vector<UnitResult> results = {};
    size_t decided = 0;
    bool ended = false;
};

class PipelineWriter final : public RowWriter, PipelineAnswers {
public:
    PipelineWriter(std::unique_ptr<PipelineConnection> connection, CommitPolicy policy,
                   RowSettlement& settlement, const std::optional<RowCounter>& counter)
        : connection_(std::move(connection)), policy_(policy), settlement_(settlement) {
        if (counter)
            counter_.emplace(*counter);
    }

    void beginRow(int number) override {
        linkFaults([&] {
            rows_.push_back({.number = number});
            rowWrote_ = false;
            if (batchFirstRow_ == 0)
                beginBatch(number);
        });
    }

    void addUnit(const std::vector<Query*>& statements, UnitSize, UnitRole role) override {
        linkFaults([&] {
            SentUnit unit{.id = nextUnit_++,
                          .row = rows_.back().number,
                          .indexInRow = rows_.back().results.size(),
                          .role = role};
            for (Query* statement : statements)
                unit.executions.push_back(executionOf(*statement));
            unit.advances = std::any_of(unit.executions.begin(), unit.executions.end(),
                                        [](const Execution& e) { return e.advances; });
            rows_.back().results.push_back({.role = role});
            rowWrote_ = true;
            inFlight_.push_back(std::move(unit));
            send(inFlight_.back());
            if (inFlight_.size() >= window_)
                waitUntil([&] { return inFlight_.size() < window_; });
            else if (++sinceRead_ >= 64)
                readAvailable();
        });
    }

    void endRow() override {
        linkFaults([&] {
            rows_.back().ended = true;
            lastRow_ = rows_.back().number;
            settleDecidedRows();
            const bool full = counter_ && lastRow_ - batchFirstRow_ + 1 >= mostRowsWithCounter;
            if (policy_ == CommitPolicy::Batches && (full || sinceBatch_.hasExpired(commitEveryMs)))
                commitBatch(false);
        });
    }

    void finish() override {
        linkFaults([&] {
            if (policy_ == CommitPolicy::Never) {
                waitUntil([&] { return inFlight_.empty(); });
                rollbackBatch();
            } else if (batchFirstRow_ > 0) {
                commitBatch(true);
            } else {
                waitUntil([&] { return !committing_; });
            }
        });
        connection_->leave();
    }

    int abandon() noexcept override {
        const int current = rows_.empty() ? lastRow_ + 1 : rows_.back().number;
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
    int firstUncommitted() const override {
        if (committing_)
            return committingFirst_;
        return batchFirstRow_ > 0 ? batchFirstRow_ : lastRow_ + 1;
    }
    int kept() const override { return kept_; }
    int written() const override { return kept_ + committingPending_ + pending_; }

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

    void waitUntil(const std::function<bool()>& done) { connection_->waitUntil(done, *this); }
    void readAvailable() {
        sinceRead_ = 0;
        connection_->readAvailable(*this);
    }

    // --- sending -------------------------------------------------------------------------

    Execution executionOf(Query& query) const {
        Execution execution{.query = &query};
        const std::vector<QVariant> values = query.boundValues();
        execution.values.reserve(values.size());
        execution.nulls.reserve(values.size());
        for (const QVariant& value : values) {
            execution.nulls.push_back(!value.isValid() || value.isNull());
            execution.values.push_back(execution.nulls.back() ? QByteArray() : textOf(value));
        }
        if (counter_) {
            execution.counterAt = counter_->positionsIn(query);
            execution.advances = counter_->advancedBy(query);
        }
        return execution;
    }

    // A unit in its savepoint, the counter's number as it stands once the units before it went
    // in.
    void send(SentUnit& unit) {
        unit.changed = -1;
        connection_->sendPlain(savepointSql, {Command::Savepoint, unit.id});
        for (size_t i = 0; i < unit.executions.size(); ++i) {
            Execution& execution = unit.executions[i];
            // Prepared once, inside the first unit that runs it: a statement the server
            // refuses to prepare is that unit's refusal.
            const StatementKey key{execution.query, 1};
            const std::string& name =
                connection_->prepared(key, execution.query->positionalText().toUtf8(),
                                      {Command::Prepare, unit.id, i, key});
            for (int position : execution.counterAt) {
                execution.values[size_t(position)] = QByteArray::number(counter_->next());
                execution.nulls[size_t(position)] = false;
            }
            std::vector<const char*> values(execution.values.size());
            for (size_t v = 0; v < values.size(); ++v)
                values[v] = execution.nulls[v] ? nullptr : execution.values[v].constData();
            connection_->sendPrepared(name, values, {Command::Statement, unit.id, i});
        }
        connection_->sendPlain(releaseSql, {Command::Release, unit.id});
        if (counter_)
            counter_->sent(unit.advances);
    }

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
        waitUntil([&] { return inFlight_.empty() && !committing_; });
        committing_ = true;
        committingFirst_ = batchFirstRow_;
        committingLast_ = lastRow_;
        committingPending_ = pending_;
        pending_ = 0;
        batchFirstRow_ = 0;
        connection_->sendPlain("COMMIT", {Command::Commit});
        connection_->sendSync();
        if (wait)
            waitUntil([&] { return !committing_; });
    }

    void rollbackBatch() {
        if (!connection_->syncAhead() && connection_->aborted())
            connection_->sendSync();
        connection_->sendPlain("ROLLBACK", {Command::Rollback});
        connection_->sendSync();
        waitUntil([&] { return !connection_->answersAwaited(); });
        inFlight_.clear();
        if (policy_ != CommitPolicy::Never)
            pending_ = 0;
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
        switch (expected.command) {
        case Command::CounterRead: counter_->readArrived(result); break;
        case Command::Statement: {
            const char* tuples = PQcmdTuples(const_cast<PGresult*>(result));
            unitOf(expected).changed = *tuples ? std::atoi(tuples) : -1;
            break;
        }
        case Command::Release: unitDecided(false, QString()); break;
        case Command::Commit:
            // COMMIT of a transaction the server had given up answers ROLLBACK
            if (qstrcmp(PQcmdStatus(const_cast<PGresult*>(result)), "COMMIT") != 0)
                fail(DatabaseError(
                    faultText(FaultKind::TransactionRefused, QStringLiteral("COMMIT geri alındı")),
                    FaultKind::TransactionRefused));
            committing_ = false;
            kept_ += committingPending_;
            committingPending_ = 0;
            break;
        default: break;
        }
    }

    // The server refused a command: a statement of a unit (or its preparation) costs that
    // unit only; anything else ends the run.
    void refused(const Expected& expected, const DatabaseError& error) {
        if (error.endsRun())
            fail(error);
        if (expected.command == Command::Prepare)
            connection_->forgetPrepared(expected.prepared);
        if (expected.command == Command::CounterRead) {
            counter_->readRefused(error);
            return;
        }
        if (expected.command != Command::Prepare && expected.command != Command::Statement)
            fail(DatabaseError(faultText(FaultKind::TransactionRefused, error.message()),
                               FaultKind::TransactionRefused));
        unitDecided(true, error.message());
        sendAgainBehindRefusal();
    }

    // The server skips everything up to the next sync point: end the stretch there, undo the
    // refused unit, and send again what followed it.
    void sendAgainBehindRefusal() {
        connection_->forgetSkippedPreparations();
        if (!connection_->syncAhead())
            connection_->sendSync();
        connection_->sendPlain(rollbackToSql, {Command::RollbackTo});
        connection_->sendPlain(releaseSql, {Command::RollbackTo});
        window_ = std::max(fewestInFlight, window_ / 2);
        cleanSince_ = 0;
        if (counter_)
            counter_->sendAgain();
        for (SentUnit& unit : inFlight_)
            send(unit);
    }

    // The unit at the front of those in flight is decided.
    void unitDecided(bool refused, const QString& reason) {
        SentUnit unit = std::move(inFlight_.front());
        inFlight_.pop_front();
        const auto row = std::find_if(rows_.begin(), rows_.end(),
                                      [&](const OpenRow& r) { return r.number == unit.row; });
        UnitResult& result = row->results[unit.indexInRow];
        result.refused = refused;
        result.reason = reason;
        result.changed = refused ? -1 : unit.changed;
        ++row->decided;
        if (!refused && counter_)
            counter_->decided(unit.advances);
        if (!refused && ++cleanSince_ >= window_) {
            window_ = std::min(mostInFlight, window_ * 2);
            cleanSince_ = 0;
        }
        settleDecidedRows();
    }

    void settleDecidedRows() {
        while (!rows_.empty() && rows_.front().ended &&
               rows_.front().decided == rows_.front().results.size()) {
            const OpenRow& row = rows_.front();
            const bool counted =
                std::any_of(row.results.begin(), row.results.end(), [](const UnitResult& unit) {
                    return unit.role == UnitRole::StatementStep && !unit.refused;
                });
            if (counted)
                ++pending_;
            settlement_.rowSettled(row.number, row.results);
            rows_.pop_front();
        }
    }

    SentUnit& unitOf(const Expected& expected) {
        const auto unit = std::find_if(inFlight_.begin(), inFlight_.end(),
                                       [&](const SentUnit& u) { return u.id == expected.unit; });
        if (unit == inFlight_.end())
            fail(PipelineConnection::protocolError());
        return *unit;
    }

    // --- faults -------------------------------------------------------------------------

    // Ends the run: nothing of the open batch is kept, nor of one whose COMMIT the server
    // refused; one whose COMMIT had no answer when the connection went is in doubt as a whole.
    [[noreturn]] void fail(const DatabaseError& cause) {
        const int current = rows_.empty() ? lastRow_ + 1 : rows_.back().number;
        const bool inDoubt = committing_ && cause.kind() == FaultKind::ConnectionLost;
        const int firstNotKept = committing_          ? committingFirst_
                                 : batchFirstRow_ > 0 ? batchFirstRow_
                                                      : current;
        const int lastInDoubt = committingLast_;
        pending_ = committingPending_ = 0;
        batchFirstRow_ = 0;
        inFlight_.clear();
        connection_->dropAwaited();
        committing_ = false;
        connection_->leave();
        if (inDoubt)
            throw RunFault(cause, firstNotKept, firstNotKept, lastInDoubt);
        throw RunFault(cause, firstNotKept);
    }

    const std::unique_ptr<PipelineConnection> connection_;
    const CommitPolicy policy_;
    RowSettlement& settlement_;
    std::optional<PipelineCounter> counter_;

    std::deque<OpenRow> rows_;
    std::deque<SentUnit> inFlight_; // sent, not yet decided, in the order sent
    quint64 nextUnit_ = 1;
    size_t window_ = firstInFlight;
    size_t cleanSince_ = 0;
    int sinceRead_ = 0;

    int batchFirstRow_ = 0; // 0: no batch open
    int lastRow_ = 0;       // the last row ended
    bool rowWrote_ = false;
    QElapsedTimer sinceBatch_;
    bool committing_ = false; // a COMMIT without its answer yet, of these rows:
    int committingFirst_ = 0;
    int committingLast_ = 0;
    int committingPending_ = 0;
    int kept_ = 0;
    int pending_ = 0;
};

} // namespace

std::unique_ptr<RowWriter> pipelineWriter(Database& database, CommitPolicy policy,
                                          RowSettlement& settlement,
                                          const std::optional<RowCounter>& counter) {
    auto connection = PipelineConnection::enter(database);
    if (!connection)
        return nullptr;
    return std::make_unique<PipelineWriter>(std::move(connection), policy, settlement, counter);
}

} // namespace garvina::detail
