#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace garvina::csv {

enum class Encoding { Utf8, Utf16LE, Utf16BE, Windows1254 };

// How a text file's bytes are to be read, and where its text starts (after the byte order mark).
struct TextEncoding {
    Encoding encoding;
    qsizetype textStart;
};

// A byte order mark decides; without one, UTF-8 where the bytes are UTF-8, else Windows-1254
// (the Turkish code page of the spreadsheet program's CSV). Bytes that are UTF-8 for the most
// part are UTF-8 with a fault in it, not Windows-1254: read so, they would go into the database
// as garbled letters.
TextEncoding detectEncoding(QByteArrayView bytes);

// A control character no text holds: any but tab, line feed, carriage return and form feed.
inline bool isControlCharacter(uint c) {
    return c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f';
}

// The first place where a text holds what no text holds: a byte or character invalid in its
// encoding, or a control character.
struct Fault {
    enum Kind { Binary, Invalid } kind;
    qsizetype offset; // in the bytes of an 8-bit text, in the units of a UTF-16 one
    uint value;       // the control character or the invalid byte or unit
};
// Of UTF-8 or Windows-1254 text.
std::optional<Fault> firstFault(QByteArrayView text, Encoding encoding);
// Of UTF-16 text, already in units.
std::optional<Fault> firstFault(QStringView text);

// The name the user knows an encoding by.
QString encodingName(Encoding encoding);

// The text of a field of UTF-8 or Windows-1254 text in which firstFault found nothing.
QString decode(QByteArrayView field, Encoding encoding);

} // namespace garvina::csv
