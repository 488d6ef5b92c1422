#pragma once

#include "container/ZipArchive.h"

#include <QList>
#include <QString>

namespace garvina::xlsx {

struct SheetEntry {
    QString name;
    QString relationshipId;
};

// What the workbook part says: its sheets in the workbook's own order, hidden ones included,
// and the date system.
struct WorkbookPart {
    QList<SheetEntry> sheets;
    bool dates1904 = false;
};

// Throws sheet::ReadFailure (damaged).
WorkbookPart readWorkbookPart(const container::ZipArchive& zip, const QString& path);

// An XML boolean ("1", "true"), as the formats write them.
bool isTrue(std::string_view value);

} // namespace garvina::xlsx
