#pragma once

#include "container/ByteSource.h"

#include <QString>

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

// One attribute of an element: its namespace (empty for none, as an attribute without a
// prefix has), local name and value, references decoded and white space normalised.
struct Attribute {
    std::string_view local;
    std::string_view uri;
    std::string_view value;
};

// The attributes of one element as the parser gives them, looked up by namespace and local
// name; valid while the handler is told of the element.
class Attributes {
public:
    Attributes(const Attribute* attributes, int count) : at_(attributes), count_(count) {}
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
    std::string_view localName(int i) const { return at_[i].local; }
    std::string_view namespaceUri(int i) const { return at_[i].uri; }
    std::string_view valueAt(int i) const { return at_[i].value; }

private:
    int find(std::string_view localName, std::string_view uri) const;

    const Attribute* at_;
    int count_;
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
