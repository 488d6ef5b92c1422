#include "db/RowUnits.h"

#include "db/Database.h"
#include "db/EngineParts.h"
#include "db/Faults.h"
#include "db/SqliteStatement.h"

#include <QSqlQuery>

namespace garvina {

namespace {

const QString savepoint = QStringLiteral("garvina_satir");

// A connection that broke, or was cut off, while the server was deciding: the statement may
// have gone in. A timeout of the server's own cancelled it.
bool mayHaveTakenEffect(FaultKind kind) { return kind == FaultKind::ConnectionLost; }

} // namespace

RowUnits::RowUnits(Database& database, CommitPolicy policy, RowShape shape)
    : database_(database), policy_(policy), shape_(shape) {}

RowUnits::~RowUnits() { rollback(); }

void RowUnits::beginRow(int number) {
    row_ = number;
    rowWrote_ = false;
    const bool wanted = policy_ != CommitPolicy::EveryRow || shape_ == RowShape::SeveralUnits;
    if (wanted && !inTransaction())
        beginTransaction();
}

void RowUnits::run(const std::function<void()>& statements, UnitSize size) {
    rowWrote_ = true;
    try {
        if (savepointNeeded(size))
            runInSavepoint(statements);
        else
            statements();
    } catch (const DatabaseError& e) {
        if (e.endsRun())
            fail(e, false);
        // SQLite ends a transaction by itself on a few errors, rows counted before with it.
        if (inTransaction() && database_.engine() == Engine::Sqlite &&
            !detail::sqliteInTransaction(database_.connection()))
            fail(detail::transactionFault(DatabaseError(e.message(), FaultKind::RowRefused)),
                 false);
        throw;
    }
}

void RowUnits::endRow(bool counted) {
    if (counted)
        ++(inTransaction() ? pending_ : kept_);
    if (!inTransaction() || policy_ == CommitPolicy::Never)
        return;
    if (policy_ == CommitPolicy::EveryRow || sinceCommit_.hasExpired(commitEveryMs))
        commit();
}

void RowUnits::finish() {
    if (policy_ == CommitPolicy::Never)
        rollback();
    else if (inTransaction())
        commit();
}

int RowUnits::abandon() noexcept {
    if (!inTransaction())
        return rowWrote_ ? row_ + 1 : row_;
    const int firstOfTransaction = transactionFirstRow_;
    if (rowWrote_ || policy_ == CommitPolicy::Never) {
        rollback();
        return firstOfTransaction;
    }
    try {
        commit();
    } catch (const RunFault&) {
        return firstOfTransaction; // commit() rolled back and left nothing pending
    }
    return row_;
}

bool RowUnits::savepointNeeded(UnitSize size) const {
    if (!inTransaction())
        return false;
    // An error inside a server's transaction may take the transaction with it; SQLite undoes
    // the one statement only.
    return database_.engine() != Engine::Sqlite || size == UnitSize::SeveralStatements;
}

void RowUnits::beginTransaction() {
    try {
        if (database_.engine() == Engine::Sqlite) {
            // The write lock at once, waited for as long as the busy timeout allows: a
            // deferred transaction that reads first could not wait for it later.
            control(QStringLiteral("BEGIN IMMEDIATE"));
        } else {
            QSqlDatabase db = database_.connection();
            if (!database_.isOpen() || !db.transaction())
                throw detail::statementError(database_, db.lastError());
        }
    } catch (const DatabaseError& e) {
        fail(detail::transactionFault(e), false);
    }
    transactionFirstRow_ = row_;
    sinceCommit_.start();
}

void RowUnits::commit() {
    try {
        if (database_.engine() == Engine::Sqlite) {
            control(QStringLiteral("COMMIT"));
        } else {
            QSqlDatabase db = database_.connection();
            database_.statementStarts();
            const bool done = database_.isOpen() && db.commit();
            if (database_.statementEnds())
                throw detail::silentServerError(database_);
            if (!done)
                throw detail::statementError(database_, db.lastError());
        }
    } catch (const DatabaseError& e) {
        // A commit refused leaves nothing of the transaction; the run cannot go on as if.
        fail(detail::transactionFault(e), true);
    }
    kept_ += pending_;
    pending_ = 0;
    transactionFirstRow_ = 0;
    sinceCommit_.start();
}

void RowUnits::rollback() noexcept {
    if (!inTransaction())
        return;
    transactionFirstRow_ = 0;
    try {
        if (database_.engine() == Engine::Sqlite)
            control(QStringLiteral("ROLLBACK"));
        else if (database_.isOpen())
            database_.connection().rollback();
    } catch (const Error&) {
        // a transaction the database already ended, or a connection that is gone
    }
    if (policy_ != CommitPolicy::Never)
        pending_ = 0;
}

void RowUnits::runInSavepoint(const std::function<void()>& statements) {
    const bool sqlServer = database_.engine() == Engine::SqlServer;
    control((sqlServer ? QStringLiteral("SAVE TRANSACTION ") : QStringLiteral("SAVEPOINT ")) +
            savepoint);
    try {
        statements();
        if (!sqlServer)
            control(QStringLiteral("RELEASE ") + savepoint);
    } catch (const DatabaseError& e) {
        if (e.endsRun())
            throw;
        if (sqlServer) {
            control(QStringLiteral("ROLLBACK TRANSACTION ") + savepoint);
        } else {
            control(QStringLiteral("ROLLBACK TO ") + savepoint);
            control(QStringLiteral("RELEASE ") + savepoint);
        }
        throw;
    }
}

void RowUnits::fail(const DatabaseError& cause, bool whileCommitting) {
    const int firstNotKept = inTransaction() ? transactionFirstRow_ : row_;
    const bool uncertain =
        mayHaveTakenEffect(cause.kind()) && (whileCommitting || !inTransaction());
    pending_ = 0;
    rollback();
    if (uncertain)
        throw RunFault(cause, firstNotKept, firstNotKept, row_);
    throw RunFault(cause, firstNotKept);
}

void RowUnits::control(const QString& sql) {
    if (!database_.isOpen())
        throw DatabaseError(detail::faultText(FaultKind::ConnectionLost, detail::notOpenText()),
                            FaultKind::ConnectionLost);
    // SQLite runs its two statements a unit many thousand times, on its own handle.
    if (detail::SqliteStatement* direct = database_.sqliteStatement(sql)) {
        direct->run({});
        return;
    }
    if (controlsFor_ != database_.openCount()) {
        controls_.clear();
        controlsFor_ = database_.openCount();
    }
    const auto [control, added] = controls_.try_emplace(sql, database_.connection());
    QSqlQuery& query = control->second;
    // a server prepares none of its transaction control
    database_.statementStarts();
    const bool done = query.exec(sql);
    if (database_.statementEnds())
        throw detail::silentServerError(database_);
    if (done)
        return;
    const DatabaseError error = detail::statementError(database_, query.lastError());
    if (added)
        controls_.erase(control);
    throw error;
}

} // namespace garvina
