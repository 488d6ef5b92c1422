#pragma once

#include "workbook/Workbook.h"

#include <QString>
#include <QStringList>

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

// What the failures workbook is written from: the run's source sheet and its data rows that
// did not go in, in workbook order.
struct FailedRows {
    const ImportKind* kind = nullptr;
    Worksheet sheet;
    std::vector<FailedRow> rows;
};

} // namespace garvina
