#pragma once

#include "sheet/Format.h"

namespace garvina::xls {

// .xls: a compound document with its workbook stream (BIFF5 and BIFF8, and protected ones),
// or a bare BIFF2-BIFF4 worksheet. The bytes need to live only during the read.
extern const sheet::Format format;

} // namespace garvina::xls
