#include "WorkbookPackage.h"

#include "Relationships.h"
#include "sheet/ReadFailure.h"

#include <algorithm>

namespace garvina::package {

namespace {

bool holdsCells(const Relationship& r) {
    return r.isType(u"worksheet") || r.isType(u"xlMacrosheet") || r.isType(u"xlIntlMacrosheet") ||
           r.isType(u"dialogsheet");
}

QString targetOfType(const container::ZipArchive& zip, const QList<Relationship>& relationships,
                     QStringView type) {
    const auto found = std::find_if(relationships.cbegin(), relationships.cend(),
                                    [&](const Relationship& r) { return r.isType(type); });
    return found == relationships.cend() || !zip.contains(found->target) ? QString()
                                                                         : found->target;
}

} // namespace

QString workbookPath(const container::ZipArchive& zip) {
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

FirstSheetParts firstSheetParts(const container::ZipArchive& zip, const QString& workbookPath,
                                const WorkbookPart& workbook) {
    const QList<Relationship> relationships = readRelationships(zip, workbookPath);
    FirstSheetParts parts;
    const Relationship* first = nullptr;
    for (const SheetEntry& sheet : workbook.sheets) {
        parts.sheetNames.append(sheet.name);
        const auto part =
            std::find_if(relationships.cbegin(), relationships.cend(),
                         [&](const Relationship& r) { return r.id == sheet.relationshipId; });
        if (!first && part != relationships.cend() && holdsCells(*part)) {
            first = &*part;
            parts.name = sheet.name;
        }
    }
    if (!first)
        sheet::throwFailure(sheet::ReadFailure::Reason::NoSheets);
    if (!zip.contains(first->target))
        sheet::throwDamaged(QStringLiteral("'%1' sayfası gösterdiği yerde yok").arg(parts.name));
    parts.sheet = first->target;
    parts.styles = targetOfType(zip, relationships, u"styles");
    parts.sharedStrings = targetOfType(zip, relationships, u"sharedStrings");
    return parts;
}

} // namespace garvina::package
