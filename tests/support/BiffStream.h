#pragma once

#include <QByteArray>
#include <QString>

namespace garvina::test {

// A BIFF record stream written byte by byte, for what no writer makes: old BIFF versions,
// strings split at chosen places, damaged records. Workbook::fromBytes reads it as it is,
// without a compound document around it.
class BiffStream {
public:
    BiffStream& record(quint16 id, const QByteArray& body);
    // A record whose header claims length bytes, whatever body follows.
    BiffStream& rawRecord(quint16 id, quint16 length, const QByteArray& body);
    const QByteArray& bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

QByteArray u8(quint8 value);
QByteArray u16(quint16 value);
QByteArray u32(quint32 value);
QByteArray f64(double value);
QByteArray utf16(const QString& text);
// The body of a BIFF8 BOF record beginning a substream of the type (0x0005 globals, 0x0010 sheet).
QByteArray biff8Bof(quint16 type);

} // namespace garvina::test
