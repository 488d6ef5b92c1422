/*
 * Turns start and end tags into handler events and keeps the stack of open elements. startTag
 * enters namespace declarations, resolves names, pushes the element and reports it; endTag
 * compares with the top of the stack, and close() takes back what startTag added. names_ holds the
 * names of the open elements end to end, and open_ holds offsets into it. skipDepth_ is the depth
 * of the element whose subtree is being kept from the handler, or 0.
 */
#include "Chars.h"
#include "Malformed.h"
#include "Parser.h"

#include <algorithm>

namespace garvina::xml {

namespace {

// Beyond this many attributes duplicates are found by sorting rather than pair by pair.
constexpr size_t FewAttributes = 16;

} // namespace

const char* Parser::startTag(const char* p, const char* end) {
    const char* after = tag_.read(p, end);
    // The element stack and the scopes are still untouched here, so the same tag can be read again
    // once more input has come.
    if (!after)
        return nullptr;
    if (depth_ == 0 && rootSeen_)
        malformed("belgede birden çok kök öğe var", p, std::string(tag_.name.whole));
    if (depth_ >= MaxDepth)
        throw TooDeep();
    // The mark is taken before this element's own declarations, so that close() releases them as
    // well.
    const size_t mark = scopes_.mark();
    // Declarations come before any name is resolved, because a tag may use a prefix it declares
    // itself, as in <x:a xmlns:x="...">.
    if (tag_.declarations > 0)
        declareNamespaces(p);
    const int uri = elementUri(p);
    resolveAttributes(p);
    // names_.size() is where this name will start, so the push has to precede the append. The
    // third value is where the local part begins: 2 for "x:row", past the prefix and its colon.
    open_.push_back({names_.size(), tag_.name.whole.size(),
                     tag_.name.prefix.size() + (tag_.name.prefix.empty() ? 0 : 1), uri, mark});
    names_.append(tag_.name.whole);
    ++depth_;
    rootSeen_ = true;
    // An element in a namespace the handler does not read starts a skipped subtree. Everything
    // inside is still parsed and checked, but not reported, even where a descendant's namespace is
    // one the handler reads.
    if (skipDepth_ == 0 && !reads(uri))
        skipDepth_ = depth_;
    if (skipDepth_ == 0)
        handler_.startElement(Name{scopes_.uri(uri), tag_.name.local},
                              Attributes(attributes_.data(), int(attributes_.size())));
    // No end tag will follow an empty element, so it is closed at once and the handler gets both
    // events.
    if (tag_.empty)
        close();
    return after;
}

// The name of the element open last is the one an end tag may have, so its bytes are compared
// rather than read as a name.
const char* Parser::endTag(const char* p, const char* end) {
    if (open_.empty())
        malformed("açılmamış bir öğenin bitiş etiketi", p);
    const Open& top = open_.back();
    const std::string_view name = std::string_view(names_).substr(top.nameAt, top.nameLength);
    // q is the byte after the expected name, past "</". It must lie in the window before the name
    // can be compared and the byte behind it looked at.
    const char* q = p + 2 + name.size();
    if (q >= end)
        return nullptr;
    // The byte after the name must not continue it: with "row" open, "</rows>" begins with the
    // same three letters.
    if (std::string_view(p + 2, name.size()) != name || chars::is(*q, chars::NamePart) ||
        *q == ':' || static_cast<unsigned char>(*q) >= 0x80)
        return mismatchedEndTag(p, end);
    while (q < end && chars::isSpace(*q))
        ++q;
    if (q == end)
        return nullptr;
    if (*q != '>')
        malformed("bir bitiş etiketi bozuk", p, std::string(name));
    close();
    return q + 1;
}

// Reads the name only to quote it beside the expected one. It returns only where the window cuts
// the name short; otherwise it throws.
const char* Parser::mismatchedEndTag(const char* p, const char* end) {
    QName name;
    if (!scanQName(p + 2, end, name))
        return nullptr;
    const Open& top = open_.back();
    malformed("etiketler eşleşmiyor", p,
              names_.substr(top.nameAt, top.nameLength) + "' / '" + std::string(name.whole));
}

void Parser::close() {
    const Open top = open_.back();
    // The handler is called while the name and its URI are still held. The element that started a
    // skip is known by its own depth, so this test comes before depth_ goes down; it ends the skip
    // without an end event, having had no start event.
    if (skipDepth_ == 0)
        handler_.endElement(Name{scopes_.uri(top.uri),
                                 std::string_view(names_).substr(top.nameAt + top.localAt,
                                                                 top.nameLength - top.localAt)});
    else if (skipDepth_ == depth_)
        skipDepth_ = 0;
    --depth_;
    scopes_.release(top.scopeMark);
    names_.resize(top.nameAt);
    open_.pop_back();
}

// Remembers the handler's answer for each URI index: -1 is not asked yet, 0 no, 1 yes. The table
// grows to the number of URIs known so far, so uri must be an index below that count.
bool Parser::reads(int uri) {
    if (size_t(uri) >= reads_.size())
        reads_.resize(size_t(scopes_.count()), -1);
    if (reads_[size_t(uri)] < 0)
        reads_[size_t(uri)] = handler_.readsNamespace(scopes_.uri(uri)) ? 1 : 0;
    return reads_[size_t(uri)] > 0;
}

void Parser::declareNamespaces(const char* at) {
    for (size_t i = 0; i < tag_.count; ++i) {
        const TagAttribute& a = tag_.attributes[i];
        if (!a.declaration)
            continue;
        // xmlns="..." declares the default namespace, kept under the empty prefix; xmlns:r="..."
        // declares "r", which is the local part.
        const std::string_view prefix = a.name.prefix.empty() ? std::string_view() : a.name.local;
        for (size_t j = 0; j < i; ++j)
            if (tag_.attributes[j].declaration && tag_.attributes[j].name.whole == a.name.whole)
                malformed("bir öznitelik iki kez var", at, std::string(a.name.whole));
        // The prefix "xml" and its URI may only be bound to each other, so it is an error when
        // just one of the two is present. An empty value is allowed for the default namespace
        // alone, where it takes elements out of any namespace.
        const bool xmlUri = a.value == NamespaceScopes::XmlUri;
        if (prefix == "xmlns" || xmlUri != (prefix == "xml") ||
            a.value == NamespaceScopes::XmlnsUri || (!prefix.empty() && a.value.empty()))
            malformed("bir ad alanı bildirimi geçersiz", at, std::string(a.name.whole));
        scopes_.declare(prefix,
                        a.value.empty() ? NamespaceScopes::NoNamespace : scopes_.intern(a.value));
    }
}

int Parser::elementUri(const char* at) const {
    if (tag_.name.prefix == "xmlns")
        malformed("bir öğenin adı 'xmlns' önekli", at, std::string(tag_.name.whole));
    // The empty prefix is looked up as well, so an unprefixed element takes the default namespace
    // in scope.
    const int uri = scopes_.resolve(tag_.name.prefix);
    if (uri == NamespaceScopes::Undeclared)
        malformed("bildirilmemiş bir ad alanı öneki", at, std::string(tag_.name.prefix));
    return uri;
}

void Parser::resolveAttributes(const char* at) {
    attributes_.clear();
    for (size_t i = 0; i < tag_.count; ++i) {
        const TagAttribute& a = tag_.attributes[i];
        if (a.declaration)
            continue;
        // The default namespace does not apply to attributes, so an unprefixed one skips the
        // lookup.
        const int uri =
            a.name.prefix.empty() ? NamespaceScopes::NoNamespace : scopes_.resolve(a.name.prefix);
        if (uri == NamespaceScopes::Undeclared)
            malformed("bildirilmemiş bir ad alanı öneki", at, std::string(a.name.prefix));
        attributes_.push_back({a.name.local, scopes_.uri(uri), a.value});
    }
    // This has to wait until prefixes are resolved, since two different prefixes may stand for the
    // same URI.
    checkDuplicates(at);
}

// Two attributes of one element may not share their namespace and local name.
void Parser::checkDuplicates(const char* at) const {
    // each URI is kept once, so the same namespace is the same string
    const size_t n = attributes_.size();
    const auto same = [&](size_t i, size_t j) {
        return attributes_[i].uri.data() == attributes_[j].uri.data() &&
               attributes_[i].local == attributes_[j].local;
    };
    // Sixteen attributes need at most 120 comparisons and no allocation.
    if (n <= FewAttributes) {
        for (size_t i = 1; i < n; ++i)
            for (size_t j = 0; j < i; ++j)
                if (same(i, j))
                    malformed("bir öznitelik iki kez var", at, std::string(attributes_[i].local));
        return;
    }
    // Indices are sorted rather than the attributes, which keep their document order for the
    // handler. Equal names end up side by side, so comparing neighbours finds every duplicate.
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t i, size_t j) {
        return std::pair(attributes_[i].uri, attributes_[i].local) <
               std::pair(attributes_[j].uri, attributes_[j].local);
    });
    for (size_t k = 1; k < n; ++k)
        if (same(order[k - 1], order[k]))
            malformed("bir öznitelik iki kez var", at, std::string(attributes_[order[k]].local));
}

} // namespace garvina::xml
