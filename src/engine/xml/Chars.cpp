/*
 * Sorts characters into the classes XML needs and converts between UTF-8 and code points. ASCII is
 * answered from a table of bit flags; higher code points are decoded by decodeUtf8 and tested
 * against ranges.
 */
#include "Chars.h"

namespace garvina::xml::chars {

namespace {

constexpr std::array<std::uint8_t, 256> classes() {
    // Every entry starts with no class. NUL keeps none, so a loop that runs while a class matches
    // stops at the NUL behind the window.
    std::array<std::uint8_t, 256> t{};
    for (int c = 0x20; c < 0x80; ++c)
        t[c] = PlainText | PlainValue | Literal;
    // ']' is not plain because "]]>" may not appear in text, so the scanner has to stop and look
    // at it.
    for (const char c : {'<', '&', ']'})
        t[static_cast<unsigned char>(c)] &= ~PlainText;
    for (const char c : {'<', '&', '"', '\''})
        t[static_cast<unsigned char>(c)] &= ~PlainValue;
    // These are assignments, so they must come before Space is added below or they would wipe it.
    // PlainValue is left out because XML turns a tab or line feed in an attribute value into a
    // space.
    t['\t'] = t['\n'] = PlainText | Literal;
    for (int c = 'a'; c <= 'z'; ++c)
        t[c] |= NameStart | NamePart;
    for (int c = 'A'; c <= 'Z'; ++c)
        t[c] |= NameStart | NamePart;
    t['_'] |= NameStart | NamePart;
    for (int c = '0'; c <= '9'; ++c)
        t[c] |= NamePart;
    t['-'] |= NamePart;
    t['.'] |= NamePart;
    for (const char c : {' ', '\t', '\n', '\r'})
        t[static_cast<unsigned char>(c)] |= Space;
    return t;
}

bool within(char32_t c, char32_t first, char32_t last) { return c >= first && c <= last; }

} // namespace

const std::array<std::uint8_t, 256> Classes = classes();

bool isXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || within(c, 0x20, 0xD7FF) ||
           within(c, 0xE000, 0xFFFD) || within(c, 0x10000, 0x10FFFF);
}

bool isNameStart(char32_t c) {
    if (c < 0x80)
        return is(char(c), NameStart);
    return within(c, 0xC0, 0xD6) || within(c, 0xD8, 0xF6) || within(c, 0xF8, 0x2FF) ||
           within(c, 0x370, 0x37D) || within(c, 0x37F, 0x1FFF) || within(c, 0x200C, 0x200D) ||
           within(c, 0x2070, 0x218F) || within(c, 0x2C00, 0x2FEF) || within(c, 0x3001, 0xD7FF) ||
           within(c, 0xF900, 0xFDCF) || within(c, 0xFDF0, 0xFFFD) || within(c, 0x10000, 0xEFFFF);
}

bool isNamePart(char32_t c) {
    if (c < 0x80)
        return is(char(c), NamePart);
    return isNameStart(c) || c == 0xB7 || within(c, 0x300, 0x36F) || within(c, 0x203F, 0x2040);
}

int decodeUtf8(const char* p, const char* end, char32_t& c) {
    const auto byte = [&](int i) { return static_cast<unsigned char>(p[i]); };
    const unsigned char lead = byte(0);
    int length = 0;
    char32_t least = 0;
    // The lead bytes 0xC0 and 0xC1 could only start overlong forms, and those above 0xF4 lie past
    // the last code point, so they fall through to -1 with the stray continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        least = 0x10000;
    } else {
        return -1;
    }
    // Bytes are checked in order, so a wrong byte inside the window gives -1 even if the sequence
    // would also run past end.
    for (int i = 1; i < length; ++i) {
        if (p + i >= end)
            return 0;
        if ((byte(i) & 0xC0) != 0x80)
            return -1;
        c = (c << 6) | (byte(i) & 0x3F);
    }
    // The smallest value for each length rules out overlong forms: E0 80 80 decodes to 0, below
    // 0x800. Surrogates are refused too, as ED A0 80 would give 0xD800.
    if (c < least || c > 0x10FFFF || within(c, 0xD800, 0xDFFF))
        return -1;
    return length;
}

// Nothing is checked here, so c must already be a valid character, as characterReference makes
// sure. For example, 0xE9 becomes C3 A9.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace garvina::xml::chars
