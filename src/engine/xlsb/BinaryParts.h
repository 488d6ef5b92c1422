#pragma once

#include "container/ZipArchive.h"
#include "package/WorkbookPackage.h"

#include <QList>
#include <QString>

#include <vector>

namespace garvina::xlsb {

// Each throws sheet::ReadFailure (damaged) and FileRefusal.
package::WorkbookPart readWorkbookPart(const container::ZipArchive& zip, const QString& path);
// Per cell format, whether its number format shows a date or a time, by the rules of .xls;
// empty where there is no styles part.
std::vector<bool> readDateStyles(const container::ZipArchive& zip, const QString& path);
// The shared strings, their formatting and phonetic runs left out.
QList<QString> readSharedStrings(const container::ZipArchive& zip, const QString& path);

} // namespace garvina::xlsb
