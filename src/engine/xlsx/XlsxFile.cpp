/*
 * Accepts a zip package whose main workbook part is not binary, and reads its first sheet. The
 * workbook part leads to the paths of the others; date styles and shared strings are loaded from
 * them before the sheet is read, and its cells go through a sink that makes the result.
 */
#include "XlsxFile.h"

#include "SharedStrings.h"
#include "SheetPart.h"
#include "Styles.h"
#include "WorkbookPart.h"

namespace garvina::xlsx {

namespace {

using container::ZipArchive;

// A package whose workbook part is binary is .xlsb's.
bool recognises(const ZipArchive& zip) {
    const QString path = package::workbookPath(zip);
    return !path.isEmpty() && !path.endsWith(QLatin1String(".bin"), Qt::CaseInsensitive);
}

sheet::FirstSheet readXlsxFile(const ZipArchive& zip, const sheet::ReadRequest&) {
    const QString path = package::workbookPath(zip);
    const WorkbookPart book = readWorkbookPart(zip, path);
    const package::FirstSheetParts parts = package::firstSheetParts(zip, path, book);
    SheetContext context;
    context.dates1904 = book.dates1904;
    context.dateStyles = readDateStyles(zip, parts.styles);
    // An empty path stands for a package without shared strings, so the sink then starts with a
    // default-constructed pool.
    sheet::CellSink sink(parts.sharedStrings.isEmpty()
                             ? sheet::TextPool()
                             : readSharedStrings(zip, parts.sharedStrings));
    readSheetPart(zip, parts.sheet, context, sink);
    return {sink.finish(parts.name, book.dates1904), parts.sheetNames};
}

} // namespace

const container::PackageFormat format{recognises, readXlsxFile};

} // namespace garvina::xlsx
