/*
 * Reads one start tag in a single pass into members that the next read overwrites. A value that
 * needs no change stays a view of the window; one that does is built in decoded_, by offset, and
 * finish() makes the views once that string has stopped growing. nullptr means that the window
 * ended before the tag did: the members then hold a partial tag, and the next read starts over
 * from the '<'.
 */
#include "StartTag.h"

#include "CharData.h"
#include "Chars.h"
#include "Malformed.h"

namespace garvina::xml {

namespace {

// As every scan of the window here, it relies on the NUL after the window to stop at its end.
const char* skipSpace(const char* p) {
    while (chars::isSpace(*p))
        ++p;
    return p;
}

// In xmlns="..." the word is the local name, in xmlns:r="..." the prefix. A name such as a:xmlns
// has it as local name behind another prefix and is no declaration.
bool isDeclaration(const QName& name) {
    const auto xmlns = [](std::string_view s) {
        return s.size() == 5 && s[0] == 'x' && s == "xmlns";
    };
    return name.prefix.empty() ? xmlns(name.local) : xmlns(name.prefix);
}

} // namespace

const char* StartTag::read(const char* p, const char* end) {
    count = 0;
    declarations = 0;
    decoded_.clear();
    const char* q = scanQName(p + 1, end, name);
    while (q) {
        const char* spaced = q;
        q = skipSpace(q);
        // The NUL after the window also ends the skipping, so the end has to be ruled out before
        // *q is judged as a character of the tag.
        if (q == end)
            return nullptr;
        if (*q == '>')
            return finish(q + 1, false);
        if (*q == '/') {
            // The '>' of "/>" may come with the next piece, so a '/' in last place is not yet an
            // error.
            if (q + 1 == end)
                return nullptr;
            if (q[1] != '>')
                malformed("bir etiket '/' ile bozulmuş", q);
            return finish(q + 2, true);
        }
        // Checked only after '>' and '/', which need no space before them. In <a b="1"c="2"> the
        // second attribute starts right where the first ended, and the tag is refused.
        if (q == spaced)
            malformed("öznitelikler arasında boşluk yok", q);
        q = readAttribute(q, end);
    }
    return nullptr;
}

const char* StartTag::finish(const char* after, bool emptyElement) {
    empty = emptyElement;
    // Appending a later value can move the characters of decoded_, so no view into it is made
    // before this point. Until now value carried only the right length, with its start in
    // decodedAt.
    for (size_t i = 0; i < count; ++i)
        if (attributes[i].decoded)
            attributes[i].value = std::string_view(decoded_).substr(attributes[i].decodedAt,
                                                                    attributes[i].value.size());
    return after;
}

const char* StartTag::readAttribute(const char* p, const char* end) {
    if (count == attributes.size())
        attributes.emplace_back();
    TagAttribute& a = attributes[count];
    const char* q = scanQName(p, end, a.name);
    if (!q || (q = skipSpace(q)) == end)
        return nullptr;
    if (*q != '=')
        malformed("bir özniteliğin '=' işareti yok", q, std::string(a.name.whole));
    q = skipSpace(q + 1);
    if (q == end)
        return nullptr;
    if (*q != '"' && *q != '\'')
        malformed("bir öznitelik değeri tırnak içinde değil", q, std::string(a.name.whole));
    q = readValue(q + 1, end, *q, a);
    if (!q)
        return nullptr;
    // Counted only once the value is whole. The slot may hold an attribute of an earlier tag, so
    // both ways of reading a value set decoded anew.
    ++count;
    a.declaration = isDeclaration(a.name);
    declarations += a.declaration;
    return q;
}

const char* StartTag::readValue(const char* p, const char* end, char quote, TagAttribute& a) {
    const char* q = p;
    while (chars::is(*q, chars::PlainValue))
        ++q;
    if (q >= end)
        return nullptr;
    // The plain run ended at something other than the closing quote. What was passed so far needs
    // no second look, so the slower reader goes on from q but still gets the value's start.
    if (*q != quote)
        return readDecodedValue(p, q, end, quote, a);
    a.value = {p, size_t(q - p)};
    a.decoded = false;
    return q + 1;
}

// A value with references, white space to normalise or characters beyond ASCII, from q on.
const char* StartTag::readDecodedValue(const char* value, const char* q, const char* end,
                                       char quote, TagAttribute& a) {
    const size_t start = decoded_.size();
    CharRun run(value, decoded_, CharRun::Keep);
    while (q < end && *q != quote) {
        const char c = *q;
        // A quote met here is of the other kind, as the loop ends at the value's own: "it's" keeps
        // its apostrophe.
        if (chars::is(c, chars::PlainValue) || c == '"' || c == '\'') {
            ++q;
        } else if (c == '&') {
            if ((q = decodeReference(q, end, run.copyUpTo(q))))
                run.resumeAt(q);
        } else if (c == '\r') {
            q = run.lineEnd(q, end, ' ');
        } else if (c == '\t' || c == '\n') {
            // Only white space written as itself becomes a space here; a reference such as &#10;
            // takes the branch above.
            run.copyUpTo(q) += ' ';
            run.resumeAt(++q);
        } else if (c == '<') {
            malformed("bir öznitelik değerinde '<' var", q, std::string(a.name.whole));
        } else if (static_cast<unsigned char>(c) < 0x80) {
            malformed("XML'de olmayan bir karakter", q);
        } else {
            // A length of 0 stands for a character cut by the end of the window, so the tag waits
            // for more input.
            const int length = checkedChar(q, end);
            q = length ? q + length : nullptr;
        }
        if (!q)
            return nullptr;
    }
    if (q == end)
        return nullptr;
    // Characters beyond ASCII or the other quote alone change nothing, and the value can then stay
    // a view of the window.
    a.decoded = run.copied();
    if (a.decoded) {
        a.decodedAt = start;
        // The run's text includes the values decoded before this one. With 5 bytes there already,
        // a&amp;b brings it to 8, which gives decodedAt 5 and length 8 - 5 = 3.
        a.value = {value, run.upTo(q).size() - start}; // its length; finish() points it
    } else {
        a.value = {value, size_t(q - value)};
    }
    return q + 1;
}

} // namespace garvina::xml
