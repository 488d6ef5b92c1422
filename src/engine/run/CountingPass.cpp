#include "run/CountingPass.h"

#include "CellText.h"
#include "Error.h"
#include "workbook/Workbook.h"

namespace garvina {

int countingPassEndRow(const Worksheet& sheet, int keyColumn, int keyWidth,
                       const Regional& regional) {
    QString keyText;
    int row = 1;
    do {
        ++row;
        try {
            keyText = cellText(sheet, row, keyColumn, keyWidth, regional);
        } catch (const Error&) {
            // the key text keeps what it held
        }
    } while (!keyText.isEmpty());
    return row;
}

} // namespace garvina
