/*
 * Decodes 8-bit text by turning a code page number into an encoding name for QStringDecoder. Where
 * that name is not supported, windows-1252 takes its place.
 */
#include "CodePage.h"

#include <algorithm>

namespace garvina::xls {

namespace {

QByteArray encodingName(int number) {
    switch (number) {
    case 367: return "US-ASCII";
    case 932: return "Shift_JIS";
    case 936: return "GBK";
    case 949: return "windows-949";
    case 950: return "Big5";
    case 10000:
    case 32768: return "macintosh";
    }
    if (number == 874 || (number >= 1250 && number <= 1258))
        return "windows-" + QByteArray::number(number);
    // 850 becomes "IBM850"; a name the decoder does not know is dealt with in the constructor.
    if (number >= 437 && number <= 869)
        return "IBM" + QByteArray::number(number);
    return "windows-1252";
}

bool isAscii(QByteArrayView bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

} // namespace

CodePage::CodePage(int number) : decoder_(encodingName(number).constData()) {
    if (!decoder_.isValid())
        decoder_ = QStringDecoder("windows-1252");
}

QString CodePage::decode(QByteArrayView bytes) {
    // ASCII needs no decoder; Latin-1 also serves where no decoder could be made.
    if (isAscii(bytes) || !decoder_.isValid())
        return QString::fromLatin1(bytes);
    // Keeps an unfinished character of the previous text out of this one.
    decoder_.resetState();
    return decoder_.decode(bytes);
}

} // namespace garvina::xls
