#pragma once

#include "container/ZipArchive.h"

#include <QList>
#include <QString>

namespace garvina::xlsx {

// The shared-string table of a workbook, in order. Throws sheet::ReadFailure (damaged).
QList<QString> readSharedStrings(const container::ZipArchive& zip, const QString& path);

} // namespace garvina::xlsx
