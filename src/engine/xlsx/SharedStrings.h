#pragma once

#include "container/ZipArchive.h"
#include "sheet/TextPool.h"

#include <QString>

namespace garvina::xlsx {

// The shared-string table of a workbook, in order. Throws sheet::ReadFailure (damaged).
sheet::TextPool readSharedStrings(const container::ZipArchive& zip, const QString& path);

} // namespace garvina::xlsx
