#pragma once

#include "sheet/Format.h"

namespace garvina::xls {

class RecordReader;
class StreamView;
struct SheetEntry;
struct WorkbookGlobals;

// Reads a workbook stream (BIFF2 to BIFF8): the workbook-global records, then the cells of
// the first worksheet. Throws sheet::ReadFailure.
class WorkbookReader {
public:
    // request.sheetName names the sheet of a stream that holds only one sheet and no name for
    // it; request.password opens an encrypted stream (empty: none given).
    static sheet::FirstSheet read(const StreamView& stream, const sheet::ReadRequest& request);

private:
    static sheet::FirstSheet readWorkbook(const StreamView& stream, RecordReader& records,
                                          WorkbookGlobals& globals);
    static sheet::FirstSheet readSingleSheet(RecordReader& records, WorkbookGlobals& globals,
                                             const QString& sheetName);
};

} // namespace garvina::xls
