#include "CellSink.h"

#include "DateSerial.h"
#include "FileRefusal.h"

#include <cmath>

namespace garvina::sheet {

namespace {
// The cell store resolves dates by cell format: one format for numbers, one for dates.
constexpr quint16 NumberFormat = 0;
constexpr quint16 DateFormat = 1;
} // namespace

namespace {

TextPool poolOf(const QList<QString>& texts) {
    TextPool pool;
    qsizetype characters = 0;
    for (const QString& text : texts)
        characters += text.size();
    pool.reserve(size_t(texts.size()), size_t(characters));
    for (const QString& text : texts)
        pool.add(text);
    return pool;
}

} // namespace

CellSink::CellSink(const QList<QString>& sharedStrings) : builder_(poolOf(sharedStrings), 0) {}

CellSink::CellSink(const ReadRequest& request, bool dates1904, TextPool sharedStrings)
    : builder_(request.rows ? TextPool() : std::move(sharedStrings), 0), receiver_(request.rows),
      dates1904_(dates1904), row_(0, dates1904) {
    if (receiver_)
        shared_ = std::move(sharedStrings); // NOLINT: moved from only where not handing on
}

CellSink::CellSink(const ReadRequest& request, bool dates1904, const QList<QString>& sharedStrings)
    : CellSink(request, dates1904, poolOf(sharedStrings)) {}

bool CellSink::take(int row, int column) {
    if (!stored(row, column))
        return false;
    if (++cells_ > MaxCells)
        throw FileRefusal{QStringLiteral("okunamadı: ilk sayfasında %1 milyondan fazla dolu hücre "
                                         "var; bu kadarı belleğe sığmaz")
                              .arg(MaxCells >> 20)};
    return true;
}

SheetRow& CellSink::rowOf(int row) {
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
        rowOf(row).addText(column, text);
    else
        builder_.addText(row - 1, column - 1, text);
}

void CellSink::sharedText(int row, int column, quint32 index) {
    if (!take(row, column))
        return;
    if (!receiver_) {
        builder_.addSharedText(row - 1, column - 1, index);
        return;
    }
    checkSharedText(index, shared_.size());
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

void CellSink::blank(int row, int column) {
    if (stored(row, column) && !receiver_)
        builder_.addBlank(row - 1, column - 1);
}

void CellSink::expectRows(qint64 lastRow) {
    if (receiver_ && lastRow >= 1)
        receiver_->expectRows(int(std::min<qint64>(lastRow, MaxRows)));
}

std::shared_ptr<const SheetData> CellSink::finish(QString name, bool dates1904) {
    if (!receiver_)
        return builder_.finish(std::move(name), {false, true}, dates1904);
    Q_ASSERT(dates1904 == dates1904_);
    handOn();
    return nullptr;
}

} // namespace garvina::sheet
