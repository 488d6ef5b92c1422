#pragma once

#include "Chars.h"

#include <string_view>

namespace garvina::xml {

// A name as written: "prefix:local" or "local".
struct QName {
    std::string_view whole;
    std::string_view prefix;
    std::string_view local;
};

// The name at p: the byte after it, nullptr where the input ends first. Malformed where it is
// no name, or has more than one colon or one at either end.
const char* scanQNameFully(const char* p, const char* end, QName& name);

namespace detail {
// The bytes of an ASCII name at p, nullptr where none ends before end. The input's window is
// followed by a NUL, which ends the loop without a look at end for every byte.
inline const char* asciiName(const char* p, const char* end) {
    if (p == end || !chars::is(*p, chars::NameStart))
        return nullptr;
    while (chars::is(*++p, chars::NamePart)) {
    }
    return p < end && *p != ':' && static_cast<unsigned char>(*p) < 0x80 ? p : nullptr;
}
} // namespace detail

// The same, quicker for the ASCII names of nearly every document.
inline const char* scanQName(const char* p, const char* end, QName& name) {
    const char* after = detail::asciiName(p, end);
    if (after) {
        // each from the registers: a copy of the one just stored would wait for the stores
        const std::string_view whole(p, size_t(after - p));
        name.whole = whole;
        name.local = whole;
        name.prefix = {};
        return after;
    }
    const char* colon = p;
    while (chars::is(*colon, chars::NamePart))
        ++colon;
    if (colon == end || *colon != ':' || colon == p || !(after = detail::asciiName(colon + 1, end)))
        return scanQNameFully(p, end, name);
    name.whole = {p, size_t(after - p)};
    name.prefix = {p, size_t(colon - p)};
    name.local = {colon + 1, size_t(after - colon - 1)};
    return chars::is(*p, chars::NameStart) ? after : scanQNameFully(p, end, name);
}

} // namespace garvina::xml
