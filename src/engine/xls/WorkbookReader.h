#pragma once

#include "workbook/Workbook.h"

namespace garvina {

namespace xls {
class RecordReader;
class StreamView;
struct SheetEntry;
struct WorkbookGlobals;
} // namespace xls

// Reads a workbook stream (BIFF2 to BIFF8) into a Workbook: the workbook-global records,
// then the cells of the first worksheet. Throws xls::ReadFailure.
class WorkbookReader {
public:
    // sheetName names the sheet of a stream that holds only one sheet and no name for it;
    // password opens an encrypted stream (empty: none given).
    static Workbook read(const xls::StreamView& stream, const QString& sheetName,
                         const QString& password);

private:
    static Workbook readWorkbook(const xls::StreamView& stream, xls::RecordReader& records,
                                 xls::WorkbookGlobals& globals);
    static Workbook readSingleSheet(xls::RecordReader& records, xls::WorkbookGlobals& globals,
                                    const QString& sheetName);
};

} // namespace garvina
