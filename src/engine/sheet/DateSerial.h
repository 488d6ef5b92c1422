#pragma once

#include "CellValue.h"

#include <optional>

namespace garvina::sheet {

// The date or date-time a serial number stands for, in the 1900 or the 1904 date system, to
// the nearest second: a Date for a whole day, a DateTime where a time of day is left; a
// serial below 1 is a time of day only, on 1899-12-30. Nothing where the spreadsheet shows
// no date (negative, after 9999-12-31, not a number).
//
// In the 1900 system the serials count Excel's 29 February 1900: serial 60 gives 1900-02-28,
// as serial 59 does, and serial 61 is 1900-03-01.
std::optional<CellValue> dateOfSerial(double serial, bool dates1904);

} // namespace garvina::sheet
