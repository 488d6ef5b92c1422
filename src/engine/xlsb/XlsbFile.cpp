/*
 * Offers the binary workbook as a package format: one function recognises it by the ending of the
 * workbook part's path, the other reads its first sheet. Reading goes from the workbook part to
 * the sheet's parts, then to styles and shared strings, and last to the cells.
 */
#include "XlsbFile.h"

#include "BinaryParts.h"
#include "SheetPart.h"
#include "package/WorkbookPackage.h"

namespace garvina::xlsb {

namespace {

using container::ZipArchive;

bool recognises(const ZipArchive& zip) {
    return package::workbookPath(zip).endsWith(QLatin1String(".bin"), Qt::CaseInsensitive);
}

sheet::FirstSheet read(const ZipArchive& zip, const sheet::ReadRequest& request) {
    const QString path = package::workbookPath(zip);
    const package::WorkbookPart book = readWorkbookPart(zip, path);
    const package::FirstSheetParts parts = package::firstSheetParts(zip, path, book);
    const std::vector<bool> dateStyles = readDateStyles(zip, parts.styles);
    sheet::CellSink sink(request, book.dates1904,
                         parts.sharedStrings.isEmpty()
                             ? sheet::TextPool()
                             : readSharedStrings(zip, parts.sharedStrings));
    // Comes last, since cells name their styles and shared strings by index.
    readSheetPart(zip, parts.sheet, dateStyles, sink);
    return {sink.finish(parts.name, book.dates1904), parts.sheetNames};
}

} // namespace

const container::PackageFormat format{recognises, read};

} // namespace garvina::xlsb
