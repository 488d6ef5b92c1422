/*
 * Recognises a one-row INSERT simple enough to go in bulk and builds the text of a many-row INSERT
 * and of a COPY from it. bulkInsertOf takes the statement apart, forRows repeats its placeholders
 * for a number of rows, and bulkSafetyQuery asks PostgreSQL whether the table allows it.
 */
#include "db/BulkInsert.h"

#include <QRegularExpression>

namespace garvina::detail {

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
    // The pattern runs to the end of the text, so anything after the closing parenthesis, such as
    // RETURNING, rules the statement out.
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
    // Group 4 holds the placeholders after the first, hence the 1: VALUES(?,?,?) captures ,?,? and
    // gives 3.
    insert.values = 1 + int(match.captured(4).count(u'?'));
    return insert;
}

// A trigger with tgtype 7 (1 + 2 + 4) passes; one with 5 runs after each row and bars the bulk.
QString bulkSafetyQuery() {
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

} // namespace garvina::detail
