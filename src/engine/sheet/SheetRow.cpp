/*
 * Keeps one row as fixed-size cells, with the characters of its texts together in chars_. The add
 * methods append cells and note whether their columns still rise; sortColumns then restores the
 * order and drops repeated columns. Lookups by column are binary searches, so after cells came out
 * of order sortColumns must run before them. Values are built from the stored form only when asked
 * for, and restart readies the row for the next one.
 */
#include "SheetRow.h"

#include "DateSerial.h"
#include "SheetData.h"

#include <algorithm>

namespace garvina::sheet {

namespace {
constexpr size_t AllocationCost = 16; // what the allocator keeps beside each block
} // namespace

const SheetRow::Cell* SheetRow::cellAt(int column) const {
    const auto found =
        std::lower_bound(cells_.begin(), cells_.end(), column,
                         [](const Cell& cell, int c) { return int(cell.column) < c; });
    // The search stops at the first cell at or past the column: with cells in columns 2 and 5,
    // asking for 3 lands on 5, hence the second test.
    return found == cells_.end() || found->column != column ? nullptr : &*found;
}

CellValue SheetRow::value(int column) const {
    const Cell* cell = cellAt(column);
    return cell ? valueOf(*cell) : CellValue();
}

std::optional<QStringView> SheetRow::textAt(int column) const {
    const Cell* cell = cellAt(column);
    if (!cell || CellValue::Kind(cell->kind) != CellValue::Kind::Text)
        return std::nullopt;
    return QStringView(chars_.data() + cell->text.begin, qsizetype(cell->text.length));
}

void SheetRow::forEachCell(const std::function<void(int, const CellValue&)>& visit) const {
    for (const Cell& cell : cells_)
        visit(cell.column, valueOf(cell));
}

size_t SheetRow::bytes() const {
    // Capacity is counted, not size, because restart keeps the room; the two blocks are the
    // buffers of cells_ and chars_.
    return sizeof(SheetRow) + cells_.capacity() * sizeof(Cell) +
           chars_.capacity() * sizeof(char16_t) + 2 * AllocationCost;
}

CellValue SheetRow::valueOf(const Cell& cell) const {
    switch (CellValue::Kind(cell.kind)) {
    case CellValue::Kind::Text:
        return CellValue::fromText(
            QString::fromUtf16(chars_.data() + cell.text.begin, qsizetype(cell.text.length)));
    case CellValue::Kind::Number: return CellValue::fromNumber(cell.number);
    case CellValue::Kind::Date:
    case CellValue::Kind::DateTime:
        if (cell.code == DayNumber)
            return SheetData::dateOfDayNumber(cell.number);
        // The result is dereferenced unchecked, so a serial given to addDate must be one that
        // dateOfSerial turns into a date.
        return *dateOfSerial(cell.number, dates1904_);
    case CellValue::Kind::Boolean: return CellValue::fromBoolean(cell.code != 0);
    case CellValue::Kind::Error: return CellValue::fromError(cell.code);
    case CellValue::Kind::NoResult: return CellValue::noResult();
    case CellValue::Kind::Empty: break;
    }
    return {};
}

void SheetRow::add(Cell cell) {
    // An equal column also clears the flag, so that sortColumns does not return early and leave a
    // duplicate in place.
    if (!cells_.empty() && cells_.back().column >= cell.column)
        inOrder_ = false;
    cells_.push_back(cell);
}

void SheetRow::addNumber(int column, double number) {
    Cell cell{quint16(column), quint8(CellValue::Kind::Number), 0, {}};
    cell.number = number;
    add(cell);
}

void SheetRow::addDate(int column, double serial, CellValue::Kind kind) {
    Cell cell{quint16(column), quint8(kind), 0, {}};
    cell.number = serial;
    add(cell);
}

void SheetRow::addDate(int column, QDate date, QTime time) {
    const CellValue::Kind kind =
        time == QTime(0, 0) ? CellValue::Kind::Date : CellValue::Kind::DateTime;
    Cell cell{quint16(column), quint8(kind), DayNumber, {}};
    cell.number = SheetData::dayNumberOf(date, time);
    add(cell);
}

void SheetRow::addText(int column, QStringView text) {
    Cell cell{quint16(column), quint8(CellValue::Kind::Text), 0, {}};
    // An offset stays right when chars_ grows and moves, where a pointer would not. It must be
    // taken before the insert: after "ab", the text "xyz" gets begin 2 and length 3.
    cell.text = {quint32(chars_.size()), quint32(text.size())};
    const auto* units = reinterpret_cast<const char16_t*>(text.data());
    chars_.insert(chars_.end(), units, units + text.size());
    add(cell);
}

void SheetRow::addBoolean(int column, bool value) {
    add(Cell{quint16(column), quint8(CellValue::Kind::Boolean), quint8(value), {}});
}

void SheetRow::addError(int column, quint8 code) {
    add(Cell{quint16(column), quint8(CellValue::Kind::Error), code, {}});
}

void SheetRow::addNoResult(int column) {
    add(Cell{quint16(column), quint8(CellValue::Kind::NoResult), 0, {}});
}

// Of two cells for one column the later counts: a stable sort keeps them in their order.
void SheetRow::sortColumns() {
    if (inOrder_)
        return;
    std::stable_sort(cells_.begin(), cells_.end(),
                     [](const Cell& a, const Cell& b) { return a.column < b.column; });
    auto out = cells_.begin();
    for (auto in = cells_.begin(); in != cells_.end(); ++in) {
        // Columns 3, 1, 3 are sorted to 1, 3, 3; the second 3 overwrites the first, leaving two
        // cells.
        if (out != cells_.begin() && (out - 1)->column == in->column)
            *(out - 1) = *in;
        else
            *out++ = *in;
    }
    cells_.erase(out, cells_.end());
    inOrder_ = true;
}

void SheetRow::restart(int number, bool dates1904) {
    number_ = number;
    dates1904_ = dates1904;
    inOrder_ = true;
    cells_.clear();
    chars_.clear();
}

} // namespace garvina::sheet
