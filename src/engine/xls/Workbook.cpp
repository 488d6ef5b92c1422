#include "xls/Workbook.h"

#include "Error.h"

namespace garvina {

class SheetData {};

Worksheet::Worksheet() = default;
CellValue Worksheet::value(int, int) const { return {}; }
QString Worksheet::name() const { return {}; }
int Worksheet::lastRow() const { return 0; }
int Worksheet::lastColumn() const { return 0; }
void Worksheet::forEachCell(const std::function<void(int, int, const CellValue&)>&) const {}

Workbook Workbook::open(const QString& path) {
    throw WorkbookError(QStringLiteral("%1 açılamadı").arg(path));
}

} // namespace garvina
