/*
 * Passes calls on to the sheet data a read left behind, and gives empty answers where there is
 * none. Workbook's two ways in meet in fromBytes; open only adds the file, and readFirstSheet does
 * the reading.
 */
#include "workbook/Workbook.h"

#include "WorkbookFile.h"

#include <QFileInfo>

namespace garvina {

Worksheet::Worksheet() = default;

Worksheet::Worksheet(std::shared_ptr<const sheet::SheetData> data) : data_(std::move(data)) {}

CellValue Worksheet::value(int row, int column) const {
    return data_ ? data_->value(row, column) : CellValue();
}

QString Worksheet::name() const { return data_ ? data_->name() : QString(); }
int Worksheet::lastRow() const { return data_ ? data_->lastRow() : 0; }
int Worksheet::lastColumn() const { return data_ ? data_->lastColumn() : 0; }

// Without a sheet the empty row still bears the number asked for.
sheet::SheetRow Worksheet::row(int number) const {
    return data_ ? data_->row(number) : sheet::SheetRow(number);
}

void Worksheet::forEachCell(const std::function<void(int, int, const CellValue&)>& visit) const {
    if (data_)
        data_->forEachCell(visit);
}

Workbook::Workbook(sheet::FirstSheet read) : sheetNames_(std::move(read.sheetNames)) {
    first_.data_ = std::move(read.cells);
}

Workbook Workbook::fromBytes(QByteArrayView bytes, const QString& fileName, const QString& password,
                             const Regional& regional, const std::atomic_bool* stop) {
    // The base name loses only its last ending: "a.b.csv" gives "a.b".
    return Workbook(readFirstSheet(
        bytes, fileName, {QFileInfo(fileName).completeBaseName(), password, regional}, stop));
}

Workbook Workbook::open(const QString& path, const QString& password, const Regional& regional,
                        const std::atomic_bool* stop) {
    // Must outlive the read, as the bytes passed on are a view of what it holds.
    const WorkbookFile file(path);
    return fromBytes(file.bytes(), file.shownName(), password, regional, stop);
}

} // namespace garvina
