#pragma once

#include <QString>

#include <optional>
#include <string_view>

namespace garvina::xlsx {

struct CellPosition {
    qint64 row;    // from 1
    qint64 column; // from 1
};

// A cell reference "B12" (letters in either case); nothing where it is none. Positions past
// the grid come back as they are, only held from growing without bound.
std::optional<CellPosition> parseCellReference(std::string_view text);

// The reference of a cell, "B12", as the spreadsheet names it.
QString cellName(qint64 row, qint64 column);

// A row number "12"; nothing where it is none.
std::optional<qint64> parseRowNumber(std::string_view text);

} // namespace garvina::xlsx
