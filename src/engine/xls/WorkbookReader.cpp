#include "WorkbookReader.h"

#include "CellReader.h"
#include "RecordIds.h"
#include "RecordReader.h"
#include "StreamView.h"
#include "WorkbookGlobals.h"
#include "sheet/ReadFailure.h"
#include "sheet/ReadStop.h"
#include "sheet/SheetBuilder.h"

#include <QtEndian>

#include <algorithm>

namespace garvina::xls {

using sheet::FirstSheet;
using sheet::ReadFailure;
using sheet::SheetBuilder;
using sheet::throwDamaged;
using sheet::throwFailure;

namespace {

// The smallest room a cell takes in a stream (in MULRK), for an upper bound of the cells, and
// the most cells a sheet has room for.
constexpr qint64 SmallestCellBytes = 6;
constexpr qint64 MostCells = qint64(65536) * 256;

// Reads a substream from after its BOF to its EOF, skipping the substreams inside it (charts
// embedded in a sheet). Global records go to globals where readGlobals is set, cells to cells
// where given.
void readSubstream(RecordReader& records, WorkbookGlobals& globals, CellReader* cells,
                   bool readGlobals) {
    int depth = 1;
    Record rec;
    sheet::ReadStopCounter stop;
    while (records.next(rec)) {
        stop.step();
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
bool bofAt(const StreamView& stream, qint64 offset) {
    char header[4];
    if (!stream.copy(offset, header, 4))
        return false;
    const quint16 id = qFromLittleEndian<quint16>(header);
    const quint16 length = qFromLittleEndian<quint16>(header + 2);
    return isBof(id) && offset + 4 + length <= stream.size();
}

// Where the substream number index after the globals begins: the spreadsheet program finds
// a sheet whose BOUNDSHEET record points elsewhere by the order of the substreams. Nothing
// where there are not so many.
std::optional<qint64> substreamAfterGlobals(const StreamView& stream, qint64 globalsEnd,
                                            qsizetype index) {
    qint64 at = globalsEnd;
    int depth = 0;
    char header[4];
    sheet::ReadStopCounter stop;
    while (stream.copy(at, header, 4)) {
        stop.step();
        const quint16 id = qFromLittleEndian<quint16>(header);
        if (isBof(id) && depth++ == 0 && index-- == 0)
            return at;
        if (id == record::Eof && depth > 0)
            --depth;
        at += 4 + qFromLittleEndian<quint16>(header + 2);
    }
    return std::nullopt;
}

bool holdsCells(quint8 sheetType) {
    return sheetType == SheetEntry::Worksheet || sheetType == SheetEntry::MacroSheet;
}

bool holdsCells(const Bof& bof) {
    return bof.type == Bof::Worksheet || bof.type == Bof::MacroSheet;
}

size_t expectedCells(const StreamView& stream, qint64 from) {
    return size_t(std::clamp<qint64>((stream.size() - from) / SmallestCellBytes, 0, MostCells));
}

} // namespace

FirstSheet WorkbookReader::read(const StreamView& stream, const sheet::ReadRequest& request) {
    RecordReader records(stream);
    Record first;
    if (!records.next(first))
        throwDamaged(QStringLiteral("çalışma kitabı akışı boş"));
    const std::optional<Bof> bof = readBof(first);
    if (!bof)
        throwDamaged(QStringLiteral("çalışma kitabı akışı BOF kaydıyla başlamıyor"));
    WorkbookGlobals globals(bof->version, request.password);
    if (bof->type == Bof::Globals && bof->version >= BiffVersion::Biff5)
        return readWorkbook(stream, records, globals);
    if (bof->type == Bof::Globals || bof->type == Bof::Workspace)
        throwFailure(ReadFailure::Reason::Unsupported,
                     QStringLiteral("Excel 4.0 çok sayfalı çalışma kitabı"));
    if (!holdsCells(*bof))
        throwFailure(ReadFailure::Reason::NoSheets);
    return readSingleSheet(records, globals, request.sheetName);
}

FirstSheet WorkbookReader::readWorkbook(const StreamView& stream, RecordReader& records,
                                        WorkbookGlobals& globals) {
    readSubstream(records, globals, nullptr, true);
    const auto first = std::find_if(globals.sheets.cbegin(), globals.sheets.cend(),
                                    [](const SheetEntry& s) { return holdsCells(s.type); });
    if (first == globals.sheets.cend())
        throwFailure(ReadFailure::Reason::NoSheets);

    std::optional<qint64> sheetAt = first->offset;
    if (!bofAt(stream, *sheetAt))
        sheetAt = substreamAfterGlobals(stream, records.offset(), first - globals.sheets.cbegin());
    if (!sheetAt)
        throwDamaged(QStringLiteral("'%1' sayfası gösterdiği yerde değil").arg(first->name));
    RecordReader sheetRecords(stream, *sheetAt);
    sheetRecords.setDecryptor(globals.decryptor.get());
    Record bof;
    sheetRecords.next(bof);
    SheetBuilder builder(std::move(globals.sharedStrings), expectedCells(stream, *sheetAt));
    CellReader cells(globals, builder);
    readSubstream(sheetRecords, globals, &cells, false);
    cells.finish();

    FirstSheet book;
    for (const SheetEntry& sheet : std::as_const(globals.sheets))
        book.sheetNames.append(sheet.name);
    book.cells = builder.finish(first->name, globals.formats.dateXfs(), globals.dates1904);
    return book;
}

FirstSheet WorkbookReader::readSingleSheet(RecordReader& records, WorkbookGlobals& globals,
                                           const QString& sheetName) {
    SheetBuilder builder({}, 0);
    CellReader cells(globals, builder);
    readSubstream(records, globals, &cells, true);
    cells.finish();
    return {builder.finish(sheetName, globals.formats.dateXfs(), globals.dates1904), {sheetName}};
}

} // namespace garvina::xls
