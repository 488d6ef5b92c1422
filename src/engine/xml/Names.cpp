/*
 * Reads a name that may have a prefix and splits it at its colon. scanName finds the end and
 * counts colons, and scanQNameFully checks that both halves begin as names must. The parts are
 * views into the window.
 */
#include "Names.h"

#include "CharData.h"
#include "Chars.h"
#include "Malformed.h"

namespace garvina::xml {

namespace {

// The byte after the name at p, or nullptr; its colons counted and the first one kept.
const char* scanName(const char* p, const char* end, const char*& colon, int& colons) {
    const char* q = p;
    for (;;) {
        while (q < end && chars::is(*q, chars::NamePart))
            ++q;
        // A name that reaches the window's end may go on in the next piece, so it is not complete
        // yet.
        if (q == end)
            return nullptr;
        if (*q == ':') {
            if (colons++ == 0)
                colon = q;
            ++q;
            continue;
        }
        if (static_cast<unsigned char>(*q) < 0x80)
            return q;
        char32_t c = 0;
        const int length = chars::decodeUtf8(q, end, c);
        if (length == 0)
            return nullptr;
        if (length < 0)
            malformed("geçersiz UTF-8", q);
        if (!chars::isNamePart(c))
            return q;
        q += length;
    }
}

bool startsName(const char* p, const char* end) {
    if (static_cast<unsigned char>(*p) < 0x80)
        return chars::is(*p, chars::NameStart);
    char32_t c = 0;
    // A cut or broken sequence passes here on purpose: scanName meets the same bytes and asks for
    // more input or reports the bad UTF-8.
    return chars::decodeUtf8(p, end, c) <= 0 || chars::isNameStart(c);
}

} // namespace

const char* scanQNameFully(const char* p, const char* end, QName& name) {
    if (p == end)
        return nullptr;
    if (!startsName(p, end))
        malformed("geçersiz bir ad", p);
    const char* colon = nullptr;
    int colons = 0;
    const char* after = scanName(p, end, colon, colons);
    if (!after)
        return nullptr;
    name.whole = {p, size_t(after - p)};
    if (colons == 0) {
        name.prefix = {};
        name.local = name.whole;
        return after;
    }
    // This refuses "a:b:c", "a:" and "a:1"; a leading colon has already failed startsName above.
    if (colons > 1 || colon + 1 == after || !startsName(colon + 1, after))
        malformed("geçersiz bir ad", p, std::string(name.whole));
    name.prefix = {p, size_t(colon - p)};
    name.local = {colon + 1, size_t(after - colon - 1)};
    return after;
}

} // namespace garvina::xml
