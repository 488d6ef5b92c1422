#pragma once

#include "container/ByteSource.h"
#include "sheet/ReadStop.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace garvina::xlsb {

// One record of a binary part: its type and its body.
struct Record {
    quint32 type;
    QByteArrayView body; // valid until the next record is read
};

// The records of a part of a binary workbook, read from the stream piece by piece: each a type
// of one or two bytes and a size of one to four, seven bits a byte, then its body.
class RecordStream {
public:
    RecordStream(container::ByteSource& source, QString partName);

    // The next record; false at the end of the part. Throws sheet::ReadFailure (damaged) for a
    // record the part ends inside, and sheet::ReadStopped where the user asked the read to stop:
    // every loop over records hears a stop within a moment.
    bool next(Record& record);
    const QString& partName() const { return partName_; }

private:
    qsizetype remaining() const { return window_.size() - position_; }
    // Whether count bytes from the position on are in the window, reading more where not.
    bool ensure(qsizetype count);
    bool varint(int maxBytes, quint32& value);
    [[noreturn]] void cutOff() const;

    container::ByteSource& source_;
    QString partName_;
    QByteArrayView window_; // the source's piece, or buffer_ where a record spans pieces
    QByteArray buffer_;
    qsizetype position_ = 0;
    sheet::ReadStopCounter stop_;
};

} // namespace garvina::xlsb
