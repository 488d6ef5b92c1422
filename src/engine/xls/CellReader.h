#pragma once

#include "RecordReader.h"

#include <QString>

namespace garvina::sheet {
class SheetBuilder;
}

namespace garvina::xls {

class ByteReader;
struct WorkbookGlobals;

// Reads the cell records of a worksheet (numbers, RK, texts, booleans and errors, blanks,
// formulas with their cached results) into a SheetBuilder.
class CellReader {
public:
    CellReader(WorkbookGlobals& globals, sheet::SheetBuilder& sheet);

    // False for a record that holds no cell.
    bool read(const Record& record, RecordReader& records);

private:
    struct Address {
        int row;
        int column;
        quint16 xf;
    };
    quint16 commonId(quint16 id) const;
    Address readAddress(ByteReader& in) const;
    QString readText(ByteReader& in);
    bool readCell(quint16 id, const Record& record, RecordReader& records);
    void readFormulaResult(const Address& at, QByteArrayView result);

    WorkbookGlobals& globals_;
    sheet::SheetBuilder& sheet_;
    bool biff2_;
    bool biff2Layout_ = false; // the record read now has BIFF2's own layout
};

} // namespace garvina::xls
