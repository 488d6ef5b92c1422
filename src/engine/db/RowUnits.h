#pragma once

#include "Error.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QString>

#include <functional>
#include <map>

namespace garvina {

class Database;

// Below this a commit per row would cost more than the rows themselves.
constexpr qint64 commitEveryMs = 250;

// How many statements a unit runs: one undoes itself when it fails; several need the unit.
enum class UnitSize { OneStatement, SeveralStatements };

// Whether a row writes one statement only, or several units (the stock item and its link).
enum class RowShape { OneStatement, SeveralUnits };

// How the rows of a run reach the database for good.
enum class CommitPolicy {
    Batches,  // one transaction, committed between rows at least every 250 ms and at the end
    EveryRow, // every row takes effect as it ends
    Never,    // the whole run in one transaction, rolled back at the end: a rehearsal
};

// The fault that ends a run: the database can take no more rows. Rows from firstNotKept on
// are not in the database; where a connection went away while the database was deciding,
// rows firstUncertain to lastUncertain may or may not be.
class RunFault : public RunStopped {
public:
    RunFault(const DatabaseError& cause, int firstNotKept, int firstUncertain = 0,
             int lastUncertain = 0)
        : RunStopped(cause.message()), kind_(cause.kind()), firstNotKept_(firstNotKept),
          firstUncertain_(firstUncertain), lastUncertain_(lastUncertain) {}
    FaultKind kind() const { return kind_; }
    int firstNotKept() const { return firstNotKept_; }
    int firstUncertain() const { return firstUncertain_; }
    int lastUncertain() const { return lastUncertain_; }

private:
    FaultKind kind_;
    int firstNotKept_;
    int firstUncertain_;
    int lastUncertain_;
};

// What a run writes, row by row and one unit after the other: a unit's statements take effect
// together or not at all, a refused unit never takes another with it, and a commit falls only
// between rows. A fault of the database throws RunFault and leaves nothing pending.
class RowUnits {
public:
    RowUnits(Database& database, CommitPolicy policy, RowShape shape);
    // Rolls back what is not committed.
    ~RowUnits();
    RowUnits(const RowUnits&) = delete;
    RowUnits& operator=(const RowUnits&) = delete;

    void beginRow(int number);
    // Runs statements as one unit of the row; on a refusal undoes the unit and rethrows the
    // DatabaseError.
    void run(const std::function<void()>& statements, UnitSize size);
    // counted: the row's statement step completed. Commits where it is due.
    void endRow(bool counted);
    // Commits what is pending; a rehearsal rolls it back.
    void finish();
    // Ends the run after an error no unit raised: what is pending is kept where the current row
    // has not written yet, else rolled back, so that no row is kept in half. Returns the first
    // row that is not in the database.
    int abandon() noexcept;

    // Counted rows the database holds for good.
    int kept() const { return kept_; }
    // Counted rows written, committed or not: what a rehearsal would have kept.
    int written() const { return kept_ + pending_; }

private:
    bool inTransaction() const { return transactionFirstRow_ > 0; }
    void beginTransaction();
    void commit();
    void rollback() noexcept;
    void runInSavepoint(const std::function<void()>& statements);
    bool savepointNeeded(UnitSize size) const;
    [[noreturn]] void fail(const DatabaseError& cause, bool whileCommitting);
    // Runs a statement of transaction control; throws DatabaseError where it is refused.
    void control(const QString& sql);

    Database& database_;
    const CommitPolicy policy_;
    const RowShape shape_;
    int row_ = 0;
    int transactionFirstRow_ = 0; // the first row of the open transaction; 0: none open
    bool rowWrote_ = false;       // a unit of the current row has run
    int kept_ = 0;
    int pending_ = 0;
    QElapsedTimer sinceCommit_;
    // Prepared once per connection: each unit on SQLite runs two of them.
    std::map<QString, QSqlQuery> controls_;
    int controlsFor_ = 0; // the Database::openCount() they were prepared on
};

} // namespace garvina
