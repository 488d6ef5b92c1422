#pragma once

#include "sheet/Format.h"

namespace garvina::csv {

// A text file (CSV, or the spreadsheet program's tab-separated Unicode text), known by a byte
// order mark or by holding no byte that text does not, or by a name that says it is one. It
// is read as one sheet named after the file: its encoding and separator found from its bytes,
// each field typed as the spreadsheet program types it under the regional settings
// (FieldTypes.h). A file that is not text, holds bytes its encoding does not have, has no
// consistent separator, leaves a quote open at its end, or has more than a sheet holds is
// refused (FileRefusal), naming the line.
extern const sheet::Format format;

} // namespace garvina::csv
