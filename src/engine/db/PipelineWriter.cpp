// PostgreSQL takes a run's rows through libpq's pipeline: statements are sent without waiting
// for each answer, and the answers are read as they come.
//
// Each unit runs inside a savepoint, as on the one-by-one path. A refused statement makes the
// server skip everything after it up to the next sync point, so the writer then ends that
// stretch with a sync, rolls back to the savepoint (the refused unit goes, the units before it
// stay) and sends again every unit that followed it. A batch's COMMIT is sent only once every
// row of the batch is in, and the next batch waits for its answer: a COMMIT queued behind a
// refusal would otherwise be run by the server as a ROLLBACK of the whole batch.
//
// Rows of one plain INSERT go as a bulk: one INSERT of many rows in one savepoint. A bulk the
// server refuses is sent again as its rows, each a unit of its own, so that each refused row
// is found and named with the server's own reason; bulks are smaller for a while after.
#include "db/RowWriter.h"

#include "db/BulkInsert.h"
#include "db/Database.h"
#include "db/Faults.h"
#include "db/PipelineConnection.h"
#include "db/PipelineCounter.h"
#include "db/PipelineWindow.h"
#include "db/Query.h"
#include "db/TextValues.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <libpq-fe.h>

#include <algorithm>
#include <bit>
#include <deque>
#include <functional>

namespace garvina::detail {

namespace {

using Clock = PipelineWindow::Clock;

// As on the one-by-one path: a commit between rows at least this often.
constexpr qint64 commitEveryMs = 250;
// Where rows advance a counter, fewer rows a batch: every advance leaves the counter's row a
// version the batch's next advance has to pass over until the batch is committed.
constexpr int mostRowsWithCounter = 128;
// Rows an INSERT of many rows, at most: a larger one is no faster. The server takes at most
// 65,535 values a statement.
constexpr size_t mostBulkRows = 256;
constexpr size_t mostValues = 65535;
// From this many rows on a bulk goes as a COPY, which the server takes in less time but
// outside the pipeline, after every answer before it.
constexpr size_t fewestCopyRows = 256;
constexpr size_t mostCopyRows = 4096;

const char* const savepointSql = "SAVEPOINT garvina_satir";
const char* const releaseSql = "RELEASE SAVEPOINT garvina_satir";
const char* const rollbackToSql = "ROLLBACK TO SAVEPOINT garvina_satir";

// One statement of a unit with the values it was given.
struct Execution {
    Query* query = nullptr;
    TextValues values = {};
    std::vector<int> counterAt = {}; // the positions that take the counter's number
    bool advances = false;           // the counter's advance
};

// Rows of one statement each, sent as one statement of many rows.
struct Bulk {
    struct Row {
        int number;
        size_t indexInRow;
    };
    std::vector<Row> rows;
    TextValues values; // row after row
};

struct SentUnit {
    quint64 id = 0;
    int row = 0;
    size_t indexInRow = 0;
    UnitRole role = UnitRole::Offered;
    std::vector<Execution> executions = {};
    int changed = -1;
    bool advances = false;
    Clock::time_point sentAt = {};
    Bulk bulk = {};    // a bulk where it has rows; then executions is empty
    bool copy = false; // a bulk sent as a COPY

