#pragma once

// An INSERT of one row sent for many rows at once. Not part of the engine library's
// interface.

#include <QByteArray>
#include <QString>

#include <optional>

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

// The rows of one statement of many rows, or of a COPY, behave as the same rows inserted one
// statement after the other only where the table's triggers on INSERT all run before each
// row, and it has no rules, no row security and no foreign key to itself: statement
// triggers, transition tables and triggers after each row would see the rows together, and a
// COPY knows no rules. A query of one row and one boolean field "bulk", the table's name its
// parameter ":Tablo"; no row: the table is not known.
QString bulkSafetyQuery();

} // namespace garvina::detail
