/*
 * Turns worksheet cells into text lines for comparison, one cell a line. sheetLines takes the
 * cells in the order in which the sheet hands them over and does no sorting of its own; each line
 * is the cell's address followed by its kind and value.
 */
#include "SheetLines.h"

#include <charconv>

namespace garvina::test {

namespace {

// Letters stand for 1 to 26 with no zero, hence the column - 1 in both steps: 28 gives B, then 27
// / 26 = 1 gives A in front, so AB; 26 ends at Z. Zero or less gives an empty name.
QString columnName(int column) {
    QString name;
    for (; column > 0; column = (column - 1) / 26)
        name.prepend(QChar(u'A' + (column - 1) % 26));
    return name;
}

// The shortest digits that read back as the same double, whatever the locale: 12.5 stays 12.5,
// while 100000 becomes 1e+05, being shorter.
QString numberText(double number) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString valueText(const CellValue& v) {
    switch (v.kind) {
    case CellValue::Kind::Text:
        return QStringLiteral("text ") + QString(v.text)
                                             .replace(u'\n', QLatin1String("\\n"))
                                             .replace(u'\t', QLatin1String("\\t"));
    case CellValue::Kind::Number: return QStringLiteral("number ") + numberText(v.number);
    case CellValue::Kind::Date: return QStringLiteral("date ") + v.date.toString(Qt::ISODate);
    case CellValue::Kind::DateTime:
        return QStringLiteral("datetime ") + v.date.toString(Qt::ISODate) + QLatin1Char(' ') +
               v.time.toString(u"HH:mm:ss");
    case CellValue::Kind::Boolean:
        return v.boolean ? QStringLiteral("bool TRUE") : QStringLiteral("bool FALSE");
    case CellValue::Kind::Error: return QStringLiteral("error ") + v.errorText();
    case CellValue::Kind::NoResult: return QStringLiteral("formula without result");
    case CellValue::Kind::Empty: break;
    }
    // Reached only through Empty; the switch has no default, so compilers can warn of a new kind.
    return QStringLiteral("empty");
}

} // namespace

QString cellLine(int row, int column, const CellValue& value) {
    return columnName(column) + QString::number(row) + QLatin1Char(' ') + valueText(value);
}

QStringList sheetLines(const Worksheet& sheet) {
    QStringList lines;
    sheet.forEachCell([&](int row, int column, const CellValue& value) {
        lines.append(cellLine(row, column, value));
    });
    return lines;
}

} // namespace garvina::test
