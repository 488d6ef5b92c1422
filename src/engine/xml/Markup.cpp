/*
 * Handles markup that is not an element: comments, the opening of CDATA sections, instructions and
 * the XML declaration. Each method returns the byte after what it read, nullptr when the window is
 * too short to decide, or throws. The declaration can switch the decoding and so rewrite the
 * window, after which only the returned pointer is good.
 */
#include "CharData.h"
#include "Chars.h"
#include "Declaration.h"
#include "Malformed.h"
#include "Parser.h"

#include <string_view>

namespace garvina::xml {

namespace {

bool startsWith(const char* p, const char* end, std::string_view start) {
    return size_t(end - p) >= start.size() && std::string_view(p, start.size()) == start;
}

// Whether the window may still turn into that start.
bool mayStart(const char* p, const char* end, std::string_view start) {
    return size_t(end - p) < start.size() && start.starts_with(std::string_view(p, end - p));
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    // Setting bit 0x20 folds ASCII letters, so 'U' (0x55) meets 'u' (0x75).
    for (size_t i = 0; i < a.size(); ++i)
        if ((a[i] | 0x20) != (b[i] | 0x20))
            return false;
    return true;
}

} // namespace

// A comment, a CDATA section or a document type declaration at p ("<!").
const char* Parser::bang(const char* p, const char* end) {
    if (startsWith(p, end, "<!--"))
        return comment(p, end);
    if (startsWith(p, end, "<![CDATA[")) {
        if (depth_ == 0)
            malformed("kök öğenin dışında CDATA bölümü", p);
        // Only the opening is consumed and the flag set, so the section need not fit in the window
        // as a whole.
        inCdata_ = true;
        return p + 9;
    }
    if (startsWith(p, end, "<!DOCTYPE"))
        throw DoctypeFound();
    // A window ending in "<!-" or "<![CD" could still become one of the three, so more input is
    // needed before it can be refused.
    if (mayStart(p, end, "<!--") || mayStart(p, end, "<![CDATA[") || mayStart(p, end, "<!DOCTYPE"))
        return nullptr;
    malformed("tanınmayan bir bildirim", p);
}

const char* Parser::comment(const char* p, const char* end) {
    const std::string_view rest(p + 4, size_t(end - p - 4));
    const size_t dashes = rest.find("--");
    // With "--" in the last two bytes, the byte that decides between an end and an error has not
    // arrived yet.
    if (dashes == std::string_view::npos || dashes + 2 == rest.size())
        return nullptr;
    // The first "--" has to be the end, so a comment closed with "--->" is malformed too.
    if (rest[dashes + 2] != '>')
        malformed("bir açıklamada '--' var", p + 4 + dashes);
    checkChars(rest.data(), rest.data() + dashes);
    return rest.data() + dashes + 3;
}

// A processing instruction, or the XML declaration at the very start.
const char* Parser::instruction(const char* p, const char* end) {
    QName target;
    const char* q = scanQName(p + 2, end, target);
    if (!q)
        return nullptr;
    const std::string_view rest(q, size_t(end - q));
    const size_t close = rest.find("?>");
    if (close == std::string_view::npos)
        return nullptr;
    if (!target.prefix.empty())
        malformed("bir işleme talimatının adında ':' var", p);
    // The name may be followed directly by "?>"; anything else needs white space in between.
    if (close > 0 && !chars::isSpace(rest[0]))
        malformed("bir işleme talimatının adı bozuk", p);
    // Only the exact spelling "xml" is a declaration, so this has to come before the test that
    // refuses spellings such as "XML".
    if (target.whole == "xml") {
        if (!atStart_)
            malformed("XML bildirimi belgenin başında değil", p);
        return declaration(q, q + close);
    }
    if (sameIgnoringCase(target.whole, "xml"))
        malformed("ayrılmış bir işleme talimatı adı", p, std::string(target.whole));
    checkChars(q, q + close);
    return q + close + 2;
}

// The encodings a workbook's part may be in; any other is refused, not guessed.
const char* Parser::declaration(const char* p, const char* close) {
    const std::string_view encoding = readDeclaration(p, close).encoding;
    const bool utf16 = sameIgnoringCase(encoding, "UTF-16") ||
                       sameIgnoringCase(encoding, "UTF-16LE") ||
                       sameIgnoringCase(encoding, "UTF-16BE");
    // The declaration is already readable here, so its encoding is checked against how the bytes
    // proved to be coded. UTF-16 input may name no encoding, but not a different one.
    if (input_.fromUtf16() && !utf16 && !encoding.empty())
        malformed("bildirdiği karakter kodlaması kendisininkiyle uyuşmuyor", p,
                  std::string(encoding));
    if (utf16 && !input_.fromUtf16())
        malformed("bildirdiği karakter kodlaması kendisininkiyle uyuşmuyor", p,
                  std::string(encoding));
    const char* after = close + 2;
    // US-ASCII is a subset of UTF-8, so neither needs a decoder; UTF-16 input already has one.
    if (utf16 || encoding.empty() || sameIgnoringCase(encoding, "UTF-8") ||
        sameIgnoringCase(encoding, "US-ASCII"))
        return after;
    if (!sameIgnoringCase(encoding, "ISO-8859-1"))
        malformed("desteklenmeyen bir karakter kodlaması", p, std::string(encoding));
    // The position is kept as an offset because decodeFrom rewrites the buffer and may move it.
    const size_t offset = size_t(after - input_.begin());
    input_.decodeFrom(after, QStringConverter::Latin1);
    return input_.begin() + offset;
}

} // namespace garvina::xml
