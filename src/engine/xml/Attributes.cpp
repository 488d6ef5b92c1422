/*
 * Finds an attribute of a start tag by local name and namespace, scanning the array from the
 * front. A lookup that names no namespace asks for the empty URI.
 */
#include "XmlStream.h"

namespace garvina::xml {

int Attributes::find(std::string_view localName, std::string_view uri) const {
    for (int i = 0; i < count_; ++i)
        if (at_[i].local == localName && at_[i].uri == uri)
            return i;
    return -1;
}

std::string_view Attributes::value(std::string_view localName) const {
    return value(localName, std::string_view());
}

std::string_view Attributes::value(std::string_view localName,
                                   std::string_view namespaceUri) const {
    // A missing attribute and one with an empty value both give an empty view; has() tells them
    // apart.
    const int i = find(localName, namespaceUri);
    return i < 0 ? std::string_view() : at_[i].value;
}

std::string_view Attributes::value(std::string_view localName,
                                   bool (*inNamespace)(std::string_view)) const {
    // The predicate lets one lookup accept several namespace URIs.
    for (int i = 0; i < count_; ++i)
        if (at_[i].local == localName && inNamespace(at_[i].uri))
            return at_[i].value;
    return {};
}

bool Attributes::has(std::string_view localName) const {
    return find(localName, std::string_view()) >= 0;
}

bool Attributes::has(std::string_view localName, std::string_view namespaceUri) const {
    return find(localName, namespaceUri) >= 0;
}

} // namespace garvina::xml
