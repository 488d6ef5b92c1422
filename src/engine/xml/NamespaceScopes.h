#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace garvina::xml {

// The namespace declarations in force, innermost last. Each URI is kept once for the whole
// document under a number, so that an element's namespace is found, compared and handed out
// without copying it.
class NamespaceScopes {
public:
    static constexpr int NoNamespace = 0;
    static constexpr int Undeclared = -1;
    static constexpr std::string_view XmlUri = "http://www.w3.org/XML/1998/namespace";
    static constexpr std::string_view XmlnsUri = "http://www.w3.org/2000/xmlns/";

    NamespaceScopes();

    int intern(std::string_view uri);
    std::string_view uri(int id) const { return uris_[size_t(id)]; }
    int count() const { return int(uris_.size()); }

    // The declarations in force, to go back to when an element ends.
    size_t mark() const { return bound_; }
    void release(size_t mark) { bound_ = mark; }
    // A declaration of an element's own: the prefix (empty: the default namespace) and the id.
    void declare(std::string_view prefix, int id);
    // The id the prefix stands for; Undeclared where none is in force.
    int resolve(std::string_view prefix) const;

private:
    struct Binding {
        std::string prefix;
        int id;
    };
    std::deque<std::string> uris_;
    std::unordered_map<std::string_view, int> ids_;
    // the first bound_ are in force; those after are kept for their strings' room
    std::vector<Binding> bindings_;
    size_t bound_ = 0;
};

} // namespace garvina::xml
