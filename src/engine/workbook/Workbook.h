#pragma once

#include "CellValue.h"
#include "Regional.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

namespace garvina {

namespace sheet {
class SheetData;
class SheetRow;
struct FirstSheet;
} // namespace sheet

// The first worksheet of a workbook, read whole into memory; reading a cell is cheap.
class Worksheet {
public:
    Worksheet();
    explicit Worksheet(std::shared_ptr<const sheet::SheetData> data);
    // Rows and columns count from 1, as the spreadsheet counts them. Beyond the used range: empty.
    CellValue value(int row, int column) const;
    QString name() const;
    // The used range: the last row and column with a cell record, formatted blanks included;
    // 0 for a sheet without cells.
    int lastRow() const;
    int lastColumn() const;
    // The cells of one row.
    sheet::SheetRow row(int number) const;
    // Every non-empty cell, in row then column order.
    void forEachCell(const std::function<void(int row, int column, const CellValue&)>& visit) const;

private:
    friend class Workbook;
    std::shared_ptr<const sheet::SheetData> data_;
};

class Workbook {
public:
    Workbook() = default; // no sheet, no names
    // Reads the workbook at path, whatever its name says, by what it holds: in any format that
    // workbook/Formats.cpp lists, and encrypted Office Open XML packages; the fields of a text
    // file typed by the regional settings. The file is mapped, not read into memory, and a
    // file no workbook could be is refused before it is read. Throws WorkbookError, naming the
    // file, when the file is missing, not a workbook, too large, damaged, has no worksheet or
    // more than memory holds; WorkbookPasswordError where the password (empty: none given)
    // does not open it; WorkbookReadStopped within a fraction of a second of stop being set (a
    // signal, the window's "&Kapat"), however long the read.
    static Workbook open(const QString& path, const QString& password = {},
                         const Regional& regional = Regional::system(),
                         const std::atomic_bool* stop = nullptr);
    // Reads a workbook held in memory; fileName is the name its errors give.
    static Workbook fromBytes(QByteArrayView bytes, const QString& fileName,
                              const QString& password = {},
                              const Regional& regional = Regional::system(),
                              const std::atomic_bool* stop = nullptr);

    // The first sheet in the workbook's sheet order, whatever sheet the file marks active.
    const Worksheet& firstWorksheet() const { return first_; }
    QStringList sheetNames() const { return sheetNames_; }

private:
    explicit Workbook(sheet::FirstSheet read);
    Worksheet first_;
    QStringList sheetNames_;
};

} // namespace garvina
