/*
 * Keeps the declarations as a stack searched from its top, so that an inner declaration of a
 * prefix hides an outer one. A search that finds an answer leaves it in a cache slot, and each new
 * declaration empties that cache.
 */
#include "NamespaceScopes.h"

namespace garvina::xml {

NamespaceScopes::NamespaceScopes() {
    // The empty URI must go in first: it takes id 0, the value of NoNamespace.
    intern({});
    declare("xml", intern(XmlUri));
}

int NamespaceScopes::intern(std::string_view uri) {
    if (const auto found = ids_.find(uri); found != ids_.end())
        return found->second;
    const int id = int(uris_.size());
    // The key views the string held in the deque, which stays in place as more are added at the
    // end.
    ids_.emplace(uris_.emplace_back(uri), id);
    return id;
}

void NamespaceScopes::declare(std::string_view prefix, int id) {
    // Cached prefixes view strings in bindings_, which the growth or the reuse below would move or
    // overwrite.
    forget();
    if (bound_ == bindings_.size())
        bindings_.emplace_back();
    Binding& binding = bindings_[bound_++];
    binding.prefix.assign(prefix);
    binding.id = id;
}

int NamespaceScopes::lookUp(std::string_view prefix, Resolved& known) const {
    for (size_t i = bound_; i-- > 0;)
        if (bindings_[i].prefix == prefix) {
            known = {bindings_[i].prefix, bindings_[i].id};
            return known.id;
        }
    if (!prefix.empty())
        return Undeclared;
    // No default namespace in force is an answer too and is cached, while an undeclared prefix is
    // searched for again.
    known = {std::string_view(), NoNamespace};
    return NoNamespace;
}

} // namespace garvina::xml
