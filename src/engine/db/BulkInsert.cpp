/*
 * Turns a one-row INSERT of bare parameters into the parts of a many-row INSERT and a COPY, and
 * decides whether its table may be filled that way. bulkFor first has bulkInsertOf match the
 * statement's text, and only then asks the database about the table. Where either says no, the
 * caller gets nullopt; otherwise forRows writes the statement for as many rows as are wanted.
 */
#include "db/BulkInsert.h"

#include "Error.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/RowWriter.h"

#include <QRegularExpression>

namespace garvina::detail {

// Three values and two rows give head followed by "(?,?,?),(?,?,?)". rows must be at least 1, as
// with 0 the text would end at VALUES.
QByteArray BulkInsert::forRows(int rows) const {
    QByteArray one = "(";
    for (int v = 0; v < values; ++v)
        one += v == 0 ? "?" : ",?";
    one += ')';
    QByteArray text = head;
    text.reserve(head.size() + rows * (one.size() + 1));
    for (int row = 0; row < rows; ++row) {
        if (row > 0)
            text += ',';
        text += one;
    }
    return text;
}

std::optional<BulkInsert> bulkInsertOf(const QString& positionalText) {
    // Anchored at both ends, so a literal among the values, a RETURNING or ON CONFLICT clause, a
    // quoted or schema-qualified table, or a missing column list all fail to match.
    static const QRegularExpression plain(
        QStringLiteral("^\\s*(INSERT\\s+INTO\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*(\\(\\s*[A-Za-z_]"
                       "[A-Za-z0-9_]*(?:\\s*,\\s*[A-Za-z_][A-Za-z0-9_]*)*\\s*\\))\\s*VALUES)\\s*"
                       "\\(\\s*\\?((?:\\s*,\\s*\\?)*)\\s*\\)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = plain.match(positionalText);
    if (!match.hasMatch())
        return std::nullopt;
    BulkInsert insert;
    insert.head = match.captured(1).toUtf8() + ' ';
    insert.table = match.captured(2);
    insert.copy = "COPY " + insert.table.toUtf8() + match.captured(3).toUtf8() + " FROM STDIN";
    // Group 4 holds the placeholders after the first: "(?, ?, ?)" captures ", ?, ?", so 1 + 2 = 3.
    insert.values = 1 + int(match.captured(4).count(u'?'));
    return insert;
}

namespace {

// One row, one boolean field "bulk", the table's name the parameter ":Tablo"; no row: the table
// is not known.
QString safetyQuery(Engine engine) {
    // Both queries turn down a table with a foreign key to itself. PostgreSQL's also weighs INSERT
    // triggers: a BEFORE row trigger (1 + 2 + 4 = 7, 7 & 3 = 3) passes, an AFTER row trigger (1 +
    // 4 = 5, 5 & 3 = 1) does not.
    if (engine == Engine::Sqlite)
        return QStringLiteral("SELECT EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'table'\n"
                              "  AND name = :Tablo COLLATE NOCASE)\n"
                              " AND NOT EXISTS (SELECT 1 FROM pragma_foreign_key_list(:Tablo)\n"
                              "  WHERE \"table\" = :Tablo COLLATE NOCASE) AS bulk");
    // tgtype: 1 for each row, 2 before, 4 on INSERT
    return QStringLiteral(
        "SELECT NOT c.relhasrules AND NOT c.relrowsecurity AND c.relkind IN ('r', 'p')\n"
        " AND NOT EXISTS (SELECT 1 FROM pg_trigger t WHERE t.tgrelid = c.oid\n"
        "  AND NOT t.tgisinternal AND (t.tgtype & 4) <> 0\n"
        "  AND ((t.tgtype & 3) <> 3 OR t.tgnewtable IS NOT NULL))\n"
        " AND NOT EXISTS (SELECT 1 FROM pg_constraint k WHERE k.conrelid = c.oid\n"
        "  AND k.contype = 'f' AND k.confrelid = c.oid)\n"
        " AS bulk FROM pg_class c WHERE c.oid = to_regclass(:Tablo)");
}

} // namespace

std::optional<BulkInsert> bulkFor(Database& database, const RowPlan& plan) {
    if (plan.shape != RowShape::OneStatement || plan.counter || !plan.statement)
        return std::nullopt;
    std::optional<BulkInsert> bulk = bulkInsertOf(plan.statement->positionalText());
    if (!bulk)
        return std::nullopt;
    try {
        Query safety(database, safetyQuery(database.engine()));
        safety.setText(QStringLiteral("Tablo"), bulk->table);
        safety.open();
        // An unknown table may yield no row, so eof is tested before the field is read.
        const bool safe = !safety.eof() && safety.field(QStringLiteral("bulk")).toBool();
        safety.close();
        return safe ? bulk : std::nullopt;
    } catch (const DatabaseError&) {
        return std::nullopt; // a database that cannot say takes the rows one by one
    }
}

} // namespace garvina::detail
