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
#include "db/EngineParts.h"
#include "db/Faults.h"
#include "db/Query.h"

#include <QByteArray>
#include <QDate>
#include <QElapsedTimer>
#include <QLocale>

#include <libpq-fe.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <map>

namespace garvina::detail {

namespace {

using Clock = std::chrono::steady_clock;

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

enum class Command {
    Begin,
    CounterRead,
    Savepoint,
    Prepare,
    Statement,
    Release,
    RollbackTo,
    Commit,
    Rollback,
    Sync
};

// What the next answer belongs to.
struct Expected {
    Command command;
    quint64 unit = 0;             // Savepoint, Prepare, Statement, Release
    size_t execution = 0;         // Prepare, Statement
    const Query* query = nullptr; // Prepare
};

class PipelineWriter final : public RowWriter {
public:
    PipelineWriter(Database& database, PGconn* connection, CommitPolicy policy,
                   RowSettlement& settlement, const std::optional<RowCounter>& counter)
        : database_(database), connection_(connection), policy_(policy), settlement_(settlement),
          counter_(counter),
          silentLimit_(std::chrono::seconds(silentServerLimit(database.settings()))) {
        static int writers = 0;
        prefix_ = "garvina_" + std::to_string(++writers) + "_";
    }

    ~PipelineWriter() override { leavePipeline(); }

    static std::unique_ptr<RowWriter> enter(Database& database, CommitPolicy policy,
                                            RowSettlement& settlement,
                                            const std::optional<RowCounter>& counter) {
        PGconn* connection = driverHandle<PGconn>(database.connection(), "pg_conn*");
        if (!connection || PQstatus(connection) != CONNECTION_OK ||
            PQtransactionStatus(connection) != PQTRANS_IDLE)
            return nullptr;
        if (PQsetnonblocking(connection, 1) != 0)
            return nullptr;
        if (PQenterPipelineMode(connection) != 1) {
            PQsetnonblocking(connection, 0);
            return nullptr;
        }
        return std::make_unique<PipelineWriter>(database, connection, policy, settlement, counter);
    }

    void beginRow(int number) override {
        rows_.push_back({.number = number});
        rowWrote_ = false;
        if (batchFirstRow_ == 0)
            beginBatch(number);
    }

    void addUnit(const std::vector<Query*>& statements, UnitSize, UnitRole role) override {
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
    }

    void endRow() override {
        rows_.back().ended = true;
        lastRow_ = rows_.back().number;
        settleDecidedRows();
        const bool full = counter_ && lastRow_ - batchFirstRow_ + 1 >= mostRowsWithCounter;
        if (policy_ == CommitPolicy::Batches && (full || sinceBatch_.hasExpired(commitEveryMs)))
            commitBatch(false);
    }

    void finish() override {
        if (policy_ == CommitPolicy::Never) {
            waitUntil([&] { return inFlight_.empty(); });
            rollbackBatch();
        } else if (batchFirstRow_ > 0) {
            commitBatch(true);
        } else {
            waitUntil([&] { return !committing_; });
        }
        leavePipeline();
    }

