#pragma once

#include "xls/Workbook.h"

#include <QByteArrayView>

namespace garvina {

namespace xls {
class RecordReader;
struct WorkbookGlobals;
} // namespace xls

// Reads a workbook stream (BIFF2 to BIFF8) into a Workbook: the workbook-global records,
// then the cells of the first worksheet. Throws xls::ReadFailure.
class WorkbookReader {
public:
    // sheetName names the sheet of a stream that holds only one sheet and no name for it.
    static Workbook read(QByteArrayView stream, const QString& sheetName);

private:
    static Workbook readWorkbook(QByteArrayView stream, xls::RecordReader& records,
                                 xls::WorkbookGlobals& globals);
    static Workbook readSingleSheet(xls::RecordReader& records, xls::WorkbookGlobals& globals,
                                    const QString& sheetName);
};

} // namespace garvina
