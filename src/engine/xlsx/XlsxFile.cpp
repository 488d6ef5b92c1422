#include "XlsxFile.h"

#include "Relationships.h"
#include "SharedStrings.h"
#include "SheetPart.h"
#include "Styles.h"
#include "WorkbookPart.h"
#include "sheet/ReadFailure.h"

#include <algorithm>

namespace garvina::xlsx {

namespace {

using container::ZipArchive;
using sheet::ReadFailure;

// The workbook part, as the package's relationships name it; empty where there is none.
QString workbookPath(const ZipArchive& zip) {
    const QList<Relationship> relationships = readRelationships(zip, {});
    for (const Relationship& r : relationships)
        if (r.isType(u"officeDocument") && zip.contains(r.target))
            return r.target;
    for (const QString& path :
         {QStringLiteral("xl/workbook.xml"), QStringLiteral("xl/workbook.bin")})
        if (zip.contains(path))
            return path;
    return {};
}

// The sheets whose cells .xls would read as a worksheet: worksheets, macro sheets and dialog
// sheets, not chart sheets.
bool holdsCells(const Relationship& r) {
    return r.isType(u"worksheet") || r.isType(u"xlMacrosheet") || r.isType(u"xlIntlMacrosheet") ||
           r.isType(u"dialogsheet");
}

QString targetOfType(const QList<Relationship>& relationships, QStringView type) {
    const auto found = std::find_if(relationships.cbegin(), relationships.cend(),
                                    [&](const Relationship& r) { return r.isType(type); });
    return found == relationships.cend() ? QString() : found->target;
}

// A package whose workbook part is binary (.xlsb) is recognised here too, to be refused
// clearly by its name.
bool recognises(const ZipArchive& zip) { return !workbookPath(zip).isEmpty(); }

sheet::FirstSheet readXlsxFile(const ZipArchive& zip, const sheet::ReadRequest&) {
    const QString path = workbookPath(zip);
    if (path.endsWith(QLatin1String(".bin"), Qt::CaseInsensitive))
        throw ReadFailure{ReadFailure::Reason::Unsupported,
                          QStringLiteral("ikili .xlsb çalışma kitabı")};
    const WorkbookPart book = readWorkbookPart(zip, path);
    const QList<Relationship> relationships = readRelationships(zip, path);

    QStringList names;
    const SheetEntry* first = nullptr;
    const Relationship* firstPart = nullptr;
    for (const SheetEntry& sheet : book.sheets) {
        names.append(sheet.name);
        const auto part =
            std::find_if(relationships.cbegin(), relationships.cend(),
                         [&](const Relationship& r) { return r.id == sheet.relationshipId; });
        if (!first && part != relationships.cend() && holdsCells(*part)) {
            first = &sheet;
            firstPart = &*part;
        }
    }
    if (!first)
        sheet::throwFailure(ReadFailure::Reason::NoSheets);
    if (!zip.contains(firstPart->target))
        sheet::throwDamaged(QStringLiteral("'%1' sayfası gösterdiği yerde yok").arg(first->name));

    SheetContext context;
    context.dates1904 = book.dates1904;
    context.dateStyles = readDateStyles(zip, targetOfType(relationships, u"styles"));
    const QString sharedStrings = targetOfType(relationships, u"sharedStrings");
    sheet::CellSink sink(zip.contains(sharedStrings) ? readSharedStrings(zip, sharedStrings)
                                                     : QList<QString>());
    readSheetPart(zip, firstPart->target, context, sink);
    return {sink.finish(first->name, book.dates1904), names};
}

} // namespace

const container::PackageFormat format{recognises, readXlsxFile};

} // namespace garvina::xlsx
