// libFuzzer target: any bytes, read as a workbook file of any format (.xls, .xlsx, .xlsb, .ods,
// a text file, an encrypted package), give values or a WorkbookError, never a crash, a hang or
// a read out of bounds.
#include "Error.h"
#include "workbook/Workbook.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Not copied, so that the sanitizer sees any read past the fuzzer's own buffer.
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const garvina::Workbook book =
            garvina::Workbook::fromBytes(bytes, QStringLiteral("fuzz.xls"));
        const garvina::Worksheet& sheet = book.firstWorksheet();
        qsizetype characters = 0;
        sheet.forEachCell([&](int row, int column, const garvina::CellValue& value) {
            characters += value.text.size() + sheet.value(row, column).text.size();
        });
        for (int row = 0; row <= sheet.lastRow() + 1; row += 1 + row / 8)
            sheet.value(row, sheet.lastColumn());
        (void)characters;
    } catch (const garvina::WorkbookError&) {
    }
    return 0;
}
