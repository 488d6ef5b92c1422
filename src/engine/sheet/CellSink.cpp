#include "CellSink.h"

#include "CellTextBuffer.h"
#include "FileRefusal.h"
#include "ReadStop.h"

namespace garvina::sheet {

namespace {
// The cell store resolves dates by cell format: one format for numbers, one for dates.
constexpr quint16 NumberFormat = 0;
constexpr quint16 DateFormat = 1;
} // namespace

CellSink::CellSink(TextPool sharedStrings)
    : sharedCount_(sharedStrings.size()), builder_(std::move(sharedStrings), 0) {}

bool CellSink::take(int row, int column) {
    if (!stored(row, column))
        return false;
    stop_.step();
    if (++cells_ > MaxCells)
        throw FileRefusal{QStringLiteral("okunamadı: ilk sayfasında %1 milyondan fazla dolu hücre "
                                         "var; bu kadarı belleğe sığmaz")
                              .arg(MaxCells >> 20)};
    return true;
}

void CellSink::number(int row, int column, double value, bool shownAsDate) {
    if (take(row, column))
        builder_.addNumber(row - 1, column - 1, shownAsDate ? DateFormat : NumberFormat, value);
}

void CellSink::text(int row, int column, const QString& text) {
    if (take(row, column))
        builder_.addText(row - 1, column - 1, fitToCell(text));
}

quint32 CellSink::keepText(const QString& text) { return builder_.keep(fitToCell(text)); }

void CellSink::keptText(int row, int column, quint32 kept) {
    if (take(row, column))
        builder_.addKeptText(row - 1, column - 1, kept);
}

void CellSink::date(int row, int column, QDate date, QTime time) {
    if (take(row, column))
        builder_.addDate(row - 1, column - 1, date, time);
}

void CellSink::sharedText(int row, int column, quint32 index) {
    if (take(row, column))
        builder_.addSharedText(row - 1, column - 1, index);
}

void CellSink::boolean(int row, int column, bool value) {
    if (take(row, column))
        builder_.addBoolean(row - 1, column - 1, value);
}

void CellSink::error(int row, int column, quint8 code) {
    if (take(row, column))
        builder_.addError(row - 1, column - 1, code);
}

void CellSink::blank(int row, int column) {
    if (stored(row, column))
        builder_.addBlank(row - 1, column - 1);
}

void CellSink::noResult(int row, int column) {
    if (take(row, column))
        builder_.addNoResult(row - 1, column - 1);
}

std::shared_ptr<const SheetData> CellSink::finish(QString name, bool dates1904) {
    return builder_.finish(std::move(name), {false, true}, dates1904);
}

} // namespace garvina::sheet
