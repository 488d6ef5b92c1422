/*
 * Answers lookups in a finished sheet, whose cells are sorted by key and unique. rowStart_ narrows
 * a lookup to one row's cells, and valueOf or readRow then unpacks a cell by its kind and code,
 * fetching texts and doubles from the side stores. SheetBuilder fills all of this beforehand; the
 * methods here only read it.
 */
#include "SheetData.h"

#include "DateSerial.h"
#include "RkNumber.h"

#include <algorithm>
#include <cmath>

namespace garvina::sheet {

CellValue SheetData::value(int row, int column) const {
    if (row < 1 || column < 1 || row > lastRow_ || column > lastColumn_)
        return {};
    const quint32 key = keyOf(row - 1, column - 1);
    const auto begin = cells_.begin() + rowStart_[row - 1];
    const auto end = cells_.begin() + rowStart_[row];
    // With columns 1 to 4 all filled, column 3 is at begin[2] and no search is needed. The length
    // is tested first, since a short row has no such element.
    if (end - begin >= column && begin[column - 1].key == key)
        return valueOf(begin[column - 1]); // a row without gaps before the column
    const auto found =
        std::lower_bound(begin, end, key, [](const Cell& cell, quint32 k) { return cell.key < k; });
    if (found == end || found->key != key)
        return {};
    return valueOf(*found);
}

void SheetData::forEachCell(const std::function<void(int, int, const CellValue&)>& visit) const {
    for (const Cell& cell : cells_)
        visit(int(cell.key >> 8) + 1, int(cell.key & 0xFF) + 1, valueOf(cell));
}

SheetRow SheetData::row(int number) const {
    SheetRow row(number, dates1904_);
    readRow(number, row);
    return row;
}

void SheetData::readRow(int number, SheetRow& row) const {
    // Comes before the range check, so that a number outside the sheet leaves an empty row and not
    // the cells of the row read before.
    row.restart(number, dates1904_);
    if (number < 1 || number > lastRow_)
        return;
    const auto end = cells_.begin() + rowStart_[number];
    for (auto cell = cells_.begin() + rowStart_[number - 1]; cell != end; ++cell) {
        const int column = int(cell->key & 0xFF) + 1;
        switch (cell->kind) {
        case CellValue::Kind::Text: row.addText(column, texts_.view(cell->payload)); break;
        case CellValue::Kind::Number: row.addNumber(column, numberOf(*cell)); break;
        case CellValue::Kind::Date:
        case CellValue::Kind::DateTime:
            if (cell->code == DayNumber) {
                const CellValue date = valueOf(*cell);
                row.addDate(column, date.date, date.time);
            } else {
                row.addDate(column, numberOf(*cell), cell->kind);
            }
            break;
        case CellValue::Kind::Boolean: row.addBoolean(column, cell->code != 0); break;
        case CellValue::Kind::Error: row.addError(column, cell->code); break;
        case CellValue::Kind::NoResult: row.addNoResult(column); break;
        case CellValue::Kind::Empty: break;
        }
    }
}

double SheetData::dayNumberOf(QDate date, QTime time) {
    // Noon on 1 January 2000, Julian day 2451545, gives 2451545.5.
    return double(date.toJulianDay()) + double(time.msecsSinceStartOfDay()) / 86'400'000.0;
}

// To the nearest second, as a serial's date is.
CellValue SheetData::dateOfDayNumber(double dayNumber) {
    // Rounding comes before the split into day and time, so that 23:59:59.6 carries over to
    // midnight of the next day. A day number of 2451545.25 leaves 21,600 seconds, which is 06:00.
    const qint64 seconds = std::llround(dayNumber * 86400);
    const QDate date = QDate::fromJulianDay(seconds / 86400);
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(seconds % 86400) * 1000);
    return time == QTime(0, 0) ? CellValue::fromDate(date) : CellValue::fromDateTime(date, time);
}

double SheetData::numberOf(const Cell& cell) const {
    // Dates resolved from serials keep their number's code, so this serves them as well. A
    // DayNumber cell must be told apart before the call, as its number is no serial.
    return cell.code == 1 ? rkNumber(cell.payload) : numbers_[cell.payload];
}

CellValue SheetData::valueOf(const Cell& cell) const {
    switch (cell.kind) {
    case CellValue::Kind::Text: return CellValue::fromText(texts_.at(cell.payload));
    case CellValue::Kind::Number: return CellValue::fromNumber(numberOf(cell));
    case CellValue::Kind::Date:
    case CellValue::Kind::DateTime:
        if (cell.code == DayNumber)
            return dateOfDayNumber(numbers_[cell.payload]);
        // Dereferenced without a test: only resolveDates gives a cell without the DayNumber code a
        // date kind, and it does so after the same conversion succeeded.
        return *dateOfSerial(numberOf(cell), dates1904_);
    case CellValue::Kind::Boolean: return CellValue::fromBoolean(cell.code != 0);
    case CellValue::Kind::Error: return CellValue::fromError(cell.code);
    case CellValue::Kind::NoResult: return CellValue::noResult();
    case CellValue::Kind::Empty: break;
    }
    return {};
}

} // namespace garvina::sheet
