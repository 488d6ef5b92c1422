#pragma once

#include "CellValue.h"

#include <QStringView>

#include <functional>
#include <optional>
#include <vector>

namespace garvina::sheet {

// The cells of one row of a sheet, held compactly in column order: what a sink hands on of a
// sheet it does not hold. Rows and columns count from 1.
class SheetRow {
public:
    SheetRow() = default;
    explicit SheetRow(int number, bool dates1904 = false)
        : number_(number), dates1904_(dates1904) {}

    int number() const { return number_; }
    bool dates1904() const { return dates1904_; }
    bool isEmpty() const { return cells_.empty(); }
    // Empty where the row has no cell in that column.
    CellValue value(int column) const;
    // The text of a text cell where it stands, valid while the row is; none for any other.
    std::optional<QStringView> textAt(int column) const;
    void forEachCell(const std::function<void(int column, const CellValue&)>& visit) const;
    // What the row takes of memory, roughly.
    size_t bytes() const;

    // Cells come in any order; of two for one column the later counts. A date is its serial,
    // of the kind dateOfSerial gives it.
    void addNumber(int column, double number);
    void addDate(int column, double serial, CellValue::Kind kind);
    // A date the file writes as a date, of any year from 1 to 9999.
    void addDate(int column, QDate date, QTime time);
    void addText(int column, QStringView text);
    void addBoolean(int column, bool value);
    void addError(int column, quint8 code);
    // A formula whose result the file does not hold.
    void addNoResult(int column);

    // Puts the cells in column order, each column once.
    void sortColumns();
    // Empties the row for the one of that number, keeping its room.
    void restart(int number, bool dates1904);

private:
    friend class SheetBuilder;
    struct Cell {
        quint16 column;
        quint8 kind; // CellValue::Kind
        quint8 code; // boolean or error code; of a date, DayNumber where number is its day number
        union {
            double number; // a number, or a date's serial
            struct {
                quint32 begin;
                quint32 length;
            } text; // in chars_
        };
    };
    static_assert(sizeof(Cell) == 16, "a row of the read-ahead holds many");

    static constexpr quint8 DayNumber = 1; // as SheetData::dayNumberOf gives it, not a serial

    void add(Cell cell);
    const Cell* cellAt(int column) const;
    CellValue valueOf(const Cell& cell) const;

    int number_ = 0;
    bool dates1904_ = false;
    bool inOrder_ = true;
    std::vector<Cell> cells_;
    std::vector<char16_t> chars_;
};

// Where a sink hands the rows of a sheet it does not hold, each once its last cell has come,
// in the order the reader gives them. It may throw to end the reading.
class RowReceiver {
public:
    virtual ~RowReceiver() = default;
    // Takes the row's cells, in column order, and leaves row a row to fill anew: an empty one,
    // of its own or the row itself.
    virtual void take(SheetRow& row) = 0;
    // What the sheet itself says its last row is, where it says so: a guess, no promise.
    virtual void expectRows(int lastRow) = 0;
};

} // namespace garvina::sheet
