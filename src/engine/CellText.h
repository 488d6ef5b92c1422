#pragma once

#include "CellValue.h"
#include "Regional.h"

#include <QString>

namespace garvina {

class Worksheet;

// Removes characters with codes 0 to 32 at both ends.
QString trimControls(QString text);
// Whether trimControls leaves nothing of the text.
bool trimsToNothing(QStringView text);
// The first width characters; a pair of UTF-16 halves is never split.
QString cutToWidth(QString text, int width);

// A cell's value as text by the regional settings: empty (or a formula without its result)
// gives "", a number its digits without group separators, a date its short date, a date-time
// also its time of day.
// Throws CellError, carrying the error's display text, for an error value.
QString displayText(const CellValue& value, const Regional& regional);
// A number as the spreadsheet's automation gives it: up to 15 significant digits, no
// needless decimals, an exponent only for very large or very small numbers.
QString numberText(double number, const Regional& regional);

// A cell's text, trimmed; no width cut. Throws CellError for an error value.
QString trimmedCellText(CellValue value, const Regional& regional);
// The cell text of a column: trimmed, then cut to width.
QString cellText(CellValue value, int width, const Regional& regional);
// The same, of the cell of a sheet.
QString trimmedCellText(const Worksheet& sheet, int row, int column, const Regional& regional);
// The cell text of a column: trimmed, then cut to width.
QString cellText(const Worksheet& sheet, int row, int column, int width, const Regional& regional);

} // namespace garvina
