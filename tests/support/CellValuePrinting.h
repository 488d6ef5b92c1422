#pragma once

#include "CellValue.h"

#include <QStringList>

namespace garvina {

class Worksheet;

// How QCOMPARE shows a CellValue that differs: "Text(\"abc\")", "Date(2024-05-13)".
char* toString(const CellValue& value);

// Every cell of a sheet, one a line: "row:column value", in row then column order.
QStringList cellList(const Worksheet& sheet);

} // namespace garvina
