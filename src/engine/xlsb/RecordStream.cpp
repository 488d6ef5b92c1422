/*
 * Cuts the bytes of a part, which arrive in pieces of arbitrary length, into whole records. next()
 * asks ensure() for bytes before each read, so window_ holds a record's body in one stretch:
 * straight from the source's piece where it fits, from buffer_ where it spans pieces.
 */
#include "RecordStream.h"

#include "sheet/ReadFailure.h"

namespace garvina::xlsb {

RecordStream::RecordStream(container::ByteSource& source, QString partName)
    : source_(source), partName_(std::move(partName)) {}

bool RecordStream::ensure(qsizetype count) {
    while (remaining() == 0) {
        const QByteArrayView piece = source_.next();
        if (piece.isEmpty())
            return count == 0;
        window_ = piece;
        position_ = 0;
    }
    if (remaining() >= count)
        return true;
    // the rest of this piece is copied before the source gives the next one
    QByteArray joined = window_.sliced(position_).toByteArray();
    bool complete = true;
    while (joined.size() < count) {
        const QByteArrayView piece = source_.next();
        if (piece.isEmpty()) {
            complete = false;
            break;
        }
        joined.append(piece);
    }
    // Joined apart from buffer_, since window_ may still point into buffer_ while its rest is
    // copied.
    buffer_ = std::move(joined);
    window_ = buffer_;
    position_ = 0;
    return complete;
}

bool RecordStream::varint(int maxBytes, quint32& value) {
    value = 0;
    for (int i = 0; i < maxBytes; ++i) {
        if (!ensure(1))
            return false;
        const uchar byte = uchar(window_[position_++]);
        // Low bits come first: 0x9C 0x01 gives 0x1C + (1 << 7) = 156.
        value |= quint32(byte & 0x7F) << (7 * i);
        if (!(byte & 0x80))
            return true;
    }
    return false; // a continuation bit on the last byte
}

void RecordStream::cutOff() const {
    sheet::throwDamaged(
        QStringLiteral("içindeki '%1' okunamıyor: bir kaydı yarıda kesilmiş").arg(partName_));
}

bool RecordStream::next(Record& record) {
    stop_.step();
    // Only here, between two records, is the end of the source an ordinary end.
    if (!ensure(1))
        return false;
    quint32 size = 0;
    if (!varint(2, record.type) || !varint(4, size) || !ensure(qsizetype(size)))
        cutOff();
    record.body = window_.sliced(position_, qsizetype(size));
    position_ += qsizetype(size);
    return true;
}

} // namespace garvina::xlsb
