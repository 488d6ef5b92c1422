#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace garvina::xml::chars {

// What a byte is to the scanner; bytes of 0x80 and above are none of these and go the slow
// way (a UTF-8 sequence, decoded and checked).
enum Class : std::uint8_t {
    NameStart = 1,   // an ASCII letter, '_' (':' is kept apart for qualified names)
    NamePart = 2,    // a NameStart, digit, '-', '.'
    Space = 4,       // space, tab, LF, CR
    PlainText = 8,   // text that stands for itself: no '<', '&', ']', CR or control character
    PlainValue = 16, // the same in an attribute value: also no quote, tab or LF
    Literal = 32,    // stands for itself in a CDATA section or a comment: no CR or control
};

extern const std::array<std::uint8_t, 256> Classes;

inline bool is(char c, Class k) { return Classes[static_cast<unsigned char>(c)] & k; }
inline bool isSpace(char c) { return is(c, Space); }

// Of a character's code point, as the XML recommendation counts them.
bool isXmlChar(char32_t c);
bool isNameStart(char32_t c);
bool isNamePart(char32_t c);

// The UTF-8 sequence at p (whose first byte is 0x80 or above): its length, 0 where it runs
// past end, -1 where it is no well-formed sequence.
int decodeUtf8(const char* p, const char* end, char32_t& c);
void appendUtf8(std::string& out, char32_t c);

} // namespace garvina::xml::chars
