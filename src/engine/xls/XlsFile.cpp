#include "xls/XlsFile.h"

#include "CompoundFile.h"
#include "RecordReader.h"
#include "StreamView.h"
#include "WorkbookReader.h"

#include <QtEndian>

namespace garvina::xls {

namespace {

// A bare worksheet of Excel 2.x to 4.0 starts with its BOF record.
bool startsWithBof(QByteArrayView file) {
    if (file.size() < 8)
        return false;
    const quint16 id = qFromLittleEndian<quint16>(file.data());
    const quint16 length = qFromLittleEndian<quint16>(file.data() + 2);
    return isBof(id) && length >= 4 && length <= 20;
}

// A compound document without a workbook stream (a .doc, say) is this reader's to refuse.
bool recognises(QByteArrayView file) { return isCompoundFile(file) || startsWithBof(file); }

sheet::FirstSheet read(QByteArrayView file, const sheet::ReadRequest& request) {
    if (isCompoundFile(file))
        return WorkbookReader::read(workbookStream(file), request);
    return WorkbookReader::read(StreamView(file), request);
}

} // namespace

const sheet::Format format{recognises, read};

} // namespace garvina::xls
