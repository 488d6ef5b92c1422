#include "CharData.h"
#include "Chars.h"
#include "Malformed.h"
#include "Parser.h"

#include <cstring>

namespace garvina::xml {

// Hands out the characters up to the next '<', or up to where the window may cut a reference,
// a character or a line end; where it stopped.
const char* Parser::text(const char* p, const char* end) {
    if (depth_ == 0)
        return spaceOutside(p, end);
    CharRun run(p, text_);
    const char* q = p;
    while (q < end) {
        while (chars::is(*q, chars::PlainText)) // up to the NUL after the window at most
            ++q;
        if (q >= end || *q == '<')
            break;
        const char* next = textSpecial(q, end, run);
        if (!next)
            break;
        q = next;
    }
    if (q != p && skipDepth_ == 0)
        handler_.characters(run.upTo(q));
    return q;
}

const char* Parser::textSpecial(const char* p, const char* end, CharRun& run) {
    switch (*p) {
    case '&': {
        const char* after = decodeReference(p, end, run.copyUpTo(p));
        if (after)
            run.resumeAt(after);
        return after;
    }
    case '\r': return run.lineEnd(p, end, '\n');
    case ']':
        if (end - p < 3)
            return nullptr;
        if (p[1] == ']' && p[2] == '>')
            malformed("metinde ']]>' var", p);
        return p + 1;
    default:
        if (static_cast<unsigned char>(*p) < 0x80)
            malformed("XML'de olmayan bir karakter", p);
        const int length = checkedChar(p, end);
        return length ? p + length : nullptr;
    }
}

// Before and after the root only white space may stand between the markup.
const char* Parser::spaceOutside(const char* p, const char* end) {
    for (; p < end && *p != '<'; ++p)
        if (!chars::isSpace(*p))
            malformed(rootSeen_ ? "kök öğeden sonra metin var" : "kök öğeden önce metin var", p);
    return p;
}

// The characters of a CDATA section as they stand, but for its line ends; where it stopped.
const char* Parser::cdata(const char* p, const char* end) {
    // up to "]]>", or up to a ']' that may begin it
    const char* limit = end;
    bool closed = false;
    for (const char* b = p; (b = static_cast<const char*>(std::memchr(b, ']', size_t(end - b))));
         ++b) {
        closed = end - b >= 3 && b[1] == ']' && b[2] == '>';
        if (closed || end - b < 3) {
            limit = b;
            break;
        }
    }
    CharRun run(p, text_);
    const char* q = p;
    while (q < limit) {
        while (q < limit && chars::is(*q, chars::Literal))
            ++q;
        if (q == limit)
            break;
        const int length = *q == '\r' ? 1 : static_cast<unsigned char>(*q) < 0x80 ? -1 : 0;
        if (length < 0)
            malformed("XML'de olmayan bir karakter", q);
        const char* next = length ? run.lineEnd(q, end, '\n') : q + checkedChar(q, limit);
        if (!next || next == q)
            break;
        q = next;
    }
    if (q != p && skipDepth_ == 0)
        handler_.characters(run.upTo(q));
    if (!closed)
        return q;
    if (q != limit)
        malformed("geçersiz UTF-8", q);
    inCdata_ = false;
    return limit + 3;
}

} // namespace garvina::xml
