#pragma once

#include "CellValue.h"

namespace garvina {

// How QCOMPARE shows a CellValue that differs: "Text(\"abc\")", "Date(2024-05-13)".
char* toString(const CellValue& value);

} // namespace garvina
