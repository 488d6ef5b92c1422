/*
 * Takes a sheet's cells one at a time and either stores them in a SheetBuilder or gathers them
 * into one SheetRow, which goes to the receiver when a cell of another row arrives. Whether
 * receiver_ is set decides this for the whole read. Cells other than blanks first pass take, which
 * drops those outside the stored grid and counts the rest. finish must come last: it returns the
 * held sheet, or hands on the final row, which no later cell would push out.
 */
#include "CellSink.h"

#include "CellTextBuffer.h"
#include "DateSerial.h"
#include "FileRefusal.h"
#include "ReadStop.h"

#include <cmath>

namespace garvina::sheet {

namespace {
// The cell store resolves dates by cell format: one format for numbers, one for dates.
constexpr quint16 NumberFormat = 0;
constexpr quint16 DateFormat = 1;
} // namespace

// sharedCount_ is declared before builder_, so the size is read before the pool is moved away.
CellSink::CellSink(TextPool sharedStrings)
    : sharedCount_(sharedStrings.size()), builder_(std::move(sharedStrings), 0) {}

CellSink::CellSink(const ReadRequest& request, bool dates1904, TextPool sharedStrings)
    : sharedCount_(sharedStrings.size()),
      builder_(request.rows ? TextPool() : std::move(sharedStrings), 0), receiver_(request.rows),
      dates1904_(dates1904), row_(0, dates1904) {
    // The builder was given an empty pool in this case, so the strings are still here to move.
    if (receiver_)
        shared_ = std::move(sharedStrings); // NOLINT: moved from only where not handing on
}

bool CellSink::take(int row, int column) {
    if (!stored(row, column))
        return false;
    stop_.step();
    // Counted after the grid check, so dropped cells do not use up the limit. MaxCells is 32 <<
    // 20, so cell 33,554,433 throws, and the shift back gives the 32 in the message.
    if (++cells_ > MaxCells)
        throw FileRefusal{QStringLiteral("okunamadı: ilk sayfasında %1 milyondan fazla dolu hücre "
                                         "var; bu kadarı belleğe sığmaz")
                              .arg(MaxCells >> 20)};
    return true;
}

SheetRow& CellSink::rowOf(int row) {
    // Only the current row is remembered, so the cells of a row must come together: rows 5, 6, 5
    // would hand on row 5 twice, each time in part. Within a row the columns may come unordered,
    // as handOn sorts them.
    if (row != row_.number()) {
        handOn();
        row_.restart(row, dates1904_);
    }
    return row_;
}

void CellSink::handOn() {
    if (row_.isEmpty())
        return;
    row_.sortColumns();
    receiver_->take(row_);
}

// The spreadsheet shows a number that is none (NaN, infinity) as #NUM!, and a date it cannot
// show as the number.
void CellSink::number(int row, int column, double value, bool shownAsDate) {
    if (!take(row, column))
        return;
    if (!receiver_) {
        builder_.addNumber(row - 1, column - 1, shownAsDate ? DateFormat : NumberFormat, value);
        return;
    }
    if (!std::isfinite(value)) {
        rowOf(row).addError(column, CellValue::ErrorNum);
        return;
    }
    const std::optional<CellValue> date =
        shownAsDate ? dateOfSerial(value, dates1904_) : std::nullopt;
    if (date)
        rowOf(row).addDate(column, value, date->kind);
    else
        rowOf(row).addNumber(column, value);
}

void CellSink::text(int row, int column, const QString& text) {
    if (!take(row, column))
        return;
    if (receiver_)
        rowOf(row).addText(column, fitToCell(text));
    else
        builder_.addText(row - 1, column - 1, fitToCell(text));
}

quint32 CellSink::keepText(const QString& text) {
    return receiver_ ? kept_.add(fitToCell(text)) : builder_.keep(fitToCell(text));
}

// When rows are handed on, the numbers keepText gave are void after this. A held sheet still
// refers to its texts, so the builder's stay.
void CellSink::forgetKept() {
    if (receiver_)
        kept_.clear();
}

void CellSink::keptText(int row, int column, quint32 kept) {
    if (!take(row, column))
        return;
    if (receiver_)
        rowOf(row).addText(column, kept_.view(kept));
    else
        builder_.addKeptText(row - 1, column - 1, kept);
}

void CellSink::date(int row, int column, QDate date, QTime time) {
    if (!take(row, column))
        return;
    if (receiver_)
        rowOf(row).addDate(column, date, time);
    else
        builder_.addDate(row - 1, column - 1, date, time);
}

void CellSink::sharedText(int row, int column, quint32 index) {
    if (!take(row, column))
        return;
    if (!receiver_) {
        builder_.addSharedText(row - 1, column - 1, index);
        return;
    }
    // The index has to be checked before it reaches the pool.
    checkSharedText(index, sharedCount_);
    rowOf(row).addText(column, shared_.view(index));
}

void CellSink::boolean(int row, int column, bool value) {
    if (!take(row, column))
        return;
    if (receiver_)
        rowOf(row).addBoolean(column, value);
    else
        builder_.addBoolean(row - 1, column - 1, value);
}

void CellSink::error(int row, int column, quint8 code) {
    if (!take(row, column))
        return;
    if (receiver_)
        rowOf(row).addError(column, code);
    else
        builder_.addError(row - 1, column - 1, code);
}

// Blanks bypass take and so do not count towards MaxCells; a receiver gets nothing for them.
void CellSink::blank(int row, int column) {
    if (stored(row, column) && !receiver_)
        builder_.addBlank(row - 1, column - 1);
}

void CellSink::noResult(int row, int column) {
    if (!take(row, column))
        return;
    if (receiver_)
        rowOf(row).addNoResult(column);
    else
        builder_.addNoResult(row - 1, column - 1);
}

void CellSink::expectRows(qint64 lastRow) {
    // Limited while still 64 bits wide: 5,000,000,000 becomes 1,048,576 before the cast to int.
    if (receiver_ && lastRow >= 1)
        receiver_->expectRows(int(std::min<qint64>(lastRow, MaxRows)));
}

std::shared_ptr<const SheetData> CellSink::finish(QString name, bool dates1904) {
    if (!receiver_)
        return builder_.finish(std::move(name), {false, true}, dates1904);
    // Rows already handed on were dated by the constructor's value, so a different one here would
    // come too late.
    Q_ASSERT(dates1904 == dates1904_);
    handOn();
    return nullptr;
}

} // namespace garvina::sheet
