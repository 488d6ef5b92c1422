// SQLite takes the rows of one plain statement on a thread of its own (SqliteWriteThread):
// the run converts the next rows while the database writes the last ones. Rows go over in
// batches, and settle as their batch comes back.
#include "db/RowWriter.h"

#include "db/BulkInsert.h"
#include "db/Database.h"
#include "db/EngineParts.h"
#include "db/Query.h"
#include "db/SqliteWriteThread.h"

#include <sqlite3.h>

#include <algorithm>

#include <time.h>

namespace garvina::detail {

namespace {

// A batch goes when it holds this many rows, or its first row waited this long.
constexpr size_t batchRows = 256;
constexpr qint64 batchWaitMs = 50;
// The batches on their way at most, so that memory does not grow where the database is slower.
constexpr int mostBatchesInFlight = 8;
// The rows of one bulk statement: more gain nothing.
constexpr int mostBulkRows = 32;

// Milliseconds of the coarse monotonic clock: read row by row, the fine one costs more than
// the few milliseconds it would add to a batch's wait.
qint64 coarseMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

class SqliteWriter final : public RowWriter {
public:
    SqliteWriter(sqlite3* connection, WriteStatements statements, CommitPolicy policy,
                 Query& statement, RowSettlement& settlement)
        : statement_(statement), settlement_(settlement), policy_(policy),
          thread_(connection, statements, policy, size_t(statement.positionCount())) {}

    void beginRow(int number) override {
        settleArrived();
        if (firstRow_ == 0)
            firstRow_ = number;
        batch_.values.truncate(valuesOfEndedRows_); // a row ended by an error left its values
        row_ = {number};
        inHand_ = true;
    }

    void addUnit(const std::vector<Query*>&, UnitSize, UnitRole role) override {
        // the plan's one statement, as sqliteWriter() allows no other
        row_.unit = true;
        row_.result.role = role;
        batch_.values.add(statement_.boundValues());
    }

    void endRow() override {
        inHand_ = false;
        if (batch_.rows.empty())
            batchStartMs_ = coarseMs();
        batch_.rows.push_back(row_);
        valuesOfEndedRows_ = batch_.values.size();
        if (batch_.rows.size() >= batchRows || coarseMs() - batchStartMs_ >= batchWaitMs)
            send();
        settleArrived();
    }

    void finish() override { endWriting(); }

    // Every row handed over is written: sending them costs no more than dropping them.
    int stop(int nextRow) override {
        endWriting();
        return nextRow;
    }

    int abandon() noexcept override {
        const int inHand = inHand_ ? row_.number : 0;
        inHand_ = false;
        batch_.values.truncate(valuesOfEndedRows_);
        try {
            endWriting();
        } catch (const RunFault& fault) {
            return fault.firstNotKept();
        } catch (...) {
            return firstUncommitted_;
        }
        if (policy_ == CommitPolicy::Never)
            return firstRow_;
        return inHand ? inHand : lastRowSent_ + 1;
    }

    bool settlesLater() const override { return true; }
    // A row SQLite decided on is never in doubt: a fault later rolls it back for certain.
    int firstOpenRow() const override { return lastSettled_ + 1; }
    int kept() const override { return kept_; }
    int written() const override { return kept_ + pending_; }

private:
    void send(bool last = false) {
        if (batch_.rows.empty() && !last)
            return;
        while (inFlight_ >= mostBatchesInFlight)
            settle(thread_.receive());
        if (!batch_.rows.empty())
            lastRowSent_ = batch_.rows.back().number;
        batch_.last = last;
        const size_t textBytes = batch_.values.textBytes();
        thread_.send(std::move(batch_));
        ++inFlight_;
        batch_ = {};
        batch_.rows.reserve(batchRows);
        // as much as the last batch took: growing it row by row costs more than the values
        batch_.values.reserve(batchRows * size_t(statement_.positionCount()), textBytes);
        valuesOfEndedRows_ = 0;
    }

    void endWriting() {
        if (ended_)
            return;
        ended_ = true;
        send(true);
        while (inFlight_ > 0)
            settle(thread_.receive());
    }

    void settleArrived() {
        while (std::optional<SqliteBatch> batch = thread_.tryReceive())
            settle(*batch);
    }

