#include "xls/XlsFile.h"

#include "CompoundFile.h"
#include "WorkbookReader.h"

namespace garvina::xls {

Workbook readXlsFile(QByteArrayView file, const QString& sheetName, const QString& password) {
    Q_UNUSED(password);
    if (isCompoundFile(file))
        return WorkbookReader::read(workbookStream(file), sheetName);
    return WorkbookReader::read(file, sheetName);
}

} // namespace garvina::xls
