/*
 * Walks the records of a workbook, styles or shared strings part and gathers the few facts wanted
 * from each. The three readers share forEachRecord, which opens the part and hands each record to
 * a callback; the callback picks records by type and leaves the others unread. Fields are told
 * apart only by their place, so a callback must read or skip them in stored order.
 */
#include "BinaryParts.h"

#include "RecordFields.h"
#include "RecordTypes.h"
#include "sheet/NumberFormats.h"
#include "sheet/SharedStringTable.h"

namespace garvina::xlsb {

namespace {

using container::ZipArchive;

// Calls read(record, fields) for each record of the part.
template <class Read>
void forEachRecord(const ZipArchive& zip, const QString& path, Read read,
                   ZipArchive::Inflate inflate = ZipArchive::Inflate::Here) {
    const auto source = zip.open(path, inflate);
    // The stream is built on source, which therefore has to stay alive for the whole loop.
    RecordStream stream(*source, path);
    Record record{};
    while (stream.next(record)) {
        RecordFields fields(record, stream);
        read(record, fields);
    }
}

} // namespace

package::WorkbookPart readWorkbookPart(const ZipArchive& zip, const QString& path) {
    package::WorkbookPart part;
    forEachRecord(zip, path, [&](const Record& record, RecordFields& fields) {
        if (record.type == BrtWbProp) {
            part.dates1904 = fields.u32() & 0x1;
        } else if (record.type == BrtBundleSh) {
            fields.skip(8); // its state (hidden or not) and tab number
            // The id is stored before the name but comes second in SheetEntry, so it is read into
            // a variable first.
            const QString relationshipId = fields.nullableWideString();
            part.sheets.append(package::SheetEntry{fields.wideString(), relationshipId});
        }
    });
    return part;
}

std::vector<bool> readDateStyles(const ZipArchive& zip, const QString& path) {
    if (path.isEmpty())
        return {};
    sheet::FormatTable formats{{}};
    sheet::FormatCount count(path);
    bool inCellFormats = false;
    forEachRecord(zip, path, [&](const Record& record, RecordFields& fields) {
        // Formats outside the cell formats count too, although they are not added below.
        if (record.type == BrtFmt || record.type == BrtXF)
            count.add();
        switch (record.type) {
        case BrtFmt: {
            const int index = fields.u16();
            // Read in a statement of its own: the order in which a call's arguments are evaluated
            // is not fixed, and the index must be read before the text.
            formats.addFormat(index, fields.wideString());
            break;
        }
        case BrtBeginCellXFs: inCellFormats = true; break;
        case BrtEndCellXFs: inCellFormats = false; break;
        case BrtXF:
            // An XF outside the cell formats must not be added, or it would shift the indexes of
            // those that follow in the result.
            if (inCellFormats) {
                fields.u16(); // the cell style it is based on
                formats.addXf(fields.u16());
            }
            break;
        default: break;
        }
    });
    return formats.dateXfs();
}

sheet::TextPool readSharedStrings(const ZipArchive& zip, const QString& path) {
    sheet::SharedStringTable strings(path);
    forEachRecord(
        zip, path,
        [&](const Record& record, RecordFields& fields) {
            if (record.type == BrtSSTItem) {
                strings.add(fields.richString());
            } else if (record.type == BrtBeginSst && fields.remaining() >= 8) {
                // The two counts take 8 bytes; a shorter record is passed over, and the strings
                // are then read without an expected count.
                fields.skip(4); // the count of cells that refer to the table
                strings.expect(fields.u32());
            }
        },
        ZipArchive::Inflate::AheadOnThread);
    return strings.take();
}

} // namespace garvina::xlsb