    // Throws RunFault, once its batch's rows before it are settled, where a fault ended the
    // writing.
    void settle(const SqliteBatch& batch) {
        --inFlight_;
        if (batch.skipped || faulted_)
            return;
        const size_t decided = batch.fault ? batch.fault->rowsRun : batch.rows.size();
        for (size_t index = 0; index < decided; ++index)
            settleRow(batch.rows[index]);
        if (batch.fault) {
            faulted_ = true;
            pending_ = 0;
            throw RunFault(batch.fault->cause, batch.fault->firstNotKept);
        }
        if (batch.committed) {
            kept_ += pending_;
            pending_ = 0;
            firstUncommitted_ = (batch.rows.empty() ? lastRowSent_ : batch.rows.back().number) + 1;
        }
    }

    void settleRow(const QueuedRow& row) {
        units_.clear();
        if (row.unit) {
            units_.push_back(row.result);
            if (row.result.role == UnitRole::StatementStep && !row.result.refused)
                ++pending_;
        }
        lastSettled_ = row.number; // decided for good as it settles
        settlement_.rowSettled(row.number, units_);
    }

    Query& statement_;
    RowSettlement& settlement_;
    const CommitPolicy policy_;
    SqliteWriteThread thread_;
    SqliteBatch batch_; // the rows not yet sent
    size_t valuesOfEndedRows_ = 0;
    qint64 batchStartMs_ = 0; // when the batch's first row ended
    QueuedRow row_;
    bool inHand_ = false; // row_ is begun and not ended
    int firstRow_ = 0;
    int lastRowSent_ = 0;
    int inFlight_ = 0;
    bool ended_ = false;
    bool faulted_ = false;
    int firstUncommitted_ = 0;
    int lastSettled_ = 0;
    int kept_ = 0;
    int pending_ = 0;
    std::vector<UnitResult> units_; // of the row being settled
};

// The statement for many rows at once and its savepoint, where the rows may go so; else none.
void prepareBulk(Database& database, sqlite3* connection, const RowPlan& plan,
                 WriteStatements& statements) {
    const std::optional<BulkInsert> bulk = bulkFor(database, plan);
    if (!bulk || bulk->values == 0)
        return;
    const int rows = std::min(
        mostBulkRows, sqlite3_limit(connection, SQLITE_LIMIT_VARIABLE_NUMBER, -1) / bulk->values);
    if (rows < 2)
        return;
    try {
        WriteStatements withBulk = statements;
        withBulk.bulk = database.sqliteStatement(QString::fromUtf8(bulk->forRows(rows)));
        withBulk.bulkRows = size_t(rows);
        withBulk.savepoint = database.sqliteStatement(QStringLiteral("SAVEPOINT toplu"));
        withBulk.release = database.sqliteStatement(QStringLiteral("RELEASE toplu"));
        withBulk.rollbackToSavepoint =
            database.sqliteStatement(QStringLiteral("ROLLBACK TO toplu"));
        if (withBulk.bulk && withBulk.savepoint && withBulk.release && withBulk.rollbackToSavepoint)
            statements = withBulk;
    } catch (const DatabaseError&) {
        // one by one, as SQLite would not prepare it
    }
}

} // namespace

std::unique_ptr<RowWriter> sqliteWriter(Database& database, CommitPolicy policy,
                                        const RowPlan& plan, RowSettlement& settlement) {
    if (policy == CommitPolicy::EveryRow || plan.shape != RowShape::OneStatement || plan.counter ||
        !plan.statement)
        return nullptr;
    WriteStatements statements;
    try {
        statements = {.insert = database.sqliteStatement(plan.statement->positionalText()),
                      .begin = database.sqliteStatement(QStringLiteral("BEGIN IMMEDIATE")),
                      .commit = database.sqliteStatement(QStringLiteral("COMMIT")),
                      .rollback = database.sqliteStatement(QStringLiteral("ROLLBACK"))};
    } catch (const DatabaseError&) {
        return nullptr; // one by one, each row is refused with the database's words
    }
    sqlite3* connection = driverHandle<sqlite3>(database.connection(), "sqlite3*");
    if (!statements.insert || !statements.begin || !statements.commit || !statements.rollback ||
        !connection)
        return nullptr;
    prepareBulk(database, connection, plan, statements);
    return std::make_unique<SqliteWriter>(connection, statements, policy, *plan.statement,
                                          settlement);
}

} // namespace garvina::detail
