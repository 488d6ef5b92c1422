#include "db/RowUnits.h"

#include "Error.h"
#include "db/Database.h"
#include "db/EngineParts.h"

#include <QSqlQuery>

namespace garvina {

namespace {

// Below this a commit per row would cost more than the rows themselves.
constexpr qint64 commitEveryMs = 250;

const QString savepoint = QStringLiteral("garvina_satir");

} // namespace

RowUnits::RowUnits(Database& database)
    : database_(database), batching_(database.engine() == Engine::Sqlite) {}

RowUnits::~RowUnits() {
    try {
        commit();
    } catch (...) {
        // A destructor may run while an error unwinds; commit() left no transaction open.
    }
}

void RowUnits::run(const std::function<void()>& statements, UnitSize size) {
    if (batching_)
        runInBatch(statements, size);
    else if (size == UnitSize::SeveralStatements)
        runInTransaction(statements);
    else
        statements();
}

void RowUnits::commit() {
    if (!inTransaction_)
        return;
    inTransaction_ = false;
    QString error;
    if (!control(QStringLiteral("COMMIT"), &error)) {
        control(QStringLiteral("ROLLBACK"));
        throw DatabaseError(error);
    }
}

// One statement undoes itself when it fails, without a savepoint; only a refusal that takes
// the whole transaction with it would lose rows already counted, and that ends the run.
void RowUnits::runInBatch(const std::function<void()>& statements, UnitSize size) {
    if (!inTransaction_) {
        controlOrThrow(QStringLiteral("BEGIN"));
        inTransaction_ = true;
        sinceCommit_.start();
    }
    try {
        if (size == UnitSize::SeveralStatements)
            runInSavepoint(statements);
        else
            statements();
    } catch (const DatabaseError& e) {
        if (!detail::sqliteInTransaction(database_.connection())) {
            inTransaction_ = false;
            throw RunStopped(QStringLiteral("Veritabanı son satırların yazdıklarını geri aldı; "
                                            "aktarım durduruldu: %1")
                                 .arg(e.message()));
        }
        throw;
    }
    if (sinceCommit_.hasExpired(commitEveryMs))
        commit();
}

void RowUnits::runInSavepoint(const std::function<void()>& statements) {
    controlOrThrow(QStringLiteral("SAVEPOINT ") + savepoint);
    try {
        statements();
        controlOrThrow(QStringLiteral("RELEASE ") + savepoint);
    } catch (...) {
        undoUnit();
        throw;
    }
}

void RowUnits::undoUnit() {
    control(QStringLiteral("ROLLBACK TO ") + savepoint) &&
        control(QStringLiteral("RELEASE ") + savepoint);
}

void RowUnits::runInTransaction(const std::function<void()>& statements) {
    QSqlDatabase db = database_.connection();
    if (!database_.isOpen())
        throw DatabaseError(detail::notOpenText());
    if (!db.transaction())
        throw DatabaseError(detail::errorText(db.lastError()));
    try {
        statements();
    } catch (...) {
        db.rollback();
        throw;
    }
    if (!db.commit()) {
        const QString error = detail::errorText(db.lastError());
        db.rollback();
        throw DatabaseError(error);
    }
}

bool RowUnits::control(const QString& sql, QString* error) {
    if (!database_.isOpen()) {
        if (error)
            *error = detail::notOpenText();
        return false;
    }
    if (controlsFor_ != database_.openCount()) {
        controls_.clear();
        controlsFor_ = database_.openCount();
    }
    const auto [control, added] = controls_.try_emplace(sql, database_.connection());
    QSqlQuery& query = control->second;
    if ((!added || query.prepare(sql)) && query.exec())
        return true;
    if (error)
        *error = detail::errorText(query.lastError());
    if (added)
        controls_.erase(control);
    return false;
}

void RowUnits::controlOrThrow(const QString& sql) {
    QString error;
    if (!control(sql, &error))
        throw DatabaseError(error);
}

} // namespace garvina
