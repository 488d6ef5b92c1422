#pragma once

namespace garvina {

class Regional;
class Worksheet;

// The row at which the data rows end: the first row from row 2 on whose key text is empty.
// A key cell that cannot be read leaves the key text as it was, so an error value in row 2
// ends the data, while one further down counts as a data row.
int countingPassEndRow(const Worksheet& sheet, int keyColumn, int keyWidth,
                       const Regional& regional);

} // namespace garvina
