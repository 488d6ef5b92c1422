#pragma once

#include "db/RowUnits.h"

#include <QString>

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace garvina {

class Database;
class Query;

// Which unit of a row decides whether the row counts: the statement step; a refusal of any
// other unit leaves no trace (the model link).
enum class UnitRole { StatementStep, Offered };

// A unit that went to the database in one statement with others, where the database took
// fewer records than it was sent rows: which of them it left out, it does not say.
struct BulkShortfall {
    int rows = 0;
    int taken = 0;
};

// What the database did with one unit of a row.
struct UnitResult {
    UnitRole role = UnitRole::Offered;
    bool refused = false;
    QString reason = {}; // the database's words for a refusal
    // the fewest records a statement of the unit changed: an INSERT a trigger left out says 0
    // where the counter's UPDATE after it says 1; -1 where one did not say
    int changed = -1;
    std::optional<BulkShortfall> shortfall = {};
};

// UnitResult::changed, told statement by statement from NotYetTold on.
constexpr int NotYetTold = std::numeric_limits<int>::max();
constexpr int fewestChanged(int soFar, int now) {
    if (soFar == NotYetTold)
        return now;
    return soFar < 0 || now < 0 ? -1 : std::min(soFar, now);
}
// What the statements told, -1 where none did.
constexpr int changedAsTold(int told) { return told == NotYetTold ? -1 : told; }

// Where a writer reports each row once the database has decided on all its units, in row
// order: at once on an engine that answers each statement before the next, later on one that
// takes rows without waiting for each answer.
class RowSettlement {
public:
    virtual ~RowSettlement() = default;
    virtual void rowSettled(int number, const std::vector<UnitResult>& units) = 0;
};

// A number the database hands out, one per counted row (the stock number): the first row's
// field of `read` gives it, `advance` in the statement step moves it on by one, and it is
// bound into `parameter` of `target`. Where no number can be read, the run ends with
// `missingText` before the row writes anything.
struct RowCounter {
    Query* read = nullptr;
    QString field;
    Query* advance = nullptr;
    Query* target = nullptr;
    QString parameter;
    QString missingText;
};

// What each row of a run writes.
struct RowPlan {
    RowShape shape = RowShape::OneStatement;
    std::optional<RowCounter> counter = {};
    // The one statement of each row, where the shape is OneStatement and it is known: the rows
    // of a plain INSERT may then go to the database many in one statement.
    Query* statement = nullptr;
};

// What a run writes, row by row and one unit after the other, with the guarantees of RowUnits:
// a unit's statements take effect together or not at all, a refused unit never takes another
// with it, a commit falls only between rows, and a fault of the database throws RunFault.
// Values are taken when a unit is added; the results reach the RowSettlement.
class RowWriter {
public:
    // The writer of the database's engine: PostgreSQL takes rows through libpq's pipeline,
    // SQLite the rows of one statement on a thread of its own, the others one statement after
    // the other. (A writer on ODBC parameter arrays would
    // gather the values of one-statement units and settle each row from the array's status.)
    // Where stopRequested is set, a writer that waits for answers stops waiting for room to
    // send more.
    static std::unique_ptr<RowWriter> create(Database& database, CommitPolicy policy,
                                             const RowPlan& plan, RowSettlement& settlement,
                                             const std::atomic_bool* stopRequested = nullptr);
    // The policy of a real run on the database's engine.
    static CommitPolicy policyFor(const Database& database);

    virtual ~RowWriter() = default;

    // Binds the counter's number for the row, where there is one; throws Error where none can
    // be read.
    virtual void beginRow(int number) = 0;
    // One unit of the current row: the statements in their order with the values bound now.
    virtual void addUnit(const std::vector<Query*>& statements, UnitSize size, UnitRole role) = 0;
    virtual void endRow() = 0;
    // Settles every row and commits; a rehearsal rolls back.
    virtual void finish() = 0;
    // Ends the run at the user's request before row nextRow: rows handed over but not yet
    // sent to the database are dropped, every row sent is settled and committed as by
    // finish(). Returns the first row that is not in the database.
    virtual int stop(int nextRow) = 0;
    // Ends the run after an error no unit raised, as RowUnits::abandon(); rows the database
    // has decided on are settled first. Returns the first row that is not in the database.
    virtual int abandon() noexcept = 0;
    // Whether rows may settle after later rows were added: the run then keeps what it needs of
    // each row until the row settles.
    virtual bool settlesLater() const = 0;
    // The first row the writer may still report on, by settling it or by naming it in doubt
    // after a fault: what the run keeps of the rows before it is needed no more.
    virtual int firstOpenRow() const = 0;

    // Counted rows the database holds for good.
    virtual int kept() const = 0;
    // Counted rows written, committed or not: what a rehearsal would have kept.
    virtual int written() const = 0;
};

namespace detail {
// The writer that runs each statement and waits for its answer, on RowUnits.
std::unique_ptr<RowWriter> oneByOneWriter(Database& database, CommitPolicy policy,
                                          const RowPlan& plan, RowSettlement& settlement);
// The PostgreSQL writer on libpq's pipeline; nullptr where the connection cannot take one.
std::unique_ptr<RowWriter> pipelineWriter(Database& database, CommitPolicy policy,
                                          const RowPlan& plan, RowSettlement& settlement,
                                          const std::atomic_bool* stopRequested);
// The SQLite writer on a thread of its own; nullptr where the plan is not one statement for
// every row, or its statements cannot be prepared.
std::unique_ptr<RowWriter> sqliteWriter(Database& database, CommitPolicy policy,
                                        const RowPlan& plan, RowSettlement& settlement);
} // namespace detail

} // namespace garvina
