#pragma once

#include "container/ZipArchive.h"
#include "workbook/Workbook.h"

namespace garvina::xlsb {

// Reads the first sheet of a binary workbook (.xlsb), in the workbook's own sheet order,
// hidden or not; a chart sheet is passed over, as in .xls. Throws xls::ReadFailure and
// FileRefusal.
Workbook readXlsbFile(const container::ZipArchive& zip, const QString& workbookPath);

} // namespace garvina::xlsb
