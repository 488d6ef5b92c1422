#pragma once

#include "workbook/Workbook.h"

#include <QStringList>

namespace garvina::test {

// A sheet's non-empty cells, one a line in row then column order: "B3 number 12.5",
// "A1 text Ağaç", "C2 date 2024-05-13", "D1 datetime 2024-05-13 10:30:00", "E1 bool TRUE",
// "F1 error #N/A"; line feeds and tabs in texts as \n and \t.
QStringList sheetLines(const Worksheet& sheet);
// One such line.
QString cellLine(int row, int column, const CellValue& value);

} // namespace garvina::test
