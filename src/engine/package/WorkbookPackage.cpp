/*
 * Follows relationships from the package to its workbook, and from the workbook to the parts its
 * first sheet with cells is read from. workbookPath comes first; the caller then passes that path,
 * with the sheet list of the workbook part, to firstSheetParts, which joins sheets to
 * relationships by id.
 */
#include "WorkbookPackage.h"

#include "Relationships.h"
#include "sheet/ReadFailure.h"

#include <QHash>

#include <algorithm>

namespace garvina::package {

namespace {

bool holdsCells(const Relationship& r) {
    return r.isType(u"worksheet") || r.isType(u"xlMacrosheet") || r.isType(u"xlIntlMacrosheet") ||
           r.isType(u"dialogsheet");
}

// Only the first relationship of the type is looked at; if its target is not in the zip the result
// is empty, even if a later one would be found.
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
    // Reached when no officeDocument relationship leads to a part in the zip; the usual paths are
    // then tried, XML before binary.
    for (const QString& path :
         {QStringLiteral("xl/workbook.xml"), QStringLiteral("xl/workbook.bin")})
        if (zip.contains(path))
            return path;
    return {};
}

FirstSheetParts firstSheetParts(const container::ZipArchive& zip, const QString& workbookPath,
                                const WorkbookPart& workbook) {
    const QList<Relationship> relationships = readRelationships(zip, workbookPath);
    // By id, so that a workbook of very many sheets costs no more than its list of them; the
    // first of an id counts.
    QHash<QString, const Relationship*> byId;
    byId.reserve(relationships.size());
    // insert() replaces an earlier value, so walking backwards leaves the first of two equal ids
    // in place. The pointers stay valid because relationships is const and outlives the map.
    for (auto r = relationships.crbegin(); r != relationships.crend(); ++r)
        byId.insert(r->id, &*r);
    FirstSheetParts parts;
    const Relationship* first = nullptr;
    // Runs on after the first match, since every sheet's name is wanted. An id without a
    // relationship gives a null part: that sheet is named but not chosen.
    for (const SheetEntry& sheet : workbook.sheets) {
        parts.sheetNames.append(sheet.name);
        const Relationship* part = byId.value(sheet.relationshipId);
        if (!first && part && holdsCells(*part)) {
            first = part;
            parts.name = sheet.name;
        }
    }
    if (!first)
        sheet::throwFailure(sheet::ReadFailure::Reason::NoSheets);
    // The choice is already made here, so a missing part is an error and no later sheet takes its
    // place.
    if (!zip.contains(first->target))
        sheet::throwDamaged(QStringLiteral("'%1' sayfası gösterdiği yerde yok").arg(parts.name));
    parts.sheet = first->target;
    parts.styles = targetOfType(zip, relationships, u"styles");
    parts.sharedStrings = targetOfType(zip, relationships, u"sharedStrings");
    return parts;
}

} // namespace garvina::package
