#include "run/CountingPass.h"

#include "CellText.h"
#include "Error.h"
#include "sheet/SheetRow.h"
#include "workbook/SheetStream.h"

namespace garvina {

bool CountingPass::isDataRow(const sheet::SheetRow& row) {
    return isDataKey(row.value(keyColumn_));
}

bool CountingPass::isDataKey(const CellValue& key) {
    try {
        keyText_ = cellText(key, keyWidth_, regional_);
    } catch (const Error&) {
        // the key text keeps what it held
    }
    return !keyText_.isEmpty();
}

int countingPassEndRow(SheetStream& sheet, int keyColumn, int keyWidth, const Regional& regional) {
    CountingPass pass(keyColumn, keyWidth, regional);
    int row = 2;
    while (pass.isDataRow(*sheet.row(row)))
        ++row;
    return row;
}

} // namespace garvina
