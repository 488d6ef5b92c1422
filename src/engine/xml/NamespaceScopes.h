#pragma once

#include <array>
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
    void release(size_t mark) {
        if (mark != bound_)
            forget();
        bound_ = mark;
    }
    // A declaration of an element's own: the prefix (empty: the default namespace) and the id.
    void declare(std::string_view prefix, int id);
    // The id the prefix stands for; Undeclared where none is in force.
    int resolve(std::string_view prefix) const {
        Resolved& known = resolved_[slotOf(prefix)];
        if (known.id != Undeclared && known.prefix == prefix)
            return known.id;
        return lookUp(prefix, known);
    }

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

    // The prefixes resolved since the declarations in force last changed, so that the few of a
    // document's elements are each looked for once rather than for every element.
    struct Resolved {
        std::string_view prefix;
        int id = Undeclared;
    };
    static constexpr size_t Slots = 16;
    static size_t slotOf(std::string_view prefix) {
        return (prefix.size() * 7 + (prefix.empty() ? 0 : size_t(prefix[0] + prefix.back()))) &
               (Slots - 1);
    }
    int lookUp(std::string_view prefix, Resolved& known) const;
    void forget() { resolved_.fill({}); }
    mutable std::array<Resolved, Slots> resolved_{};
};

} // namespace garvina::xml
