#pragma once

#include "container/ZipArchive.h"
#include "workbook/Workbook.h"

namespace garvina::xlsx {

enum class PackageKind {
    Workbook,       // .xlsx, .xlsm, .xltx, .xltm: a workbook part in XML
    BinaryWorkbook, // .xlsb
    None,           // no Office Open XML workbook
};

// The workbook part, as the package's relationships name it; empty where there is none.
QString workbookPath(const container::ZipArchive& zip);

// What the package's own relationships say it holds.
PackageKind packageKind(const container::ZipArchive& zip);

// Reads the first sheet of an Office Open XML workbook (transitional or strict), in the
// workbook's own sheet order, hidden or not; a chart sheet is passed over, as in .xls.
// Throws xls::ReadFailure and FileRefusal.
Workbook readXlsxFile(const container::ZipArchive& zip);

} // namespace garvina::xlsx
