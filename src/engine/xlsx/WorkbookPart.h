#pragma once

#include "container/ZipArchive.h"
#include "package/WorkbookPackage.h"

#include <QList>
#include <QString>

namespace garvina::xlsx {

using package::SheetEntry;
using package::WorkbookPart;

// Throws sheet::ReadFailure (damaged).
WorkbookPart readWorkbookPart(const container::ZipArchive& zip, const QString& path);

// An XML boolean ("1", "true"), as the formats write them.
bool isTrue(std::string_view value);

} // namespace garvina::xlsx
