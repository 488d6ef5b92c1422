#pragma once

#include "container/ZipArchive.h"
#include "package/WorkbookPackage.h"
#include "sheet/TextPool.h"

#include <QString>

#include <vector>

namespace garvina::xlsb {

// Each throws sheet::ReadFailure (damaged), FileRefusal, and ReadStopped where the user asked
// the read to stop.
package::WorkbookPart readWorkbookPart(const container::ZipArchive& zip, const QString& path);
// Per cell format, whether its number format shows a date or a time, by the rules of .xls;
// empty where there is no styles part. At most a million formats, as in .xlsx.
std::vector<bool> readDateStyles(const container::ZipArchive& zip, const QString& path);
// The shared strings, their formatting and phonetic runs left out, within the limits of
// sheet::SharedStringTable, as in .xlsx.
sheet::TextPool readSharedStrings(const container::ZipArchive& zip, const QString& path);

} // namespace garvina::xlsb
