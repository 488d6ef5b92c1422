#pragma once

#include "SheetData.h"

#include <memory>

namespace garvina::sheet {

// Throws ReadFailure (damaged) for a cell's index past the sharedCount shared strings.
void checkSharedText(quint32 index, quint32 sharedCount);

// Gathers a worksheet's cells as the records give them, then sorts them into SheetData.
// Rows and columns count from 0 here, as in the records; a later record for the same cell
// replaces the earlier one.
class SheetBuilder {
public:
    // The workbook's shared strings, which LABELSST records refer to by number; room for
    // about expectedCells cells.
    SheetBuilder(TextPool sharedStrings, size_t expectedCells);

    void addNumber(int row, int column, quint16 xf, double number);
    void addRk(int row, int column, quint16 xf, quint32 rk); // a number as RK holds it
    void addText(int row, int column, const QString& text);
    void addSharedText(int row, int column, quint32 index);
    // A text kept once for cells that repeat it: keep gives its number, addKeptText places it.
    quint32 keep(QStringView text) { return data_.texts_.add(text); }
    void addKeptText(int row, int column, quint32 kept);
    // A date as the file writes it (ISO 8601), whatever its year, not a serial number.
    void addDate(int row, int column, QDate date, QTime time);
    void addBoolean(int row, int column, bool value);
    void addError(int row, int column, quint8 code);
    void addBlank(int row, int column); // counts for the used range only
    // A formula cell whose result the file does not hold.
    void addNoResult(int row, int column);
    // A text cell whose text the next record gives; until then it is the empty text. Where
    // another cell or the end comes first, it is a formula without its result.
    void addPendingText(int row, int column);
    void setPendingText(const QString& text);
    // The cells of a row as a sink hands them on, dates shown by format 1.
    void addRow(const SheetRow& row);

    // xfIsDate: per XF index, whether its number format shows a date or time.
    std::shared_ptr<const SheetData> finish(QString name, const std::vector<bool>& xfIsDate,
                                            bool dates1904);

private:
    using Cell = SheetData::Cell;
    bool add(int row, int column, Cell cell);
    void addDayNumber(int row, int column, CellValue::Kind kind, double dayNumber);
    void abandonPendingText();
    void sortByKey();
    void sortAndDeduplicate();
    void resolveDates(const std::vector<bool>& xfIsDate);
    void indexRows();

    SheetData data_;
    quint32 sharedCount_;
    std::optional<size_t> pendingText_; // the cell, in cells_
};

} // namespace garvina::sheet
