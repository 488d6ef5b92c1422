#include "XmlStream.h"

#include "sheet/ReadFailure.h"
#include "sheet/ReadStop.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <cstring>
#include <exception>
#include <memory>
#include <mutex>

namespace garvina::xml {

namespace {

// libxml2's SAX2 gives each attribute as five pointers: local name, prefix, URI, value, end.
constexpr int AttributeFields = 5;
// No part of a workbook nests deeper than a few dozen elements.
constexpr int MaxDepth = 256;

std::string_view text(const xmlChar* chars) {
    return chars ? std::string_view(reinterpret_cast<const char*>(chars)) : std::string_view();
}

struct Parse {
    Handler* handler = nullptr;
    xmlParserCtxtPtr context = nullptr;
    std::exception_ptr failure;
    bool doctype = false;
    bool tooDeep = false;
    bool stopped = false; // by the handler, with StopParse
    int depth = 0;
    int skipDepth = 0; // of the element of a namespace the handler does not read; 0: none
    // the namespace last asked about, as libxml2 gives it, and the handler's answer
    const xmlChar* lastUri = nullptr;
    bool lastRead = false;
    NamespaceTexts namespaces;

    template <typename F>
    void guarded(F&& f) {
        if (failure || doctype || tooDeep || stopped)
            return;
        try {
            f();
        } catch (const StopParse&) {
            stopped = true;
            xmlStopParser(context);
        } catch (...) {
            failure = std::current_exception();
            xmlStopParser(context);
        }
    }

