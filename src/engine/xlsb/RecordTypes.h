#pragma once

#include <QtGlobal>

namespace garvina::xlsb {

// The record types read here, by their names in [MS-XLSB].
enum RecordType : quint32 {
    BrtRowHdr = 0x00,
    BrtCellBlank = 0x01,
    BrtCellRk = 0x02,
    BrtCellError = 0x03,
    BrtCellBool = 0x04,
    BrtCellReal = 0x05,
    BrtCellSt = 0x06,
    BrtCellIsst = 0x07,
    BrtFmlaString = 0x08,
    BrtFmlaNum = 0x09,
    BrtFmlaBool = 0x0A,
    BrtFmlaError = 0x0B,
    // the cells that follow the one before them in their row, without a column of their own
    BrtShortBlank = 0x0C,
    BrtShortRk = 0x0D,
    BrtShortError = 0x0E,
    BrtShortBool = 0x0F,
    BrtShortReal = 0x10,
    BrtShortSt = 0x11,
    BrtShortIsst = 0x12,
    BrtSSTItem = 0x13,
    BrtFmt = 0x2C,
    BrtXF = 0x2F,
    BrtCellRString = 0x3E,
    BrtWbProp = 0x99,
    BrtBundleSh = 0x9C,
    BrtBeginSst = 0x9F,
    BrtBeginCellXFs = 0x269,
    BrtEndCellXFs = 0x26A,
};

} // namespace garvina::xlsb
