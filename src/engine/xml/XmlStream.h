#pragma once

#include "container/ByteSource.h"

#include <QString>

#include <forward_list>
#include <string>
#include <string_view>

namespace garvina::xml {

// The attributes of one element as the parser gives them, looked up by local name.
class Attributes {
public:
    Attributes(const unsigned char** attributes, int count) : at_(attributes), count_(count) {}
    // The value of the first attribute of that local name (any prefix); empty if none.
    std::string_view value(std::string_view localName) const;
    // The same, for an attribute that carries a namespace prefix (r:id, not id).
    std::string_view prefixedValue(std::string_view localName) const;
    // The value of the attribute of that local name in the namespace of that URI.
    std::string_view value(std::string_view localName, std::string_view namespaceUri) const;
    bool has(std::string_view localName) const;

    // Each attribute in turn, for a handler that wants several of one element's.
    int size() const { return count_; }
    std::string_view localName(int i) const;
    std::string_view namespaceUri(int i) const;
    std::string_view valueAt(int i) const;

private:
    const unsigned char** at_;
    int count_;
    // values whose character references the parser leaves for its caller, decoded
    mutable std::forward_list<std::string> decoded_;
};

// What a streaming parse reports. Element names come without their prefix, so that the
// transitional and the strict namespaces of a format read alike. A handler may throw; the
// parse stops and the exception goes on to the caller of parse().
class Handler {
public:
    virtual ~Handler() = default;
    virtual void startElement(std::string_view name, const Attributes& attributes) = 0;
    virtual void endElement(std::string_view name) = 0;
    virtual void characters(std::string_view text) = 0;
};

// Parses the XML document read from source, piece by piece, without building it in memory.
// Refuses a document type declaration (and with it every entity of its own), never loads
// anything from outside, and stops at elements nested more than a few hundred deep. Throws
// sheet::ReadFailure (damaged) naming partName where the XML is not well formed.
void parse(container::ByteSource& source, Handler& handler, const QString& partName);

} // namespace garvina::xml
