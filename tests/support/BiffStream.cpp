/*
 * Encodes values as little-endian bytes and appends them as records of id, length and body; each
 * append returns the stream, so calls chain.
 */
#include "BiffStream.h"

#include <QtEndian>

#include <cstring>

namespace garvina::test {

namespace {
template <typename T>
QByteArray littleEndian(T value) {
    QByteArray out(sizeof(T), Qt::Uninitialized);
    qToLittleEndian(value, out.data());
    return out;
}
} // namespace

BiffStream& BiffStream::record(quint16 id, const QByteArray& body) {
    // The length field has 16 bits: a body of 65536 bytes would get length 0.
    return rawRecord(id, quint16(body.size()), body);
}

BiffStream& BiffStream::rawRecord(quint16 id, quint16 length, const QByteArray& body) {
    bytes_ += u16(id) + u16(length) + body;
    return *this;
}

QByteArray u8(quint8 value) { return QByteArray(1, char(value)); }
QByteArray u16(quint16 value) { return littleEndian(value); }
QByteArray u32(quint32 value) { return littleEndian(value); }

QByteArray f64(double value) {
    // The double's bits are copied into an integer of the same size, which littleEndian can then
    // order.
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return littleEndian(bits);
}

QByteArray utf16(const QString& text) {
    QByteArray out;
    for (const QChar c : text)
        out += u16(c.unicode());
    // Code units only: no length before them and no zero after.
    return out;
}

QByteArray biff8Bof(quint16 type) {
    return u16(0x0600) + u16(type) + u16(0x0DBB) + u16(0x07CC) + u32(0) + u32(6);
}

} // namespace garvina::test
