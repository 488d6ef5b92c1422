#pragma once

#include "Regional.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookFile.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace garvina {

struct ImportKind;

// A data row a run did not transfer, and why.
struct FailedRow {
    int row = 0;    // in the workbook
    QString reason; // the database's words after their Turkish lead, or why it was not written
    // What became of the row's values that did not go in as the workbook holds them.
    QStringList notes = {};
};

// A sheet too large to be held, read again for the failures workbook: the workbook as it was
// when the run read it, and the row from which on every data row was not written (0: none),
// with why, for a run interrupted before it had read them all.
struct SheetSource {
    QString path;
    QString password;
    Regional regional;
    FileStamp stamp;
    int unwrittenFrom = 0;
    QString unwrittenReason = {};
};

// What the failures workbook is written from: the run's source sheet and its data rows that
// did not go in, in workbook order; where the sheet was not held, where it is read again.
struct FailedRows {
    const ImportKind* kind = nullptr;
    Worksheet sheet;
    std::vector<FailedRow> rows;
    std::optional<SheetSource> source = {};
};

} // namespace garvina
