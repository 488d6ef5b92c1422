/*
 * Decodes and checks the parts of character data that need more than a plain scan: references,
 * non-ASCII characters and line ends. A null or zero result means the input stops inside the item,
 * so the caller needs more bytes; broken input is thrown through malformed().
 */
#include "CharData.h"

#include "Chars.h"
#include "Malformed.h"

#include <string_view>

namespace garvina::xml {

namespace {

// Longer than any reference to a character that exists ("&#x0010FFFF;" with a few zeros).
constexpr long LongestReference = 32;

int digitOf(char c, bool hex) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

char32_t characterReference(std::string_view digits, const char* at) {
    // Only a lower-case 'x' marks hexadecimal; an 'X' is left in the digits and refused by
    // digitOf.
    const bool hex = !digits.empty() && digits[0] == 'x';
    if (hex)
        digits.remove_prefix(1);
    if (digits.empty())
        malformed("geçersiz karakter başvurusu", at);
    char32_t code = 0;
    for (const char c : digits) {
        const int digit = digitOf(c, hex);
        if (digit < 0)
            malformed("geçersiz karakter başvurusu", at);
        code = code * (hex ? 16 : 10) + char32_t(digit);
        // Testing after each digit keeps code from wrapping around however many digits follow. For
        // "x26" it goes 2, then 2 * 16 + 6 = 38, which is '&'.
        if (code > 0x10FFFF)
            malformed("XML'de olmayan bir karaktere başvuru", at);
    }
    if (!chars::isXmlChar(code))
        malformed("XML'de olmayan bir karaktere başvuru", at);
    return code;
}

char predefined(std::string_view name, const char* at) {
    static constexpr std::pair<std::string_view, char> Named[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& [entity, c] : Named)
        if (name == entity)
            return c;
    malformed("tanımsız bir varlığa başvuru", at);
}

} // namespace

const char* decodeReference(const char* p, const char* end, std::string& out) {
    // The search is bounded, so a '&' with no ';' near it is malformed at once rather than a
    // reason to keep asking for input.
    const char* semicolon = p + 1;
    while (semicolon < end && *semicolon != ';' && semicolon - p < LongestReference)
        ++semicolon;
    if (semicolon == end)
        return nullptr;
    if (*semicolon != ';')
        malformed("geçersiz başvuru", p);
    const std::string_view name(p + 1, size_t(semicolon - p - 1));
    if (!name.empty() && name[0] == '#')
        chars::appendUtf8(out, characterReference(name.substr(1), p));
    else
        out += predefined(name, p);
    return semicolon + 1;
}

int checkedChar(const char* p, const char* end) {
    char32_t c = 0;
    const int length = chars::decodeUtf8(p, end, c);
    if (length < 0)
        malformed("geçersiz UTF-8", p);
    if (length > 0 && !chars::isXmlChar(c))
        malformed("XML'de olmayan bir karakter", p);
    return length;
}

void checkChars(const char* p, const char* end) {
    while (p < end) {
        if (chars::is(*p, chars::Literal) || *p == '\r') {
            ++p;
        } else if (static_cast<unsigned char>(*p) < 0x80) {
            malformed("XML'de olmayan bir karakter", p);
        } else {
            const int length = checkedChar(p, end);
            // Here end closes the comment or instruction, not the window, so a sequence cut by it
            // can't be completed by more input.
            if (length == 0)
                malformed("geçersiz UTF-8", p);
            p += length;
        }
    }
}

const char* CharRun::lineEnd(const char* p, const char* end, char as) {
    // A '\r' in the window's last byte can't be judged yet, as its '\n' may open the next piece.
    if (p + 1 == end)
        return nullptr;
    // For "a\r\nb" with '\n' as the replacement, the copy gets "a\n" and the run goes on at 'b'.
    copyUpTo(p) += as;
    const char* after = p[1] == '\n' ? p + 2 : p + 1;
    run_ = after;
    return after;
}

} // namespace garvina::xml
