#pragma once

// An INSERT of one row sent for many rows at once. Not part of the engine library's
// interface.

#include <QByteArray>
#include <QString>

#include <optional>

namespace garvina {
class Database;
struct RowPlan;
} // namespace garvina

namespace garvina::detail {

// "INSERT INTO T(A,B) VALUES(?,?)": a plain table, its columns, and a bare "?" for each
// value; only such a statement is sent for many rows as one, or as a COPY of the same rows.
struct BulkInsert {
    QString table;
    QByteArray head; // up to and including "VALUES"
    QByteArray copy; // "COPY T(A,B) FROM STDIN"
    int values = 0;  // the "?" of one row

    // "INSERT INTO T(A,B) VALUES (?,?),(?,?),…": the statement for `rows` rows, the values row
    // after row.
    QByteArray forRows(int rows) const;
};

// Where the positional text is such a statement, what it inserts.
std::optional<BulkInsert> bulkInsertOf(const QString& positionalText);

// Where the rows of the plan are of one plain INSERT into a table that sees them alike one
// statement at a time and many in one statement (or a COPY): asked of the database before the
// rows start. On PostgreSQL, the table's triggers on INSERT must all run before each row, and it
// may have no rules, no row security and no foreign key to itself: statement triggers,
// transition tables and triggers after each row would see the rows together, and a COPY knows
// no rules. On SQLite, where every trigger runs for each row as it goes in, a foreign key to
// itself is checked at the end of the statement, so it may have none.
std::optional<BulkInsert> bulkFor(Database& database, const RowPlan& plan);

} // namespace garvina::detail
