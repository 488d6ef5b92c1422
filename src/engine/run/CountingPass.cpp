#include "run/CountingPass.h"

#include "CellText.h"
#include "Error.h"
#include "sheet/SheetRow.h"
#include "workbook/SheetStream.h"

namespace garvina {

bool CountingPass::isDataRow(const sheet::SheetRow& row) {
    // a text key, the common one, is looked at where it stands: a cut to two or more
    // characters leaves something of any text that is not empty
    if (keyWidth_ < 0 || keyWidth_ >= 2)
        if (const std::optional<QStringView> text = row.textAt(keyColumn_))
            return keyFound_ = !trimsToNothing(*text);
    return isDataKey(row.value(keyColumn_));
}

bool CountingPass::isDataKey(const CellValue& key) {
    try {
        keyFound_ = !cellText(key, keyWidth_, regional_).isEmpty();
    } catch (const Error&) {
        // the key text keeps what it held
    }
    return keyFound_;
}

int countingPassEndRow(SheetStream& sheet, int keyColumn, int keyWidth, const Regional& regional) {
    CountingPass pass(keyColumn, keyWidth, regional);
    int row = 2;
    while (pass.isDataRow(*sheet.row(row)))
        ++row;
    return row;
}

} // namespace garvina
