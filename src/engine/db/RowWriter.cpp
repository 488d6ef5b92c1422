/*
 * Picks the writer that carries a run's rows to the database, and implements the plain one, which
 * executes each statement and waits for its answer. For each row, beginRow() comes first, then
 * addUnit() for each unit, then endRow(), which reports the collected results and lets RowUnits
 * commit where due. Transactions, savepoints and row counts are all left to RowUnits.
 */
#include "db/RowWriter.h"

#include "db/Database.h"
#include "db/Query.h"

namespace garvina {

namespace {

// Each statement runs and is answered before the next; every row settles as it ends.
class OneByOneWriter final : public RowWriter {
public:
    OneByOneWriter(Database& database, CommitPolicy policy, const RowPlan& plan,
                   RowSettlement& settlement)
        : units_(database, policy, plan.shape), settlement_(settlement), counter_(plan.counter) {}

    void beginRow(int number) override {
        number_ = number;
        results_.clear();
        counted_ = false;
        // Comes before bindCounter(), so where this opens a transaction the counter is read inside
        // it.
        units_.beginRow(number);
        if (counter_)
            bindCounter();
    }

    void addUnit(const std::vector<Query*>& statements, UnitSize size, UnitRole role) override {
        UnitResult result{.role = role};
        try {
            int changed = NotYetTold;
            units_.run(
                [&] {
                    for (Query* statement : statements)
                        changed = fewestChanged(changed, statement->execSql());
                },
                size);
            // Skipped when a statement throws, so a refused unit keeps changed at -1.
            result.changed = changedAsTold(changed);
        } catch (const RunStopped&) {
            // A fault that ends the run passes through, and the unit gets no result.
            throw;
        } catch (const DatabaseError& e) {
            result.refused = true;
            result.reason = e.message();
        }
        // A row without a statement step stays uncounted, since beginRow() resets the flag.
        if (role == UnitRole::StatementStep)
            counted_ = !result.refused;
        results_.push_back(std::move(result));
    }

    void endRow() override {
        // Reported before any commit, so a settled row can still be lost if that commit fails. The
        // results are passed by reference and cleared at the next beginRow(); a receiver must copy
        // what it keeps.
        settlement_.rowSettled(number_, results_);
        units_.endRow(counted_);
    }

    void finish() override { units_.finish(); }
    int stop(int nextRow) override {
        units_.finish();
        return nextRow;
    }
    int abandon() noexcept override { return units_.abandon(); }
    bool settlesLater() const override { return false; }
    int firstOpenRow() const override { return number_; }
    int kept() const override { return units_.kept(); }
    int written() const override { return units_.written(); }

private:
    // Read anew for every row, immediately before the row's cells.
    void bindCounter() {
        // A missing row, a NULL or a value that does not convert throws before the row writes. If
        // that happens at row 7 of a batch begun at row 1, abandon() commits rows 1 to 6 and
        // returns 7.
        Query& read = *counter_->read;
        read.open();
        const QVariant next = read.eof() ? QVariant() : read.field(counter_->field);
        read.close();
        bool exact = false;
        const qint64 number = next.toLongLong(&exact);
        if (next.isNull() || !exact)
            throw Error(counter_->missingText);
        counter_->target->setInteger(counter_->parameter, number);
    }

    RowUnits units_;
    RowSettlement& settlement_;
    // A copy of the plan's counter, but its Query pointers are not owned and must outlive the
    // writer.
    const std::optional<RowCounter> counter_;
    int number_ = 0;
    bool counted_ = false;
    std::vector<UnitResult> results_;
};

} // namespace

std::unique_ptr<RowWriter> RowWriter::create(Database& database, CommitPolicy policy,
                                             const RowPlan& plan, RowSettlement& settlement,
                                             const std::atomic_bool* stopRequested) {
    // A specialised writer may decline with nullptr; control then falls through to the one-by-one
    // writer.
    if (database.engine() == Engine::Postgres && policy != CommitPolicy::EveryRow)
        if (auto pipelined =
                detail::pipelineWriter(database, policy, plan, settlement, stopRequested))
            return pipelined;
    if (database.engine() == Engine::Sqlite)
        if (auto threaded = detail::sqliteWriter(database, policy, plan, settlement))
            return threaded;
    return detail::oneByOneWriter(database, policy, plan, settlement);
}

CommitPolicy RowWriter::policyFor(const Database& database) {
    // A server that takes rows without waiting for each answer commits them in batches too.
    return database.engine() == Engine::SqlServer ? CommitPolicy::EveryRow : CommitPolicy::Batches;
}

namespace detail {

std::unique_ptr<RowWriter> oneByOneWriter(Database& database, CommitPolicy policy,
                                          const RowPlan& plan, RowSettlement& settlement) {
    return std::make_unique<OneByOneWriter>(database, policy, plan, settlement);
}

} // namespace detail

} // namespace garvina
