#pragma once

#include <QString>

namespace garvina {

class Regional;
class SheetStream;
struct CellValue;
namespace sheet {
class SheetRow;
} // namespace sheet

// The counting pass, row by row from row 2 on: each row's key cell is read into the key text
// as a guarded step, and the data rows end at the first row whose key text is empty. A key
// cell that cannot be read leaves the key text as it was, so an error value in row 2 ends the
// data, while one further down counts as a data row.
class CountingPass {
public:
    CountingPass(int keyColumn, int keyWidth, const Regional& regional)
        : keyColumn_(keyColumn), keyWidth_(keyWidth), regional_(regional) {}
    // Reads the key cell of the next row; false where that row is the end row.
    bool isDataRow(const sheet::SheetRow& row);
    bool isDataKey(const CellValue& key);

private:
    int keyColumn_;
    int keyWidth_;
    const Regional& regional_;
    bool keyFound_ = false; // whether the key text of the last row read is not empty
};

// The end row of a sheet read whole: the row at which the data rows end. By its rows as the
// run takes them: the cell store of a sheet read as rows is still being made.
int countingPassEndRow(SheetStream& sheet, int keyColumn, int keyWidth, const Regional& regional);

} // namespace garvina
