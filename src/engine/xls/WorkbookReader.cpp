#include "WorkbookReader.h"

#include "CellReader.h"
#include "ReadFailure.h"
#include "RecordIds.h"
#include "RecordReader.h"
#include "SheetBuilder.h"
#include "WorkbookGlobals.h"

#include <QtEndian>

#include <algorithm>

namespace garvina {

using namespace xls;

namespace {

// Reads a substream from after its BOF to its EOF, skipping the substreams inside it (charts
// embedded in a sheet). Global records go to globals where readGlobals is set, cells to cells
// where given.
void readSubstream(RecordReader& records, WorkbookGlobals& globals, CellReader* cells,
                   bool readGlobals) {
    int depth = 1;
    Record rec;
    while (records.next(rec)) {
        if (isBof(rec.id)) {
            ++depth;
        } else if (rec.id == record::Eof) {
            if (--depth == 0)
                return;
        } else if (depth == 1) {
            if (!(readGlobals && readGlobalRecord(rec, records, globals)) && cells)
                cells->read(rec, records);
        }
    }
    throwDamaged(QStringLiteral("çalışma kitabı yarıda bitiyor (EOF kaydı yok)"));
}

// Whether a whole BOF record stands at offset.
bool bofAt(QByteArrayView stream, quint64 offset) {
    if (offset + 4 > quint64(stream.size()))
        return false;
    const quint16 id = qFromLittleEndian<quint16>(stream.data() + offset);
    const quint16 length = qFromLittleEndian<quint16>(stream.data() + offset + 2);
    return isBof(id) && offset + 4 + length <= quint64(stream.size());
}

bool holdsCells(quint8 sheetType) {
    return sheetType == SheetEntry::Worksheet || sheetType == SheetEntry::MacroSheet;
}

bool holdsCells(const Bof& bof) {
    return bof.type == Bof::Worksheet || bof.type == Bof::MacroSheet;
}

} // namespace

Workbook WorkbookReader::read(QByteArrayView stream, const QString& sheetName) {
    RecordReader records(stream);
    Record first;
    if (!records.next(first))
        throwDamaged(QStringLiteral("çalışma kitabı akışı boş"));
    const std::optional<Bof> bof = readBof(first);
    if (!bof)
        throwDamaged(QStringLiteral("çalışma kitabı akışı BOF kaydıyla başlamıyor"));
    WorkbookGlobals globals(bof->version);
    if (bof->type == Bof::Globals && bof->version >= BiffVersion::Biff5)
        return readWorkbook(stream, records, globals);
    if (bof->type == Bof::Globals || bof->type == Bof::Workspace)
        throwFailure(ReadFailure::Reason::Unsupported,
                     QStringLiteral("Excel 4.0 çok sayfalı çalışma kitabı"));
    if (!holdsCells(*bof))
        throwFailure(ReadFailure::Reason::NoSheets);
    return readSingleSheet(records, globals, sheetName);
}

Workbook WorkbookReader::readWorkbook(QByteArrayView stream, RecordReader& records,
                                      WorkbookGlobals& globals) {
    readSubstream(records, globals, nullptr, true);
    const auto first = std::find_if(globals.sheets.cbegin(), globals.sheets.cend(),
                                    [](const SheetEntry& s) { return holdsCells(s.type); });
    if (first == globals.sheets.cend())
        throwFailure(ReadFailure::Reason::NoSheets);

    if (!bofAt(stream, first->offset))
        throwDamaged(QStringLiteral("'%1' sayfası gösterdiği yerde değil").arg(first->name));
    RecordReader sheetRecords(stream, first->offset);
    Record bof;
    sheetRecords.next(bof);
    SheetBuilder builder(globals.sharedStrings);
    CellReader cells(globals, builder);
    readSubstream(sheetRecords, globals, &cells, false);

    Workbook book;
    for (const SheetEntry& sheet : std::as_const(globals.sheets))
        book.sheetNames_.append(sheet.name);
    book.first_.data_ = builder.finish(first->name, globals.formats.dateXfs(), globals.dates1904);
    return book;
}

Workbook WorkbookReader::readSingleSheet(RecordReader& records, WorkbookGlobals& globals,
                                         const QString& sheetName) {
    SheetBuilder builder({});
    CellReader cells(globals, builder);
    readSubstream(records, globals, &cells, true);
    Workbook book;
    book.sheetNames_ = QStringList{sheetName};
    book.first_.data_ = builder.finish(sheetName, globals.formats.dateXfs(), globals.dates1904);
    return book;
}

} // namespace garvina
