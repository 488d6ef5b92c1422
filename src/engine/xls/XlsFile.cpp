#include "xls/XlsFile.h"

#include "CompoundFile.h"
#include "StreamView.h"
#include "WorkbookReader.h"

namespace garvina::xls {

Workbook readXlsFile(QByteArrayView file, const QString& sheetName, const QString& password) {
    if (isCompoundFile(file))
        return WorkbookReader::read(workbookStream(file), sheetName, password);
    return WorkbookReader::read(StreamView(file), sheetName, password);
}

} // namespace garvina::xls
