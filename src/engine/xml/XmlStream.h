#pragma once

#include "container/ByteSource.h"

#include <QString>

#include <forward_list>
#include <string>
#include <string_view>

namespace garvina::xml {

// The name of an element: its namespace (a URI, empty for none) and its local name.
struct Name {
    std::string_view uri;
    std::string_view local;
    bool is(std::string_view namespaceUri, std::string_view localName) const {
        return local == localName && uri == namespaceUri;
    }
};

// The namespaces of a document as the parser gives them, each a string of the parser's own that
// stays put while it parses: their lengths, measured once for the few a document uses.
class NamespaceTexts {
public:
    std::string_view of(const unsigned char* uri);

private:
    static constexpr int Kept = 8;
    const unsigned char* uris_[Kept] = {};
    size_t lengths_[Kept] = {};
    int next_ = 0;
};

// The attributes of one element as the parser gives them, looked up by namespace and local
// name.
class Attributes {
public:
    Attributes(const unsigned char** attributes, int count, NamespaceTexts& namespaces)
        : at_(attributes), count_(count), namespaces_(namespaces) {}
    // The value of the attribute of that local name without a namespace, as the attributes of
    // Office Open XML are; empty if none.
    std::string_view value(std::string_view localName) const;
    // The value of the attribute of that local name in the namespace of that URI.
    std::string_view value(std::string_view localName, std::string_view namespaceUri) const;
    // The same, in any namespace the test accepts (a format's transitional and strict URIs).
    std::string_view value(std::string_view localName, bool (*inNamespace)(std::string_view)) const;
    bool has(std::string_view localName) const;
    bool has(std::string_view localName, std::string_view namespaceUri) const;

    // Each attribute in turn, for a handler that wants several of one element's.
    int size() const { return count_; }
    std::string_view localName(int i) const;
    std::string_view namespaceUri(int i) const;
    std::string_view valueAt(int i) const;

private:
    int find(std::string_view localName, std::string_view uri) const;

    const unsigned char** at_;
    int count_;
    NamespaceTexts& namespaces_;
    // values whose character references the parser leaves for its caller, decoded
    mutable std::forward_list<std::string> decoded_;
};

// What a streaming parse reports. An element of a namespace the handler does not read is
// passed over with everything inside it, so that an extension (another program's element of
// the same local name) never reads as one of the format's own. A handler may throw; the parse
// stops and the exception goes on to the caller of parse(). StopParse ends the parse early
// without an error, where the rest of the document can hold nothing the handler wants.
class Handler {
public:
    virtual ~Handler() = default;
    virtual bool readsNamespace(std::string_view uri) const = 0;
    virtual void startElement(const Name& name, const Attributes& attributes) = 0;
    virtual void endElement(const Name& name) = 0;
    virtual void characters(std::string_view text) = 0;
};
struct StopParse {};

// Parses the XML document read from source, piece by piece, without building it in memory.
// Refuses a document type declaration (and with it every entity of its own), never loads
// anything from outside, and stops at elements nested more than a few hundred deep. Throws
// sheet::ReadFailure (damaged) naming partName where the XML is not well formed, and
// sheet::ReadStopped where the user asked the read to stop.
void parse(container::ByteSource& source, Handler& handler, const QString& partName);

} // namespace garvina::xml
