#pragma once

#include "container/PackageFormat.h"

namespace garvina::xlsb {

// A binary workbook (.xlsb): an Office Open XML package whose workbook part is binary. Its
// first sheet in the workbook's own sheet order is read, hidden or not; a chart sheet is
// passed over, as in .xls.
extern const container::PackageFormat format;

} // namespace garvina::xlsb
