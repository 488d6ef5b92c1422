#pragma once

#include "container/ZipArchive.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace garvina::package {

// A sheet as the workbook part lists it.
struct SheetEntry {
    QString name;
    QString relationshipId;
};

// What the workbook part (XML or binary) says: its sheets in the workbook's own order, hidden
// ones included, and the date system.
struct WorkbookPart {
    QList<SheetEntry> sheets;
    bool dates1904 = false;
};

// The workbook part, as the package's relationships name it; empty where there is none.
QString workbookPath(const container::ZipArchive& zip);

// The parts the first sheet's cells are read from.
struct FirstSheetParts {
    QStringList sheetNames; // of every sheet, in the workbook's order
    QString name;           // of the first sheet whose cells the .xls reader would read
    QString sheet;
    QString styles;        // empty where the workbook has none
    QString sharedStrings; // empty where the workbook has none
};

// The first worksheet, macro sheet or dialog sheet in the workbook's own order (chart sheets
// are passed over, as in .xls), and the parts beside it. Throws sheet::ReadFailure: no
// sheets, or damaged where the first one's part is not in the package.
FirstSheetParts firstSheetParts(const container::ZipArchive& zip, const QString& workbookPath,
                                const WorkbookPart& workbook);

} // namespace garvina::package
