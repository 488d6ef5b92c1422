/*
 * Parses the inside of an XML declaration in one forward pass. next() cuts off one name="value"
 * pair and moves the position on, and readDeclaration tries the pair against each name in the
 * fixed order. The encoding returned is a view of the input, so it holds only as long as those
 * bytes stay in place.
 */
#include "Declaration.h"

#include "Chars.h"
#include "Malformed.h"

#include <algorithm>

namespace garvina::xml {

namespace {

constexpr const char* Bad = "XML bildirimi bozuk";

struct Pseudo {
    std::string_view name;
    std::string_view value;
};

// The next name="value" at p, after the white space before it; p is moved past it.
Pseudo next(const char*& p, const char* end) {
    const char* q = p;
    while (q < end && chars::isSpace(*q))
        ++q;
    // Nothing but white space is left; the empty name marks the end, since a real pair has at
    // least one character in its name.
    if (q == end)
        return {};
    // White space is required before each pair, so version="1.0"encoding="UTF-8" is refused.
    if (q == p)
        malformed(Bad, p);
    const char* name = q;
    while (q < end && chars::is(*q, chars::NamePart))
        ++q;
    if (q == name)
        malformed(Bad, name);
    Pseudo pseudo{{name, size_t(q - name)}, {}};
    while (q < end && chars::isSpace(*q))
        ++q;
    if (q == end || *q++ != '=')
        malformed(Bad, name);
    while (q < end && chars::isSpace(*q))
        ++q;
    if (q == end || (*q != '"' && *q != '\''))
        malformed(Bad, name);
    const char* value = q + 1;
    // The value ends at the same kind of quote that opened it; the other kind may stand inside.
    const char* close = std::find(value, end, *q);
    if (close == end)
        malformed(Bad, name);
    pseudo.value = {value, size_t(close - value)};
    p = close + 1;
    return pseudo;
}

bool isVersion(std::string_view v) {
    // The size test is needed because all_of is true for an empty range, which would let "1."
    // through.
    return v.size() > 2 && v.starts_with("1.") &&
           std::all_of(v.begin() + 2, v.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isEncodingName(std::string_view e) {
    const auto letter = [](char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; };
    return !e.empty() && letter(e[0]) && std::all_of(e.begin(), e.end(), [&](char c) {
        return letter(c) || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    });
}

} // namespace

Declaration readDeclaration(const char* p, const char* end) {
    Declaration declaration;
    Pseudo pseudo = next(p, end);
    if (pseudo.name != "version" || !isVersion(pseudo.value))
        malformed(Bad, p);
    pseudo = next(p, end);
    if (pseudo.name == "encoding") {
        if (!isEncodingName(pseudo.value))
            malformed(Bad, p);
        declaration.encoding = pseudo.value;
        pseudo = next(p, end);
    }
    if (pseudo.name == "standalone") {
        if (pseudo.value != "yes" && pseudo.value != "no")
            malformed(Bad, p);
        pseudo = next(p, end);
    }
    // A pair still in hand here is unknown, repeated or out of order, such as an encoding after
    // standalone.
    if (!pseudo.name.empty())
        malformed(Bad, p);
    return declaration;
}

} // namespace garvina::xml
