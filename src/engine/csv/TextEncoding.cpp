/*
 * Finds out how a text file's bytes are encoded, looks for the first place that cannot be text,
 * and turns fields into QString. detectEncoding trusts a byte order mark and otherwise counts
 * valid and invalid UTF-8 sequences; firstFault applies the same sequence test, so it can point at
 * the bytes the count put up with. The byte versions of firstFault and decode treat anything but
 * UTF-8 as Windows-1254, so UTF-16 has to be converted first and checked with the QStringView
 * version.
 */
#include "TextEncoding.h"

#include "sheet/ReadStop.h"

#include <array>

namespace garvina::csv {

namespace {

// U+FFFF is a Unicode noncharacter, so it cannot be mistaken for a mapped byte.
constexpr char16_t Undefined = 0xFFFF;

// Windows-1254 from 0x80 to 0x9F; from 0xA0 on it is ISO 8859-9, which differs from Latin-1
// only in the six Turkish letters.
constexpr std::array<char16_t, 32> High1254 = {
    0x20AC,    Undefined, 0x201A, 0x0192, 0x201E, 0x2026,    0x2020,    0x2021,
    0x02C6,    0x2030,    0x0160, 0x2039, 0x0152, Undefined, Undefined, Undefined,
    Undefined, 0x2018,    0x2019, 0x201C, 0x201D, 0x2022,    0x2013,    0x2014,
    0x02DC,    0x2122,    0x0161, 0x203A, 0x0153, Undefined, Undefined, 0x0178};

char16_t fromWindows1254(uchar byte) {
    if (byte < 0x80)
        return byte;
    if (byte < 0xA0)
        return High1254[byte - 0x80];
    switch (byte) {
    case 0xD0: return u'Ğ';
    case 0xDD: return u'İ';
    case 0xDE: return u'Ş';
    case 0xF0: return u'ğ';
    case 0xFD: return u'ı';
    case 0xFE: return u'ş';
    default: return byte;
    }
}

// The length of the valid UTF-8 sequence at text[at] (a byte of 0x80 or more), 0 where none
// starts there.
int utf8SequenceAt(QByteArrayView text, qsizetype at) {
    const uchar lead = uchar(text[at]);
    int length = 0;
    // Only the second byte's range depends on the lead byte; later ones are always 0x80 to 0xBF.
    uchar low = 0x80, high = 0xBF; // the range of the second byte
    // 0xC0 and 0xC1 could only start overlong forms of ASCII, so they are left out. "Ğ" is C4 9E:
    // the lead gives length 2 and 9E is in range.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After 0xE0 a second byte below 0xA0 would be an overlong form of a shorter sequence;
        // 0x90 after 0xF0 has the same reason.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        // F4 8F BF BF is U+10FFFF, the last code point.
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is not valid, and its missing bytes must not be
    // read.
    if (at + length > text.size())
        return 0;
    for (int i = 1; i < length; ++i) {
        const uchar c = uchar(text[at + i]);
        if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF))
            return 0;
    }
    return length;
}

struct Utf8Census {
    qsizetype sequences = 0; // valid ones of two bytes or more
    qsizetype invalid = 0;   // bytes in none
};

Utf8Census utf8Census(QByteArrayView text) {
    Utf8Census census;
    sheet::ReadStopCounter stop;
    for (qsizetype i = 0; i < text.size(); stop.step()) {
        if (uchar(text[i]) < 0x80) {
            ++i;
        } else if (const int length = utf8SequenceAt(text, i)) {
            ++census.sequences;
            i += length;
        } else {
            ++census.invalid;
            // Only one byte is skipped, so a valid sequence right after a stray byte is still
            // counted.
            ++i;
        }
    }
    return census;
}

} // namespace

TextEncoding detectEncoding(QByteArrayView bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return {Encoding::Utf8, 3};
    if (bytes.startsWith("\xFF\xFE"))
        return {Encoding::Utf16LE, 2};
    if (bytes.startsWith("\xFE\xFF"))
        return {Encoding::Utf16BE, 2};
    const Utf8Census census = utf8Census(bytes);
    // Plain ASCII has no invalid bytes and counts as UTF-8. So does a file with 40 sequences and
    // one bad byte, whose damage firstFault then reports; with no sequences and 12 bad bytes, or a
    // tie, it is Windows-1254.
    if (census.invalid == 0 || census.sequences > census.invalid)
        return {Encoding::Utf8, 0};
    return {Encoding::Windows1254, 0};
}

// The fault's position is an offset into the text passed in, so a mark cut off before the call is
// not counted.
std::optional<Fault> firstFault(QByteArrayView text, Encoding encoding) {
    const bool utf8 = encoding == Encoding::Utf8;
    sheet::ReadStopCounter stop;
    for (qsizetype i = 0; i < text.size(); stop.step()) {
        const uchar c = uchar(text[i]);
        if (c < 0x80) {
            if (isControlCharacter(c))
                return Fault{Fault::Binary, i, c};
            ++i;
        } else if (utf8) {
            const int length = utf8SequenceAt(text, i);
            if (length == 0)
                return Fault{Fault::Invalid, i, c};
            i += length;
        } else {
            if (fromWindows1254(c) == Undefined)
                return Fault{Fault::Invalid, i, c};
            ++i;
        }
    }
    return std::nullopt;
}

std::optional<Fault> firstFault(QStringView text) {
    sheet::ReadStopCounter stop;
    for (qsizetype i = 0; i < text.size(); ++i, stop.step()) {
        const QChar c = text[i];
        if (isControlCharacter(c.unicode()))
            return Fault{Fault::Binary, i, c.unicode()};
        // A surrogate pair is one character: this step and the loop's own pass both halves. A half
        // without its partner is a fault.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return Fault{Fault::Invalid, i, c.unicode()};
    }
    return std::nullopt;
}

QString encodingName(Encoding encoding) {
    switch (encoding) {
    case Encoding::Utf8: return QStringLiteral("UTF-8");
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: return QStringLiteral("UTF-16");
    case Encoding::Windows1254: return QStringLiteral("Windows-1254 (Türkçe)");
    }
    return {};
}

QString decode(QByteArrayView field, Encoding encoding) {
    if (encoding == Encoding::Utf8)
        return QString::fromUtf8(field);
    // Each Windows-1254 byte becomes exactly one UTF-16 unit, so the length is known beforehand.
    // An unassigned byte would come out as U+FFFF; firstFault is what reports it.
    QString text(field.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : field)
        *out++ = QChar(fromWindows1254(uchar(c)));
    return text;
}

} // namespace garvina::csv
