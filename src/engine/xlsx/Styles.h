#pragma once

#include "container/ZipArchive.h"

#include <QString>

#include <vector>

namespace garvina::xlsx {

// Per cell format (the s attribute of a cell), whether its number format shows a date or a
// time, by the same rules as the .xls reader's; empty where the workbook has no styles part.
// Throws sheet::ReadFailure (damaged).
std::vector<bool> readDateStyles(const container::ZipArchive& zip, const QString& path);

} // namespace garvina::xlsx
