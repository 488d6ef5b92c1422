#pragma once

#include "container/ZipArchive.h"
#include "sheet/TextPool.h"

#include <QString>

namespace garvina::xlsx {

// The shared-string table of a workbook, in order, each text cut to what a cell holds. Throws
// sheet::ReadFailure (damaged), and sheet::FileRefusal where the table holds more texts than
// the cells a sheet may have.
sheet::TextPool readSharedStrings(const container::ZipArchive& zip, const QString& path);

} // namespace garvina::xlsx
