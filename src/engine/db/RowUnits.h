#pragma once

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QString>

#include <functional>
#include <map>

namespace garvina {

class Database;

// How many statements a unit runs: one undoes itself when it fails; several need the unit.
enum class UnitSize { OneStatement, SeveralStatements };

// What a run writes, one unit per row: a unit's statements take effect together or not at
// all, and a refused unit never takes another with it. On the embedded engine the units are
// savepoints inside a transaction committed at least every 250 ms and always at the end;
// on a server each statement is its own, and a unit of several is a transaction.
class RowUnits {
public:
    explicit RowUnits(Database& database);
    ~RowUnits(); // commits what is pending, also while an error unwinds
    RowUnits(const RowUnits&) = delete;
    RowUnits& operator=(const RowUnits&) = delete;

    // Runs statements as one unit; on an error undoes the unit and rethrows it. Throws
    // RunStopped where the embedded database undid more than the unit.
    void run(const std::function<void()>& statements, UnitSize size);
    // Commits what is pending now.
    void commit();

private:
    void runInBatch(const std::function<void()>& statements, UnitSize size);
    void runInSavepoint(const std::function<void()>& statements);
    void runInTransaction(const std::function<void()>& statements);
    void undoUnit();
    // Runs a statement of transaction control; false when the database refused it.
    bool control(const QString& sql, QString* error = nullptr);
    void controlOrThrow(const QString& sql);

    Database& database_;
    bool batching_ = false;
    bool inTransaction_ = false;
    QElapsedTimer sinceCommit_;
    // Prepared once per connection: each unit on SQLite runs two of them.
    std::map<QString, QSqlQuery> controls_;
    int controlsFor_ = 0; // the Database::openCount() they were prepared on
};

} // namespace garvina