    bool isBulk() const { return !bulk.rows.empty(); }
    size_t rows() const { return isBulk() ? bulk.rows.size() : 1; }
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
                   const RowPlan& plan, std::optional<BulkInsert> bulk, RowSettlement& settlement,
                   const std::atomic_bool* stopRequested)
        : connection_(std::move(connection)), policy_(policy), settlement_(settlement),
          stop_(stopRequested), bulk_(std::move(bulk)), bulkStatement_(plan.statement) {
        connection_->setAnswers(*this);
        if (plan.counter)
            counter_.emplace(*plan.counter);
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
            OpenRow& row = rows_.back();
            row.results.push_back({.role = role});
            rowWrote_ = true;
            if (bulk_ && statements.size() == 1 && statements.front() == bulkStatement_) {
                gather(*statements.front(), row.number, row.results.size() - 1);
                return;
            }
            SentUnit unit{.id = nextUnit_++,
                          .row = row.number,
                          .indexInRow = row.results.size() - 1,
                          .role = role};
            for (Query* statement : statements)
                unit.executions.push_back(executionOf(*statement));
            unit.advances = std::any_of(unit.executions.begin(), unit.executions.end(),
                                        [](const Execution& e) { return e.advances; });
            sendGathered();
            sendUnit(std::move(unit));
        });
    }

    void endRow() override {
        linkFaults([&] {
            rows_.back().ended = true;
            lastRow_ = rows_.back().number;
            settleDecidedRows();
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
                sendGathered();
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

    int stop(int nextRow) override {
        const int firstNotSent = gathered_.rows.empty() ? nextRow : gathered_.rows.front().number;
        gathered_ = {};
        while (!rows_.empty() && rows_.back().number >= firstNotSent)
            rows_.pop_back();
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

    bool stopRequested() const { return stop_ && stop_->load(); }
    void waitUntil(const std::function<bool()>& done) { connection_->waitUntil(done); }
    void readAvailable() {
        sinceRead_ = 0;
        connection_->readAvailable();
    }

    // --- sending -------------------------------------------------------------------------

    Execution executionOf(Query& query) const {
        Execution execution{.query = &query};
        for (int position = 0; position < query.positionCount(); ++position)
            execution.values.add(query.boundValue(position));
        if (counter_) {
            execution.counterAt = counter_->positionsIn(query);
            execution.advances = counter_->advancedBy(query);
        }
        return execution;
    }

    // A row for the next bulk, sent once the bulk is full.
    void gather(const Query& query, int row, size_t indexInRow) {
        if (gathered_.rows.empty())
            gathered_.values.reserve(bulkRows() * size_t(bulk_->values), bulkRows() * 64);
        gathered_.rows.push_back({row, indexInRow});
        for (int position = 0; position < query.positionCount(); ++position)
            gathered_.values.add(query.boundValue(position));
        if (gathered_.rows.size() >= bulkRows() && !stopRequested())
            sendGathered();
    }

    // Sends the unit, then waits, where the window is full, until there is room again or the
    // user asks to stop.
    void sendUnit(SentUnit unit) {
        rowsInFlight_ += unit.rows();
        inFlight_.push_back(std::move(unit));
        send(inFlight_.back());
        if (rowsInFlight_ >= window_.rows())
            waitUntil([&] { return rowsInFlight_ < window_.rows() || stopRequested(); });
        else if (++sinceRead_ >= 64)
            readAvailable();
    }

    // A bulk with one refused row costs its rows once more, one by one: an eighth as many rows
    // as went in between refusals, about, so that one bulk in eight is sent again. Never more
    // than half the window, so that the next bulk can be on its way while one is answered.
    size_t bulkRows() const {
        if (!bulks_)
            return 1;
        const double between = std::max(rowsPerRefusal_, double(cleanSinceRefusal_));
        const size_t most = std::min({mostCopyRows, window_.rows() / 2, size_t(between / 8)});
        return std::bit_floor(std::max<size_t>(1, most));
    }

    // The rows gathered: as a COPY, or in INSERTs of many rows whose statements are prepared
    // once: a power of two rows each.
    void sendGathered() {
        const size_t gathered = gathered_.rows.size();
        if (gathered >= fewestCopyRows) {
            copyGathered();
            return;
        }
        const size_t values = bulk_ ? size_t(bulk_->values) : 0;
        const size_t most = std::min({mostBulkRows, mostValues / std::max<size_t>(1, values)});
        size_t from = 0;
        while (from < gathered) {
            const size_t rows = std::min({std::bit_floor(gathered - from), bulkRows(), most});
            SentUnit unit{.id = nextUnit_++, .row = gathered_.rows[from].number};
            if (rows == 1) {
                unit = rowUnit(gathered_, from);
            } else if (rows == gathered) {
                unit.bulk = std::move(gathered_);
            } else {
                unit.bulk.rows.assign(gathered_.rows.begin() + qsizetype(from),
                                      gathered_.rows.begin() + qsizetype(from + rows));
                unit.bulk.values = gathered_.values.slice(from * values, rows * values);
            }
            from += rows;
            sendUnit(std::move(unit));
        }
        gathered_ = {};
    }

    // Row `index` of a bulk as a unit of its own.
    SentUnit rowUnit(const Bulk& bulk, size_t index) {
        const size_t values = bulk.values.size() / bulk.rows.size();
        return {.id = nextUnit_++,
                .row = bulk.rows[index].number,
                .indexInRow = bulk.rows[index].indexInRow,
                .role = UnitRole::StatementStep,
                .executions = {{.query = bulkStatement_,
                                .values = bulk.values.slice(index * values, values)}}};
    }

    // As a COPY, whose answer is read once the next rows are ready. Every unit before it is
    // decided first: one refused sends rows again, which go before these.
    void copyGathered() {
        waitUntil([&] { return inFlight_.empty(); });
        SentUnit unit{.id = nextUnit_++, .row = gathered_.rows.front().number, .copy = true};
        unit.bulk = std::move(gathered_);
        gathered_ = {};
        sendUnit(std::move(unit));
    }

    // A unit in its savepoint, the counter's number as it stands once the units before it went
    // in.
    void send(SentUnit& unit) {
        unit.changed = -1;
        unit.sentAt = Clock::now();
        if (unit.copy) {
            sendCopy(unit);
            return;
        }
        connection_->sendPlain(savepointSql, {Command::Savepoint, unit.id});
        if (unit.isBulk())
            sendBulk(unit);
        std::vector<const char*> values;
        for (size_t i = 0; i < unit.executions.size(); ++i) {
            const Execution& execution = unit.executions[i];
            values.clear();
            execution.values.pointers(0, execution.values.size(), values);
            const std::string number = counter_ ? std::to_string(counter_->next()) : std::string();
            for (int position : execution.counterAt)
                values[size_t(position)] = number.c_str();
            // Prepared once, inside the first unit that runs it: a statement the server
            // refuses to prepare is that unit's refusal.
            const StatementKey key{execution.query, 1};
            const std::string* name = connection_->preparedName(key);
            if (!name)
                name = &connection_->prepare(key, execution.query->positionalText().toUtf8(),
                                             {Command::Prepare, unit.id, i, key});
            connection_->sendPrepared(*name, values, {Command::Statement, unit.id, i});
        }
        connection_->sendPlain(releaseSql, {Command::Release, unit.id});
        if (counter_)
            counter_->sent(unit.advances);
    }

    void sendCopy(const SentUnit& unit) {
        const size_t values = size_t(bulk_->values);
        std::string data;
        data.reserve(unit.bulk.rows.size() * (values * 12 + 16));
        for (size_t i = 0; i < unit.bulk.rows.size(); ++i)
            unit.bulk.values.appendCopyLine(i * values, values, data);
        connection_->sendCopy(bulk_->copy, data, {Command::Copy, unit.id}, savepointSql,
                              releaseSql);
    }

    void sendBulk(const SentUnit& unit) {
        std::vector<const char*> values;
        values.reserve(unit.bulk.values.size());
        unit.bulk.values.pointers(0, unit.bulk.values.size(), values);
        const int rows = int(unit.bulk.rows.size());
        const StatementKey key{bulkStatement_, rows};
        const std::string* name = connection_->preparedName(key);
        if (!name)
            name = &connection_->prepare(key, bulk_->forRows(rows),
                                         {Command::Prepare, unit.id, 0, key});
        connection_->sendPrepared(*name, values, {Command::Statement, unit.id, 0});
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
        sendGathered();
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
        gathered_ = {};
        if (!connection_->syncAhead() && connection_->aborted())
            connection_->sendSync();
        connection_->sendPlain("ROLLBACK", {Command::Rollback});
        connection_->sendSync();
        waitUntil([&] { return !connection_->answersAwaited(); });
        inFlight_.clear();
        rowsInFlight_ = 0;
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
        case Command::Copy: {
            const char* rows = PQcmdTuples(const_cast<PGresult*>(result));
            unitOf(expected).changed = *rows ? std::atoi(rows) : -1;
            frontDecided(false, QString());
            break;
        }
        case Command::Release: frontDecided(false, QString()); break;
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
    // unit only, a bulk's is sent again row by row; anything else ends the run.
    void refused(const Expected& expected, const DatabaseError& error) {
        if (error.endsRun())
            fail(error);
        if (expected.command == Command::Prepare)
            connection_->forgetPrepared(expected.prepared);
        if (expected.command == Command::CounterRead) {
            counter_->readRefused(error);
            return;
        }
        if (expected.command != Command::Prepare && expected.command != Command::Statement &&
            expected.command != Command::Copy)
            fail(DatabaseError(faultText(FaultKind::TransactionRefused, error.message()),
                               FaultKind::TransactionRefused));
        if (inFlight_.empty() || inFlight_.front().id != expected.unit)
            fail(PipelineConnection::protocolError());
        if (inFlight_.front().isBulk()) {
            // no news of its own: the row that made it fail is refused next
            if (expected.command == Command::Prepare)
                noMoreBulks(); // a server that cannot prepare a bulk would refuse every one
            else
                unbundle(inFlight_.begin());
        } else {
            rowsPerRefusal_ = 0.75 * rowsPerRefusal_ + 0.25 * double(cleanSinceRefusal_);
            cleanSinceRefusal_ = 0;
            window_.refused();
            frontDecided(true, error.message());
        }
        sendAgainBehindRefusal();
    }

    // The bulk's rows take its place, each a unit of its own. Returns the unit after them.
    std::deque<SentUnit>::iterator unbundle(std::deque<SentUnit>::iterator bulk) {
        const Bulk rows = std::move(bulk->bulk);
        std::vector<SentUnit> units;
        for (size_t i = 0; i < rows.rows.size(); ++i)
            units.push_back(rowUnit(rows, i));
        const auto at = inFlight_.erase(bulk);
        const auto first = inFlight_.insert(at, std::make_move_iterator(units.begin()),
                                            std::make_move_iterator(units.end()));
        return first + qsizetype(units.size());
    }

    void noMoreBulks() {
        bulks_ = false;
        for (auto unit = inFlight_.begin(); unit != inFlight_.end();)
            unit = unit->isBulk() ? unbundle(unit) : unit + 1;
    }

    // The server skips everything up to the next sync point: end the stretch there, undo the
    // refused unit, and send again what followed it.
    void sendAgainBehindRefusal() {
        connection_->forgetSkippedPreparations();
        if (!connection_->syncAhead())
            connection_->sendSync();
        connection_->sendPlain(rollbackToSql, {Command::Control});
        connection_->sendPlain(releaseSql, {Command::Control});
        if (counter_)
            counter_->sendAgain();
        // a COPY goes only where every answer before it is in
        for (auto unit = inFlight_.begin(); unit != inFlight_.end();)
            unit = unit->copy ? unbundle(unit) : unit + 1;
        for (SentUnit& unit : inFlight_)
            send(unit);
    }

    // The unit at the front of those in flight is decided.
    void frontDecided(bool refused, const QString& reason) {
        SentUnit unit = std::move(inFlight_.front());
        inFlight_.pop_front();
        rowsInFlight_ -= unit.rows();
        if (!refused)
            window_.wentIn(unit.rows(), unit.sentAt, Clock::now());
        if (unit.isBulk()) {
            // each of its rows inserted one record, where the server counted them all
            const int each = unit.changed == int(unit.bulk.rows.size()) ? 1 : -1;
            for (const Bulk::Row& row : unit.bulk.rows)
                decided(row.number, row.indexInRow, false, QString(), each, false);
        } else {
            decided(unit.row, unit.indexInRow, refused, reason, unit.changed, unit.advances);
        }
        settleDecidedRows();
    }

    void decided(int number, size_t indexInRow, bool refused, const QString& reason, int changed,
                 bool advances) {
        OpenRow& row = openRow(number);
        UnitResult& result = row.results[indexInRow];
        result.refused = refused;
        result.reason = reason;
        result.changed = refused ? -1 : changed;
        ++row.decided;
        if (!refused) {
            ++cleanSinceRefusal_;
            if (counter_)
                counter_->decided(advances);
        }
    }

    // The rows of a run are numbered one after the other.
    OpenRow& openRow(int number) {
        const qsizetype index = rows_.empty() ? -1 : number - rows_.front().number;
        if (index < 0 || index >= qsizetype(rows_.size()) || rows_[size_t(index)].number != number)
            fail(PipelineConnection::protocolError());
        return rows_[size_t(index)];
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
        gathered_ = {};
        rowsInFlight_ = 0;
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
    const std::atomic_bool* const stop_;
    std::optional<PipelineCounter> counter_;
    std::optional<BulkInsert> bulk_;  // where rows go in bulks, the statement for many rows
    Query* const bulkStatement_;      // the statement a bulk's rows run
    bool bulks_ = true;               // false once the server refused to prepare one
    Bulk gathered_;                   // rows for the next bulk, not yet sent
    size_t cleanSinceRefusal_ = 0;    // rows gone in since the last refused row
    double rowsPerRefusal_ = 1 << 16; // rows gone in between refused rows, on average

    std::deque<OpenRow> rows_;
    std::deque<SentUnit> inFlight_; // sent, not yet decided, in the order sent
    size_t rowsInFlight_ = 0;
    PipelineWindow window_;
    quint64 nextUnit_ = 1;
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

// Where the rows are of one plain INSERT into a table whose triggers and rules see each row
// as one statement of many rows would: asked before the pipeline starts.
std::optional<BulkInsert> bulkFor(Database& database, const RowPlan& plan) {
    if (plan.shape != RowShape::OneStatement || plan.counter || !plan.statement)
        return std::nullopt;
    std::optional<BulkInsert> bulk = bulkInsertOf(plan.statement->positionalText());
    if (!bulk)
        return std::nullopt;
    try {
        Query safety(database, bulkSafetyQuery());
        safety.setText(QStringLiteral("Tablo"), bulk->table);
        safety.open();
        const bool safe = !safety.eof() && safety.field(QStringLiteral("bulk")).toBool();
        safety.close();
        return safe ? bulk : std::nullopt;
    } catch (const DatabaseError&) {
        return std::nullopt; // a server that cannot say takes the rows one by one
    }
}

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
