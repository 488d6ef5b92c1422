#pragma once

#include "container/ZipArchive.h"
#include "workbook/Workbook.h"

namespace garvina::ods {

// Whether the package is an OpenDocument spreadsheet (.ods, .ots), by its mimetype entry or,
// without one, its manifest.
bool isSpreadsheet(const container::ZipArchive& zip);

// Reads the first table of an OpenDocument spreadsheet. Throws xls::ReadFailure and
// FileRefusal.
Workbook readOdsFile(const container::ZipArchive& zip);

} // namespace garvina::ods
