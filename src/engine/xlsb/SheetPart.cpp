/*
 * Turns the records of a binary worksheet into calls on the sink, one for each cell the sink
 * stores. Row headers set the row for the cells after them, and a cell gives its column itself or
 * follows the one before. The reader therefore depends on seeing all records in file order.
 */
#include "SheetPart.h"

#include "RecordFields.h"
#include "RecordTypes.h"
#include "sheet/RkNumber.h"

namespace garvina::xlsb {

namespace {

using sheet::CellSink;

class SheetReader {
public:
    SheetReader(const std::vector<bool>& dateStyles, CellSink& sink)
        : dateStyles_(dateStyles), sink_(sink) {}

    // Rows come in order: past the grid's last row no row holds a cell the sheet can show.
    bool pastGrid() const { return row_ > CellSink::MaxRows; }

    void read(const Record& record, RecordFields& fields) {
        if (record.type == BrtRowHdr) {
            // The file counts rows from 0; widening before the addition keeps 0xFFFFFFFF from
            // wrapping round to row 0.
            row_ = qint64(fields.u32()) + 1;
            column_ = 0;
            return;
        }
        const bool shortCell = record.type >= BrtShortBlank && record.type <= BrtShortIsst;
        // Row headers (0) have returned above, so the first test admits types 1 to 0x0B.
        if (!(record.type <= BrtFmlaError || shortCell || record.type == BrtCellRString))
            return;
        // Kept even for a cell that is then dropped, as a short cell after it counts on from here:
        // after column 4 comes 5.
        column_ = shortCell ? column_ + 1 : qint64(fields.u32()) + 1;
        const quint32 style = fields.u32() & 0xFFFFFF; // and 8 bits of phonetic display
        // Must precede the narrowing to int below.
        if (!CellSink::stored(row_, column_))
            return;
        readValue(record.type, fields, int(row_), int(column_), isDate(style));
    }

private:
    // A style past the end of the list counts as no date.
    bool isDate(quint32 style) const { return style < dateStyles_.size() && dateStyles_[style]; }

    void readValue(quint32 type, RecordFields& fields, int row, int column, bool date) {
        switch (type) {
        case BrtCellBlank:
        case BrtShortBlank: sink_.blank(row, column); break;
        case BrtCellRk:
        case BrtShortRk: sink_.number(row, column, sheet::rkNumber(fields.u32()), date); break;
        case BrtCellReal:
        case BrtShortReal:
        case BrtFmlaNum: sink_.number(row, column, fields.f64(), date); break;
        case BrtCellError:
        case BrtShortError:
        case BrtFmlaError: sink_.error(row, column, fields.u8()); break;
        case BrtCellBool:
        case BrtShortBool:
        case BrtFmlaBool: sink_.boolean(row, column, fields.u8() != 0); break;
        case BrtCellSt:
        case BrtShortSt:
        case BrtFmlaString: sink_.text(row, column, fields.wideString()); break;
        case BrtCellIsst:
        case BrtShortIsst: sink_.sharedText(row, column, fields.u32()); break;
        case BrtCellRString: sink_.text(row, column, fields.richString()); break;
        default: break;
        }
    }

    const std::vector<bool>& dateStyles_;
    CellSink& sink_;
    qint64 row_ = 1;    // from 1, as the sink counts
    qint64 column_ = 0; // of the cell read last in the row
};

} // namespace

void readSheetPart(const container::ZipArchive& zip, const QString& path,
                   const std::vector<bool>& dateStyles, CellSink& sink) {
    const auto source = zip.open(path, container::ZipArchive::Inflate::AheadOnThread);
    RecordStream stream(*source, path);
    SheetReader reader(dateStyles, sink);
    Record record{};
    // The grid is tested first, so no further record is read after a row header beyond it.
    while (!reader.pastGrid() && stream.next(record)) {
        RecordFields fields(record, stream);
        reader.read(record, fields);
    }
}

} // namespace garvina::xlsb
