#include "XlsbFile.h"

#include "BinaryParts.h"
#include "SheetPart.h"
#include "sheet/ReadFailure.h"
#include "xlsx/Relationships.h"
#include "xlsx/XlsxFile.h"

#include <algorithm>

namespace garvina::xlsb {

namespace {

using container::ZipArchive;
using xlsx::Relationship;

bool holdsCells(const Relationship& r) {
    return r.isType(u"worksheet") || r.isType(u"xlMacrosheet") || r.isType(u"xlIntlMacrosheet") ||
           r.isType(u"dialogsheet");
}

QString targetOfType(const QList<Relationship>& relationships, QStringView type) {
    const auto found = std::find_if(relationships.cbegin(), relationships.cend(),
                                    [&](const Relationship& r) { return r.isType(type); });
    return found == relationships.cend() ? QString() : found->target;
}

bool recognises(const ZipArchive& zip) {
    return xlsx::workbookPath(zip).endsWith(QLatin1String(".bin"), Qt::CaseInsensitive);
}

sheet::FirstSheet read(const ZipArchive& zip, const sheet::ReadRequest&) {
    const QString path = xlsx::workbookPath(zip);
    const WorkbookPart book = readWorkbookPart(zip, path);
    const QList<Relationship> relationships = xlsx::readRelationships(zip, path);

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
        sheet::throwFailure(sheet::ReadFailure::Reason::NoSheets);
    if (!zip.contains(firstPart->target))
        sheet::throwDamaged(QStringLiteral("'%1' sayfası gösterdiği yerde yok").arg(first->name));

    const std::vector<bool> dateStyles =
        readDateStyles(zip, targetOfType(relationships, u"styles"));
    const QString sharedStrings = targetOfType(relationships, u"sharedStrings");
    sheet::CellSink sink(zip.contains(sharedStrings) ? readSharedStrings(zip, sharedStrings)
                                                     : QList<QString>());
    readSheetPart(zip, firstPart->target, dateStyles, sink);
    return {sink.finish(first->name, book.dates1904), names};
}

} // namespace

const container::PackageFormat format{recognises, read};

} // namespace garvina::xlsb