    // Whether the handler reads the namespace; libxml2 gives a namespace's URI from its own
    // dictionary, so asking once per URI seen in a row is enough.
    bool reads(const xmlChar* uri) {
        if (uri != lastUri || !lastUri) {
            lastUri = uri;
            lastRead = handler->readsNamespace(namespaces.of(uri));
        }
        return lastRead;
    }
};

Parse& parseOf(void* context) {
    return *static_cast<Parse*>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

void onStart(void* context, const xmlChar* localName, const xmlChar*, const xmlChar* uri, int,
             const xmlChar**, int attributeCount, int, const xmlChar** attributes) {
    Parse& p = parseOf(context);
    if (++p.depth > MaxDepth && !p.tooDeep) {
        p.tooDeep = true;
        xmlStopParser(p.context);
    }
    if (p.skipDepth > 0)
        return;
    if (!p.reads(uri)) {
        p.skipDepth = p.depth;
        return;
    }
    p.guarded([&] {
        p.handler->startElement(Name{p.namespaces.of(uri), text(localName)},
                                Attributes(attributes, attributeCount, p.namespaces));
    });
}

void onEnd(void* context, const xmlChar* localName, const xmlChar*, const xmlChar* uri) {
    Parse& p = parseOf(context);
    const int depth = p.depth--;
    if (p.skipDepth > 0) {
        if (depth == p.skipDepth)
            p.skipDepth = 0;
        return;
    }
    p.guarded([&] { p.handler->endElement(Name{p.namespaces.of(uri), text(localName)}); });
}

void onCharacters(void* context, const xmlChar* chars, int length) {
    Parse& p = parseOf(context);
    if (p.skipDepth > 0)
        return;
    p.guarded([&] {
        p.handler->characters(
            std::string_view(reinterpret_cast<const char*>(chars), size_t(length)));
    });
}

// A DTD could declare entities that expand without bound or reach outside: no workbook part
// has one, so a part that does is not read at all.
void onDoctype(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    Parse& p = parseOf(context);
    p.doctype = true;
    xmlStopParser(p.context);
}

xmlEntityPtr noEntity(void*, const xmlChar*) { return nullptr; }

void ignoreError(void*, const char*, ...) {}
void ignoreStructuredError(void*, xmlErrorPtr) {}

xmlSAXHandler saxHandler() {
    xmlSAXHandler sax;
    std::memset(&sax, 0, sizeof sax);
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = onStart;
    sax.endElementNs = onEnd;
    sax.characters = onCharacters;
    sax.cdataBlock = onCharacters;
    sax.internalSubset = onDoctype;
    sax.getEntity = noEntity;
    sax.getParameterEntity = noEntity;
    sax.warning = ignoreError;
    sax.error = ignoreError;
    sax.serror = ignoreStructuredError;
    return sax;
}

void initialiseParser() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

struct ContextFree {
    void operator()(xmlParserCtxtPtr context) const { xmlFreeParserCtxt(context); }
};

[[noreturn]] void throwMalformed(const QString& partName, xmlParserCtxtPtr context) {
    const xmlError* error = xmlCtxtGetLastError(context);
    if (error && error->code == XML_ERR_NO_MEMORY)
        throw std::bad_alloc();
    QString detail = error && error->message ? QString::fromUtf8(error->message).trimmed()
                                             : QStringLiteral("XML okunamıyor");
    if (error)
        detail += QStringLiteral(", satır %1").arg(error->line);
    sheet::throwDamaged(QStringLiteral("içindeki '%1' okunamıyor (%2)").arg(partName, detail));
}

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

// One reference at the start of text ("&#38;", "&#x26;", "&amp;"): appends what it stands
// for and returns its length; 0 where it is none.
size_t decodeReference(std::string_view text, std::string& out) {
    const size_t end = text.find(';');
    if (end == std::string_view::npos || end > 12)
        return 0;
    const std::string_view name = text.substr(1, end - 1);
    static constexpr std::pair<std::string_view, char> Named[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& [entity, c] : Named)
        if (name == entity) {
            out += c;
            return end + 1;
        }
    if (name.size() < 2 || name[0] != '#')
        return 0;
    const bool hex = name[1] == 'x';
    char32_t code = 0;
    for (const char c : name.substr(hex ? 2 : 1)) {
        const int digit = c >= '0' && c <= '9'          ? c - '0'
                          : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                        : -1;
        if (digit < 0 || code > 0x10FFFF)
            return 0;
        code = code * (hex ? 16 : 10) + char32_t(digit);
    }
    appendUtf8(out, code);
    return end + 1;
}

} // namespace

std::string_view Attributes::valueAt(int i) const {
    const unsigned char* begin = at_[i * AttributeFields + 3];
    const unsigned char* end = at_[i * AttributeFields + 4];
    const std::string_view raw(reinterpret_cast<const char*>(begin), size_t(end - begin));
    if (raw.find('&') == std::string_view::npos)
        return raw;
    std::string& out = decoded_.emplace_front();
    for (size_t k = 0; k < raw.size(); ++k) {
        const size_t used = raw[k] == '&' ? decodeReference(raw.substr(k), out) : 0;
        if (used == 0)
            out += raw[k];
        else
            k += used - 1;
    }
    return out;
}

std::string_view Attributes::localName(int i) const { return text(at_[i * AttributeFields]); }

std::string_view NamespaceTexts::of(const unsigned char* uri) {
    if (!uri)
        return {};
    for (int i = 0; i < Kept; ++i)
        if (uris_[i] == uri)
            return {reinterpret_cast<const char*>(uri), lengths_[i]};
    uris_[next_] = uri;
    lengths_[next_] = std::strlen(reinterpret_cast<const char*>(uri));
    const std::string_view found(reinterpret_cast<const char*>(uri), lengths_[next_]);
    next_ = (next_ + 1) % Kept;
    return found;
}

std::string_view Attributes::namespaceUri(int i) const {
    return namespaces_.of(at_[i * AttributeFields + 2]);
}

int Attributes::find(std::string_view localName, std::string_view uri) const {
    for (int i = 0; i < count_; ++i)
        if (text(at_[i * AttributeFields]) == localName && namespaceUri(i) == uri)
            return i;
    return -1;
}

std::string_view Attributes::value(std::string_view localName) const {
    return value(localName, std::string_view());
}

std::string_view Attributes::value(std::string_view localName,
                                   std::string_view namespaceUri) const {
    const int i = find(localName, namespaceUri);
    return i < 0 ? std::string_view() : valueAt(i);
}

std::string_view Attributes::value(std::string_view localName,
                                   bool (*inNamespace)(std::string_view)) const {
    for (int i = 0; i < count_; ++i)
        if (text(at_[i * AttributeFields]) == localName && inNamespace(namespaceUri(i)))
            return valueAt(i);
    return {};
}

bool Attributes::has(std::string_view localName) const {
    return find(localName, std::string_view()) >= 0;
}

bool Attributes::has(std::string_view localName, std::string_view namespaceUri) const {
    return find(localName, namespaceUri) >= 0;
}

void parse(container::ByteSource& source, Handler& handler, const QString& partName) {
    initialiseParser();
    xmlSAXHandler sax = saxHandler();
    Parse p;
    p.handler = &handler;
    const std::unique_ptr<xmlParserCtxt, ContextFree> context(
        xmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, nullptr));
    if (!context)
        throw std::bad_alloc();
    p.context = context.get();
    context->_private = &p;
    // No network, no entity substitution, no DTD loading; the default limits on depth and
    // on the size of one text stay on.
    xmlCtxtUseOptions(context.get(), XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    for (;;) {
        sheet::checkReadStop();
        const QByteArrayView piece = source.next();
        const bool last = piece.isEmpty();
        const int status = xmlParseChunk(context.get(), piece.data(), int(piece.size()), last);
        if (p.failure)
            std::rethrow_exception(p.failure);
        if (p.stopped)
            return;
        if (p.doctype)
            sheet::throwDamaged(QStringLiteral("içindeki '%1' bir belge türü bildirimi (DTD) "
                                               "taşıyor; güvenlik için okunmuyor")
                                    .arg(partName));
        if (p.tooDeep)
            sheet::throwDamaged(QStringLiteral("içindeki '%1' öğeleri %2 kattan derin iç içe")
                                    .arg(partName)
                                    .arg(MaxDepth));
        if (status != 0 || !context->wellFormed)
            throwMalformed(partName, context.get());
        if (last)
            return;
    }
}

} // namespace garvina::xml
