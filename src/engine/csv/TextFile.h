#pragma once

#include "Regional.h"
#include "workbook/Workbook.h"

#include <QByteArrayView>
#include <QString>

namespace garvina::csv {

// Whether a file's first bytes are those of a text file: a byte order mark, or no byte that
// text does not hold.
bool looksLikeText(QByteArrayView bytes);

// Reads a text file (CSV, or the spreadsheet program's tab-separated Unicode text) as a sheet
// named sheetName: its encoding and separator found from its bytes, each field typed as the
// spreadsheet program types it under the regional settings (FieldTypes.h). Throws FileRefusal,
// naming the line, for a file that is not text, holds bytes its encoding does not have, has no
// consistent separator, leaves a quote open at its end, or has more than a sheet holds.
Workbook readTextFile(QByteArrayView bytes, const QString& sheetName, const Regional& regional);

} // namespace garvina::csv