    int abandon() noexcept override {
        const int current = rows_.empty() ? lastRow_ + 1 : rows_.back().number;
        int firstNotWritten = batchFirstRow_ > 0 ? batchFirstRow_ : current;
        try {
            if (batchFirstRow_ == 0) {
                waitUntil([&] { return !committing_; });
                firstNotWritten = rowWrote_ ? current + 1 : current;
            } else if (rowWrote_ || policy_ == CommitPolicy::Never) {
                rollbackBatch();
            } else {
                commitBatch(true);
                firstNotWritten = current;
            }
        } catch (const RunFault& fault) {
            firstNotWritten = fault.firstNotKept(); // the database gave the batch up
        } catch (const Error&) {
        }
        leavePipeline();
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
    // --- sending -------------------------------------------------------------------------

    Execution executionOf(Query& query) {
        Execution execution{.query = &query};
        const std::vector<QVariant> values = query.boundValues();
        execution.values.reserve(values.size());
        execution.nulls.reserve(values.size());
        for (const QVariant& value : values) {
            execution.nulls.push_back(!value.isValid() || value.isNull());
            execution.values.push_back(execution.nulls.back() ? QByteArray() : textOf(value));
        }
        if (counter_ && &query == counter_->target)
            execution.counterAt = query.positionsOf(counter_->parameter);
        execution.advances = counter_ && &query == counter_->advance;
        return execution;
    }

    void sendPlain(const char* sql, Expected expected) {
        if (PQsendQueryParams(connection_, sql, 0, nullptr, nullptr, nullptr, nullptr, 0) != 1)
            sendFailed();
        expected_.push_back(expected);
        flushRequested_ = false;
    }

    void sendSync() {
        if (PQpipelineSync(connection_) != 1)
            sendFailed();
        expected_.push_back({Command::Sync});
        flushRequested_ = false;
    }

    // A unit in its savepoint, the counter's number as it stands once the units before it went
    // in.
    void send(SentUnit& unit) {
        unit.changed = -1;
        sendPlain(savepointSql, {Command::Savepoint, unit.id});
        for (size_t i = 0; i < unit.executions.size(); ++i) {
            Execution& execution = unit.executions[i];
            const std::string& name = preparedName(*execution.query, unit.id, i);
            for (int position : execution.counterAt) {
                execution.values[size_t(position)] = QByteArray::number(counterNext_);
                execution.nulls[size_t(position)] = false;
            }
            std::vector<const char*> values(execution.values.size());
            for (size_t v = 0; v < values.size(); ++v)
                values[v] = execution.nulls[v] ? nullptr : execution.values[v].constData();
            if (PQsendQueryPrepared(connection_, name.c_str(), int(values.size()), values.data(),
                                    nullptr, nullptr, 0) != 1)
                sendFailed();
            expected_.push_back({Command::Statement, unit.id, i});
        }
        sendPlain(releaseSql, {Command::Release, unit.id});
        if (unit.advances)
            ++counterNext_;
    }

    // Prepared once, inside the first unit that runs it: a statement the server refuses to
    // prepare is that unit's refusal.
    const std::string& preparedName(Query& query, quint64 unit, size_t execution) {
        const auto known = prepared_.find(&query);
        if (known != prepared_.end())
            return known->second;
        const std::string name = prefix_ + std::to_string(++statements_);
        const QByteArray text = query.positionalText().toUtf8();
        // "?" becomes "$n"; the statement's own quotes were kept by the placeholder pass
        QByteArray numbered;
        int position = 0;
        char quote = 0;
        for (const char c : text) {
            if (quote) {
                numbered += c;
                if (c == quote)
                    quote = 0;
            } else if (c == '\'' || c == '"') {
                quote = c;
                numbered += c;
            } else if (c == '?') {
                numbered += '$' + QByteArray::number(++position);
            } else {
                numbered += c;
            }
        }
        if (PQsendPrepare(connection_, name.c_str(), numbered.constData(), 0, nullptr) != 1)
            sendFailed();
        expected_.push_back({Command::Prepare, unit, execution, &query});
        return prepared_.emplace(&query, name).first->second;
    }

    [[noreturn]] void sendFailed() { fail(errorOfConnection()); }

    // --- batches ------------------------------------------------------------------------

    void beginBatch(int firstRow) {
        sendPlain("BEGIN", {Command::Begin});
        batchFirstRow_ = firstRow;
        sinceBatch_.start();
        if (!counter_)
            return;
        // Locked until the batch ends, so that the numbers counted on below stay the
        // database's: no other connection can move the counter in between.
        const QByteArray read = counter_->read->positionalText().toUtf8() + " FOR UPDATE";
        sendPlain(read.constData(), {Command::CounterRead});
        counterRead_ = false;
        counterError_.reset();
        waitUntil([&] { return counterRead_; });
        if (counterError_) {
            rollbackBatch();
            throw DatabaseError(*counterError_);
        }
        if (!counterNumber_) {
            rollbackBatch();
            throw Error(counter_->missingText);
        }
        counterConfirmed_ = counterNext_ = *counterNumber_;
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
        sendPlain("COMMIT", {Command::Commit});
        sendSync();
        if (wait)
            waitUntil([&] { return !committing_; });
    }

    void rollbackBatch() {
        if (!hasSync() && PQpipelineStatus(connection_) == PQ_PIPELINE_ABORTED)
            sendSync();
        sendPlain("ROLLBACK", {Command::Rollback});
        sendSync();
        waitUntil([&] { return expected_.empty(); });
        inFlight_.clear();
        if (policy_ != CommitPolicy::Never)
            pending_ = 0;
        batchFirstRow_ = 0;
    }

    bool hasSync() const {
        return std::any_of(expected_.begin(), expected_.end(),
                           [](const Expected& e) { return e.command == Command::Sync; });
    }

    // --- answers ------------------------------------------------------------------------

    // Waits, reading answers as they come, until done() holds; a server that gives no sign of
    // life for the limit is cut off.
    void waitUntil(const std::function<bool()>& done) {
        const auto waitStarts = Clock::now();
        for (;;) {
            readAvailable();
            if (done())
                return;
            if (!flushRequested_ && !expected_.empty()) {
                if (PQsendFlushRequest(connection_) != 1)
                    sendFailed();
                flushRequested_ = true;
            }
            const int unsent = PQflush(connection_);
            if (unsent < 0)
                sendFailed();
            const auto left = std::max(lastSign_, waitStarts) + silentLimit_ - Clock::now();
            if (left <= Clock::duration::zero()) {
                ::shutdown(PQsocket(connection_), SHUT_RDWR);
                fail(silentServerError(database_));
            }
            pollfd socket{PQsocket(connection_), short(POLLIN | (unsent ? POLLOUT : 0)), 0};
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(left).count();
            const int ready = ::poll(&socket, 1, int(std::min<qint64>(ms + 1, 1000)));
            if (ready > 0)
                lastSign_ = Clock::now();
        }
    }

    // Every answer that has arrived, without waiting.
    void readAvailable() {
        sinceRead_ = 0;
        if (PQconsumeInput(connection_) != 1)
            fail(errorOfConnection());
        // Each command of ours has one answer; the empty results between them only mark where
        // one ends, and two in a row mean that nothing more has arrived.
        int ends = 0;
        while (!PQisBusy(connection_) && ends < 2) {
            PGresult* result = PQgetResult(connection_);
            if (!result) {
                ++ends;
                continue;
            }
            ends = 0;
            lastSign_ = Clock::now();
            const std::unique_ptr<PGresult, void (*)(PGresult*)> owned(result, PQclear);
            const bool sync = PQresultStatus(result) == PGRES_PIPELINE_SYNC;
            if (expected_.empty() || sync != (expected_.front().command == Command::Sync))
                fail(protocolError());
            const Expected expected = expected_.front();
            expected_.pop_front();
            if (!sync)
                handle(expected, result);
        }
        if (PQstatus(connection_) != CONNECTION_OK)
            fail(errorOfConnection());
    }

    void handle(const Expected& expected, const PGresult* result) {
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_PIPELINE_ABORTED)
            return; // skipped behind a refusal; its unit is sent again
        if (status == PGRES_FATAL_ERROR || status == PGRES_BAD_RESPONSE ||
            status == PGRES_NONFATAL_ERROR) {
            refused(expected, errorOf(result));
            return;
        }
        switch (expected.command) {
        case Command::CounterRead: readCounter(result); break;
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
            prepared_.erase(expected.query);
        if (expected.command == Command::CounterRead) {
            counterRead_ = true;
            counterError_ = error;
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
        // Statements whose preparation stood in the skipped stretch are prepared anew.
        for (auto e = expected_.begin(); e != expected_.end(); ++e) {
            if (e->command == Command::Sync)
                break;
            if (e->command == Command::Prepare)
                prepared_.erase(e->query);
        }
        if (!hasSync())
            sendSync();
        sendPlain(rollbackToSql, {Command::RollbackTo});
        sendPlain(releaseSql, {Command::RollbackTo});
        window_ = std::max(fewestInFlight, window_ / 2);
        cleanSince_ = 0;
        counterNext_ = counterConfirmed_;
        for (SentUnit& unit : inFlight_)
            send(unit);
    }

    void readCounter(const PGresult* result) {
        counterRead_ = true;
        counterNumber_.reset();
        const int field = PQfnumber(result, counter_->field.toUtf8().constData());
        if (PQntuples(result) < 1 || field < 0 || PQgetisnull(result, 0, field))
            return;
        bool exact = false;
        const qint64 number = QByteArray(PQgetvalue(result, 0, field)).toLongLong(&exact);
        if (exact)
            counterNumber_ = number;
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
        if (!refused && unit.advances)
            ++counterConfirmed_;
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

    SentUnit& unitOf(const Expected& expected) { return unitNumbered(expected.unit); }

    SentUnit& unitNumbered(quint64 id) {
        const auto unit = std::find_if(inFlight_.begin(), inFlight_.end(),
                                       [&](const SentUnit& u) { return u.id == id; });
        if (unit == inFlight_.end())
            fail(protocolError());
        return *unit;
    }

    // --- faults -------------------------------------------------------------------------

    DatabaseError errorOf(const PGresult* result) const {
        const char* code = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        QString text = QString::fromUtf8(PQresultErrorMessage(result)).simplified();
        // in the words the Qt driver gives, so that a reason reads the same on either path
        text += QStringLiteral("(%1)").arg(QString::fromLatin1(code ? code : ""));
        if (text.endsWith(QLatin1StringView("()")))
            text.chop(2);
        return statementError(database_, QString::fromLatin1(code ? code : ""), text,
                              PQstatus(connection_) == CONNECTION_OK);
    }

    // A link that went down after a silence as long as a statement may take was given up for
    // the silence, by the system's own time limit on unanswered data.
    // The system's limit fires on its own timer: a little early, as the run counts, is the same.
    DatabaseError errorOfConnection() const {
        const auto silent =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastSign_);
        const auto limit = std::chrono::seconds(statementTimeout(database_.settings()));
        QString text = QString::fromUtf8(PQerrorMessage(connection_)).simplified();
        if (silent + std::chrono::milliseconds(500) >= limit ||
            text.contains(QLatin1StringView("timed out")))
            return silentServerError(int(
                std::max<qint64>(std::chrono::duration_cast<std::chrono::seconds>(silent).count(),
                                 std::chrono::duration_cast<std::chrono::seconds>(limit).count())));
        return DatabaseError(faultText(FaultKind::ConnectionLost, text), FaultKind::ConnectionLost);
    }

    static DatabaseError protocolError() {
        return DatabaseError(faultText(FaultKind::ConnectionLost,
                                       QStringLiteral("sunucunun yanıtı beklenen sırada değil")),
                             FaultKind::ConnectionLost);
    }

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
        expected_.clear();
        committing_ = false;
        leavePipeline();
        if (inDoubt)
            throw RunFault(cause, firstNotKept, firstNotKept, lastInDoubt);
        throw RunFault(cause, firstNotKept);
    }

    // Back to plain statements, so that the connection serves the rest of the program; a
    // connection still in a transaction is rolled back first.
    void leavePipeline() noexcept {
        if (left_)
            return;
        left_ = true;
        if (PQstatus(connection_) == CONNECTION_OK) {
            // whatever is left unanswered is read and dropped, within a short wait
            PQpipelineSync(connection_);
            PQflush(connection_);
            const auto until = Clock::now() + std::chrono::seconds(5);
            while (Clock::now() < until && PQstatus(connection_) == CONNECTION_OK) {
                PQconsumeInput(connection_);
                bool idle = false;
                int ends = 0;
                while (!PQisBusy(connection_)) {
                    if (PGresult* result = PQgetResult(connection_)) {
                        PQclear(result);
                        ends = 0;
                        continue;
                    }
                    if (PQexitPipelineMode(connection_) == 1) {
                        idle = true;
                        break;
                    }
                    if (++ends >= 2)
                        break;
                }
                if (idle)
                    break;
                pollfd socket{PQsocket(connection_), POLLIN, 0};
                ::poll(&socket, 1, 100);
            }
        }
        PQsetnonblocking(connection_, 0);
        if (PQstatus(connection_) == CONNECTION_OK &&
            PQtransactionStatus(connection_) != PQTRANS_IDLE)
            PQclear(PQexec(connection_, "ROLLBACK"));
    }

    Database& database_;
    PGconn* const connection_;
    const CommitPolicy policy_;
    RowSettlement& settlement_;
    const std::optional<RowCounter> counter_;
    const std::chrono::milliseconds silentLimit_;
    Clock::time_point lastSign_ = Clock::now(); // the server's last answer, or bytes from it
    std::string prefix_;
    int statements_ = 0;
    std::map<const Query*, std::string> prepared_;

    std::deque<OpenRow> rows_;
    std::deque<SentUnit> inFlight_; // sent, not yet decided, in the order sent
    std::deque<Expected> expected_; // the answers to come, in order
    bool flushRequested_ = false;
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

    bool counterRead_ = false;
    std::optional<DatabaseError> counterError_;
    std::optional<qint64> counterNumber_;
    qint64 counterConfirmed_ = 0; // after the units decided so far
    qint64 counterNext_ = 0;      // after every unit sent
    bool left_ = false;
};

} // namespace

std::unique_ptr<RowWriter> pipelineWriter(Database& database, CommitPolicy policy,
                                          RowSettlement& settlement,
                                          const std::optional<RowCounter>& counter) {
    return PipelineWriter::enter(database, policy, settlement, counter);
}

} // namespace garvina::detail
