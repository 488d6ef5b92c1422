#pragma once

#include "Format.h"
#include "ReadStop.h"
#include "SheetBuilder.h"
#include "SheetRow.h"

#include <QString>

#include <memory>

namespace garvina::sheet {

// The cells of a sheet of .xlsx, .xlsb, .ods or a text file on their way into the cell store, which
// gives them to the importers exactly as the .xls reader gives its own, or, where the request
// names a receiver, on to it row by row as they come. Rows and columns count from 1 here, as the
// spreadsheet counts them. Cells beyond the grid of these formats (XFD1048576) are dropped, and so
// are those beyond column IV, which the cell store does not hold (.xls has no more). A text is cut
// to what a cell holds. Throws FileRefusal at more cells than the memory of one run should hold,
// and ReadStopped where the user asked the read to stop.
class CellSink {
public:
    static constexpr int MaxRows = 1048576;
    static constexpr int MaxColumns = 16384;
    static constexpr int StoredColumns = 256;
    static constexpr qint64 MaxCells = qint64(32) << 20; // 512 MB in the cell store

    // Holds the sheet.
    explicit CellSink(TextPool sharedStrings = {});
    // Hands the rows on to request.rows where there is one, else holds them. dates1904: the
    // workbook's date system, which finish is then given again.
    CellSink(const ReadRequest& request, bool dates1904, TextPool sharedStrings = {});
    quint32 sharedStrings() const { return sharedCount_; }

    // Whether a cell there is kept.
    static bool stored(qint64 row, qint64 column) {
        return row >= 1 && row <= MaxRows && column >= 1 && column <= StoredColumns;
    }

    // A number the sheet shows as a date or time (its serial) or as a number.
    void number(int row, int column, double value, bool shownAsDate);
    void text(int row, int column, const QString& text);
    // A text kept once for the many cells that repeat it: keepText gives its number, keptText
    // places it. Repeats cost a cell each, not a text each.
    quint32 keepText(const QString& text);
    void keptText(int row, int column, quint32 kept);
    // The texts kept so far are placed for good: of rows handed on, their room is used again.
    void forgetKept();
    // A date the file writes as a date (ISO 8601), of any year from 1 to 9999.
    void date(int row, int column, QDate date, QTime time);
    // Throws ReadFailure (damaged) for an index past the shared strings.
    void sharedText(int row, int column, quint32 index);
    void boolean(int row, int column, bool value);
    void error(int row, int column, quint8 code);
    // A formatted cell without a value: it counts for the used range only.
    void blank(int row, int column);
    // A formula whose result the file does not hold.
    void noResult(int row, int column);
    // What the sheet says its last row is (a guess for the progress of a run).
    void expectRows(qint64 lastRow);

    // The sheet held; nothing where its rows went to the receiver.
    std::shared_ptr<const SheetData> finish(QString name, bool dates1904);

private:
    bool take(int row, int column);
    // The row the cell is in, the row before handed on where it ends.
    SheetRow& rowOf(int row);
    void handOn();

    quint32 sharedCount_; // before the builder, which takes the shared strings
    SheetBuilder builder_;
    qint64 cells_ = 0;
    ReadStopCounter stop_;
    // handing rows on
    RowReceiver* receiver_ = nullptr;
    bool dates1904_ = false;
    TextPool shared_;
    TextPool kept_; // of rows handed on
    SheetRow row_;
};

} // namespace garvina::sheet
