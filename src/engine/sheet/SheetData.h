#pragma once

#include "CellValue.h"
#include "SheetRow.h"
#include "TextPool.h"

#include <QList>
#include <QString>

#include <functional>
#include <vector>

namespace garvina::sheet {

class SheetBuilder;

// The cells of one worksheet, held compactly and sorted by row, then column.
class SheetData {
public:
    QString name() const { return name_; }
    int lastRow() const { return lastRow_; }
    int lastColumn() const { return lastColumn_; }
    // Rows and columns count from 1.
    CellValue value(int row, int column) const;
    void forEachCell(const std::function<void(int, int, const CellValue&)>& visit) const;
    // The cells of one row, as a sink hands them on; readRow fills a row the caller keeps,
    // using its room again.
    SheetRow row(int number) const;
    void readRow(int number, SheetRow& row) const;

    // A date as a Julian day number with the time of day as its fraction, which holds any
    // date of the years 1 to 9999 (a serial holds none before 1900).
    static double dayNumberOf(QDate date, QTime time);
    static CellValue dateOfDayNumber(double dayNumber);

private:
    friend class SheetBuilder;

    struct Cell {
        quint32 key; // row << 8 | column, both from 0
        quint16 xf;
        CellValue::Kind kind : 8;
        // boolean or error code; of a number, whether payload is its RK value; of a date,
        // DayNumber where numbers_ holds its day number, not a serial
        quint8 code;
        // a text's number in texts_; a number's (or a date's serial's) RK value, as most
        // numbers come, or else its place in numbers_
        quint32 payload;
    };
    static_assert(sizeof(Cell) == 12, "a sheet of 65,535 rows holds millions of cells");
    static quint32 keyOf(int row, int column) { return quint32(row) << 8 | quint32(column); }
    static constexpr quint8 DayNumber = 2; // a date's code: numbers_ holds its day number
    double numberOf(const Cell& cell) const;
    CellValue valueOf(const Cell& cell) const;

    QString name_;
    int lastRow_ = 0;
    int lastColumn_ = 0;
    bool dates1904_ = false;
    std::vector<Cell> cells_;
    std::vector<double> numbers_;   // those no RK value holds
    std::vector<quint32> rowStart_; // index in cells_ of each row's first cell, and the end
    TextPool texts_;
};

} // namespace garvina::sheet
