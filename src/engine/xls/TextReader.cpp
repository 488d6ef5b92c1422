/*
 * Takes counts, option bits and characters from a ByteReader and turns them into a QString or into
 * the next string of a TextPool. The BIFF version picks the layout in read; readShared expects
 * BIFF8 and leaves that check to its caller.
 */
#include "TextReader.h"

#include "ByteReader.h"
#include "sheet/TextPool.h"

namespace garvina::xls {

namespace {

constexpr quint8 HighByte = 0x01;
constexpr quint8 Phonetic = 0x04;
constexpr quint8 RichRuns = 0x08;
constexpr qint64 RunSize = 4;

quint16 readCount(ByteReader& in, TextReader::Length length) {
    return length == TextReader::Length::OneByte ? in.u8() : in.u16();
}

} // namespace

QString TextReader::read(ByteReader& in, Length length) {
    if (version_ != BiffVersion::Biff8)
        return read8Bit(in, length);
    const quint16 count = readCount(in, length);
    if (count == 0 && in.atEnd())
        return {}; // some writers leave out the option byte of an empty string
    return in.characters(count, in.u8() & HighByte);
}

QString TextReader::read8Bit(ByteReader& in, Length length) {
    const quint16 count = readCount(in, length);
    return codePage_.decode(in.bytes(count));
}

void TextReader::readShared(ByteReader& in, sheet::TextPool& pool) {
    const quint16 count = in.u16();
    if (count == 0 && in.atEnd()) {
        pool.finish();
        return;
    }
    // The run count and the phonetic size stand before the characters, in this order; the data
    // they measure comes after them.
    const quint8 options = in.u8();
    const quint16 runs = (options & RichRuns) ? in.u16() : 0;
    const quint32 phonetic = (options & Phonetic) ? in.u32() : 0;
    in.characters(count, options & HighByte, pool.characters());
    pool.finish();
    // 2 runs and 10 phonetic bytes make 2 * 4 + 10 = 18 bytes to pass, which leaves in at the next
    // string.
    in.skip(runs * RunSize + phonetic);
}

} // namespace garvina::xls
