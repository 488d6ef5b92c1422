#pragma once

#include "container/PackageFormat.h"

namespace garvina::xlsx {

// An Office Open XML workbook (.xlsx, .xlsm, .xltx, .xltm; transitional or strict), known by
// the package's own relationships. Its first sheet in the workbook's own sheet order is read,
// hidden or not; a chart sheet is passed over, as in .xls.
extern const container::PackageFormat format;

} // namespace garvina::xlsx
