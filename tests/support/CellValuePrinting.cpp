/*
 * Turns cell values into text for test messages and for comparing whole sheets: describe words one
 * value, and both toString and cellList go through it, so a value reads the same in either.
 */
#include "CellValuePrinting.h"

#include "workbook/Workbook.h"

#include <QTest>

namespace garvina {

namespace {

QString describe(const CellValue& value) {
    switch (value.kind) {
    case CellValue::Kind::Empty: return QStringLiteral("Empty");
    case CellValue::Kind::Text:
        // A text of 61 characters shows its length and its first 40; one of 60 shows whole.
        if (value.text.size() > 60)
            return QStringLiteral("Text(%1 characters, \"%2...\")")
                .arg(value.text.size())
                .arg(value.text.left(40));
        return QStringLiteral("Text(\"%1\")").arg(value.text);
    // 17 significant digits keep unequal doubles apart: 0.1 shows as 0.10000000000000001.
    case CellValue::Kind::Number: return QStringLiteral("Number(%1)").arg(value.number, 0, 'g', 17);
    case CellValue::Kind::Date:
        return QStringLiteral("Date(%1)").arg(value.date.toString(Qt::ISODate));
    case CellValue::Kind::DateTime:
        return QStringLiteral("DateTime(%1 %2)")
            .arg(value.date.toString(Qt::ISODate), value.time.toString(u"HH:mm:ss.zzz"));
    case CellValue::Kind::Boolean: return QStringLiteral("Boolean(%1)").arg(value.boolean);
    case CellValue::Kind::Error: return QStringLiteral("Error(%1)").arg(value.errorText());
    case CellValue::Kind::NoResult: return QStringLiteral("NoResult");
    }
    return {};
}

} // namespace

char* toString(const CellValue& value) { return QTest::toString(describe(value)); }

QStringList cellList(const Worksheet& sheet) {
    QStringList cells;
    sheet.forEachCell([&](int row, int column, const CellValue& value) {
        // The value is filled in last, so a "%1" inside a cell's text stays as it is.
        cells << QStringLiteral("%1:%2 %3").arg(row).arg(column).arg(describe(value));
    });
    return cells;
}

} // namespace garvina
