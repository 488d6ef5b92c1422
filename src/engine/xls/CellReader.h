#pragma once

#include "RecordReader.h"

#include <QString>

#include <vector>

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
    // The sheet's records are read: where no formula of it held a result, its formulas are
    // formulas without their results.
    void finish();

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
    void readFormula(const Address& at, ByteReader& in, bool biff5Layout);
    void readFormulaResult(const Address& at, QByteArrayView result);

    WorkbookGlobals& globals_;
    sheet::SheetBuilder& sheet_;
    bool biff2_;
    bool biff2Layout_ = false; // the record read now has BIFF2's own layout
    // Formulas that hold what writers computing no formulas put in place of a result, while
    // no formula of the sheet holds another.
    std::vector<Address> placeholders_;
    bool resultsStored_ = false;
};

} // namespace garvina::xls
