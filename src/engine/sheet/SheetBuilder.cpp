/*
 * Collects cells in the order they arrive and turns them into a SheetData that can be searched.
 * The add methods pack each value into a small cell, with texts and most doubles kept in side
 * stores that the cell points into, and pass it through add, which checks the grid and widens the
 * used range. finish closes a pending text, sorts, drops overwritten cells, marks dates, indexes
 * the rows and moves the data out, so it is the last call on a builder.
 */
#include "SheetBuilder.h"

#include "DateSerial.h"
#include "ReadFailure.h"
#include "ReadStop.h"
#include "RkNumber.h"

#include <algorithm>
#include <cmath>

namespace garvina::sheet {

namespace {
constexpr int MaxColumns = 256; // BIFF addresses columns A to IV
}

SheetBuilder::SheetBuilder(TextPool sharedStrings, size_t expectedCells)
    : sharedCount_(sharedStrings.size()) {
    // The shared strings fill the pool first, so a shared index serves directly as a cell's
    // payload. Their count was taken above, before this move empties the parameter.
    data_.texts_ = std::move(sharedStrings);
    data_.cells_.reserve(expectedCells); // untouched room costs no memory
}

// False means the cell lies outside the grid and nothing was stored; an empty cell gives true,
// though it only widens the used range. Callers that keep a number or a position beside the cell
// depend on this answer.
bool SheetBuilder::add(int row, int column, Cell cell) {
    abandonPendingText();
    if (row < 0 || column < 0 || column >= MaxColumns)
        return false; // outside the grid: no cell the spreadsheet could show
    data_.lastRow_ = std::max(data_.lastRow_, row + 1);
    data_.lastColumn_ = std::max(data_.lastColumn_, column + 1);
    if (cell.kind == CellValue::Kind::Empty)
        return true;
    cell.key = SheetData::keyOf(row, column);
    data_.cells_.push_back(cell);
    return true;
}

// The spreadsheet shows a number that is none (NaN, infinity) as #NUM!.
void SheetBuilder::addNumber(int row, int column, quint16 xf, double number) {
    if (!std::isfinite(number)) {
        addError(row, column, CellValue::ErrorNum);
        return;
    }
    // The payload is the place the number is about to take in numbers_. It is pushed only once the
    // cell is accepted, so a refused cell leaves no stray number.
    if (add(row, column, Cell{0, xf, CellValue::Kind::Number, 0, quint32(data_.numbers_.size())}))
        data_.numbers_.push_back(number);
}

void SheetBuilder::addRk(int row, int column, quint16 xf, quint32 rk) {
    // An RK value may hold the top bits of an infinity or a NaN, so it needs the same test as a
    // plain double.
    if (!std::isfinite(rkNumber(rk)))
        addError(row, column, CellValue::ErrorNum);
    else
        add(row, column, Cell{0, xf, CellValue::Kind::Number, 1, rk});
}

void SheetBuilder::addText(int row, int column, const QString& text) {
    add(row, column, Cell{0, 0, CellValue::Kind::Text, 0, data_.texts_.add(text)});
}

void checkSharedText(quint32 index, quint32 sharedCount) {
    if (index >= sharedCount)
        throwDamaged(QStringLiteral("bir hücre, paylaşılan metin tablosunda olmayan bir metne "
                                    "başvuruyor"));
}

void SheetBuilder::addSharedText(int row, int column, quint32 index) {
    // Compared with the shared count, not the pool's size: the pool also holds the sheet's own
    // texts, and an index reaching one of those would go unnoticed.
    checkSharedText(index, sharedCount_);
    add(row, column, Cell{0, 0, CellValue::Kind::Text, 0, index});
}

void SheetBuilder::addKeptText(int row, int column, quint32 kept) {
    add(row, column, Cell{0, 0, CellValue::Kind::Text, 0, kept});
}

void SheetBuilder::addDate(int row, int column, QDate date, QTime time) {
    addDayNumber(row, column,
                 time == QTime(0, 0) ? CellValue::Kind::Date : CellValue::Kind::DateTime,
                 SheetData::dayNumberOf(date, time));
}

void SheetBuilder::addDayNumber(int row, int column, CellValue::Kind kind, double dayNumber) {
    if (add(row, column, Cell{0, 0, kind, SheetData::DayNumber, quint32(data_.numbers_.size())}))
        data_.numbers_.push_back(dayNumber);
}

void SheetBuilder::addBoolean(int row, int column, bool value) {
    add(row, column, Cell{0, 0, CellValue::Kind::Boolean, quint8(value), 0});
}

void SheetBuilder::addError(int row, int column, quint8 code) {
    add(row, column, Cell{0, 0, CellValue::Kind::Error, code, 0});
}

void SheetBuilder::addBlank(int row, int column) {
    add(row, column, Cell{0, 0, CellValue::Kind::Empty, 0, 0});
}

void SheetBuilder::addPendingText(int row, int column) {
    // add first settles an earlier pending cell, so the new position may be noted only afterwards.
    // Of two pending texts in a row, the first becomes NoResult.
    if (add(row, column, Cell{0, 0, CellValue::Kind::Text, 0, data_.texts_.add(QString())}))
        pendingText_ = data_.cells_.size() - 1;
}

void SheetBuilder::addNoResult(int row, int column) {
    add(row, column, Cell{0, 0, CellValue::Kind::NoResult, 0, 0});
}

// Another cell, or the sheet's end, before the record that gives a pending text leaves the cell
// without its result.
void SheetBuilder::abandonPendingText() {
    if (pendingText_)
        data_.cells_[*pendingText_].kind = CellValue::Kind::NoResult;
    pendingText_.reset();
}

void SheetBuilder::setPendingText(const QString& text) {
    if (pendingText_)
        data_.cells_[*pendingText_].payload = data_.texts_.add(text);
    pendingText_.reset();
}

void SheetBuilder::addRow(const SheetRow& row) {
    // A SheetRow counts rows and columns from 1, the builder from 0.
    const int r = row.number() - 1;
    for (const SheetRow::Cell& cell : row.cells_) {
        const int column = cell.column - 1;
        switch (CellValue::Kind(cell.kind)) {
        case CellValue::Kind::Text: {
            const QStringView text(row.chars_.data() + cell.text.begin,
                                   qsizetype(cell.text.length));
            add(r, column, Cell{0, 0, CellValue::Kind::Text, 0, data_.texts_.add(text)});
            break;
        }
        case CellValue::Kind::Number: addNumber(r, column, 0, cell.number); break;
        case CellValue::Kind::Date:
        case CellValue::Kind::DateTime:
            // A date held as a day number is stored as a date at once. A serial goes in as a
            // number with XF 1 and becomes a date again only if the flags given to finish mark
            // index 1.
            if (cell.code == SheetRow::DayNumber)
                addDayNumber(r, column, CellValue::Kind(cell.kind), cell.number);
            else
                addNumber(r, column, 1, cell.number);
            break;
        case CellValue::Kind::Boolean: addBoolean(r, column, cell.code != 0); break;
        case CellValue::Kind::Error: addError(r, column, cell.code); break;
        case CellValue::Kind::NoResult: addNoResult(r, column); break;
        case CellValue::Kind::Empty: break;
        }
    }
}

std::shared_ptr<const SheetData>
SheetBuilder::finish(QString name, const std::vector<bool>& xfIsDate, bool dates1904) {
    // The order matters: the pending position is valid only until the cells are sorted,
    // resolveDates reads dates1904_, and indexRows records positions that dropping duplicates
    // would shift.
    abandonPendingText();
    data_.name_ = std::move(name);
    data_.dates1904_ = dates1904;
    sortAndDeduplicate();
    resolveDates(xfIsDate);
    indexRows();
    return std::make_shared<const SheetData>(std::move(data_));
}

// Sorted in runs that are then merged pass by pass, as one sort would be, so that a stop the
// user asks for meanwhile is heard between them: tens of millions of cells take seconds.
void SheetBuilder::sortByKey() {
    auto& cells = data_.cells_;
    const auto byKey = [](const Cell& a, const Cell& b) { return a.key < b.key; };
    if (std::is_sorted(cells.begin(), cells.end(), byKey))
        return;
    constexpr size_t Run = 1 << 20;
    // Cuts an index off at the end, so that the last run and the last merge may be shorter than
    // the others.
    const auto at = [&](size_t i) { return cells.begin() + qsizetype(std::min(i, cells.size())); };
    for (size_t begin = 0; begin < cells.size(); begin += Run) {
        checkReadStop();
        std::stable_sort(at(begin), at(begin + Run), byKey);
    }
    // With 2,500,000 cells there are three runs. The first pass merges runs one and two and leaves
    // the third alone; the second pass, at twice the width, merges it in. Both the sort and the
    // merge are stable, which keeps records for one cell in their order of arrival.
    for (size_t width = Run; width < cells.size(); width *= 2)
        for (size_t begin = 0; begin + width < cells.size(); begin += 2 * width) {
            checkReadStop();
            std::inplace_merge(at(begin), at(begin + width), at(begin + 2 * width), byKey);
        }
}

void SheetBuilder::sortAndDeduplicate() {
    auto& cells = data_.cells_;
    sortByKey();
    // of two records for one cell the later one counts
    auto out = cells.begin();
    // Equal keys are neighbours after the sort, so comparing with the last cell kept is enough:
    // keys 5, 5, 7 leave the second 5 and the 7.
    for (auto in = cells.begin(); in != cells.end(); ++in) {
        if (out != cells.begin() && (out - 1)->key == in->key)
            *(out - 1) = *in;
        else
            *out++ = *in;
    }
    cells.erase(out, cells.end());
}

void SheetBuilder::resolveDates(const std::vector<bool>& xfIsDate) {
    for (Cell& cell : data_.cells_) {
        if (cell.kind != CellValue::Kind::Number || cell.xf >= xfIsDate.size() ||
            !xfIsDate[cell.xf])
            continue;
        // The kind changes only where the serial gives a date, which SheetData::valueOf relies on
        // when it converts the serial again. Payload and code stay, so the number remains
        // readable; an XF index past the flags leaves a plain number.
        if (const std::optional<CellValue> date =
                dateOfSerial(data_.numberOf(cell), data_.dates1904_))
            cell.kind = date->kind;
    }
}

void SheetBuilder::indexRows() {
    auto& start = data_.rowStart_;
    // One entry more than there are rows, so that row r always ends where r + 1 starts. With one
    // cell each in rows 0 and 2 and a last row of 3, the entries are 0, 1, 1, 2: row 1 is empty.
    start.assign(size_t(data_.lastRow_) + 1, 0);
    size_t i = 0;
    const auto& cells = data_.cells_;
    for (int row = 0; row <= data_.lastRow_; ++row) {
        while (i < cells.size() && int(cells[i].key >> 8) < row)
            ++i;
        start[size_t(row)] = quint32(i);
    }
}

} // namespace garvina::sheet
