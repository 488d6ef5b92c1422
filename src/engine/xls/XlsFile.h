#pragma once

#include "workbook/Workbook.h"

#include <QByteArrayView>
#include <QString>

namespace garvina::xls {

// Reads an .xls file held in memory: a compound document with its workbook stream, or a bare
// BIFF2-BIFF4 worksheet. The bytes need to live only during the call. sheetName names the
// sheet of a file that holds one sheet and no name for it; password opens a protected
// workbook (empty: none given). Throws ReadFailure.
Workbook readXlsFile(QByteArrayView file, const QString& sheetName, const QString& password);

} // namespace garvina::xls
