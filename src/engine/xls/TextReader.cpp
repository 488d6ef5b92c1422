#include "TextReader.h"

#include "ByteReader.h"

namespace garvina::xls {

namespace {
constexpr quint8 HighByte = 0x01;
constexpr quint8 Phonetic = 0x04;
constexpr quint8 RichRuns = 0x08;
constexpr qint64 RunSize = 4;
} // namespace

QString TextReader::read(ByteReader& in, Length length) {
    if (version_ == BiffVersion::Biff8)
        return readUnicode(in, length, false);
    const quint16 count = length == Length::OneByte ? in.u8() : in.u16();
    return codePage_.decode(in.bytes(count));
}

QString TextReader::readShared(ByteReader& in) { return readUnicode(in, Length::TwoBytes, true); }

QString TextReader::readUnicode(ByteReader& in, Length length, bool rich) {
    const quint16 count = length == Length::OneByte ? in.u8() : in.u16();
    if (count == 0 && in.atEnd())
        return {}; // some writers leave out the option byte of an empty string
    const quint8 options = in.u8();
    const quint16 runs = rich && (options & RichRuns) ? in.u16() : 0;
    const quint32 phonetic = rich && (options & Phonetic) ? in.u32() : 0;
    QString text = in.characters(count, options & HighByte);
    in.skip(runs * RunSize + phonetic);
    return text;
}

} // namespace garvina::xls
