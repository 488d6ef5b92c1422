#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtEndian>

#include <span>
#include <vector>

namespace garvina::xls {

// Reads little-endian values from a record's bytes and never past their end: a read that
// would go beyond throws a sheet::ReadFailure (damaged). A record continued by CONTINUE records is
// read as its fragments, one after the other.
class ByteReader {
public:
    explicit ByteReader(QByteArrayView bytes) : fragment_(bytes) {}
    explicit ByteReader(std::span<const QByteArrayView> fragments);

    bool atEnd() const;
    qsizetype remainingInFragment() const { return fragment_.size() - pos_; }

    quint8 u8() { return read<quint8>(); }
    quint16 u16() { return read<quint16>(); }
    quint32 u32() { return read<quint32>(); }
    double f64();
    void skip(qint64 count);
    // count bytes, all within the current fragment
    QByteArrayView bytes(qsizetype count);
    // count characters of a BIFF8 string, two bytes each or compressed to one; where the
    // characters go on in the next fragment, it begins with an option byte of its own. A
    // half of a UTF-16 pair without its other half becomes U+FFFD.
    QString characters(qsizetype count, bool twoBytes);
    // The same, appended to out.
    void characters(qsizetype count, bool twoBytes, std::vector<char16_t>& out);

private:
    template <typename T>
    T read() {
        if (remainingInFragment() >= qsizetype(sizeof(T))) {
            const T value = qFromLittleEndian<T>(fragment_.data() + pos_);
            pos_ += sizeof(T);
            return value;
        }
        uchar bytes[sizeof(T)];
        gather(bytes, sizeof(T));
        return qFromLittleEndian<T>(bytes);
    }
    void gather(uchar* out, qsizetype count);
    bool nextFragment();
    void readCharacters(char16_t* out, qsizetype count, bool twoBytes);
    void copyCharacters(char16_t* out, qsizetype count, bool twoBytes);

    QByteArrayView fragment_;
    qsizetype pos_ = 0;
    std::span<const QByteArrayView> rest_; // the fragments after this one
};

} // namespace garvina::xls
