/*
 * Builds the table of import kinds once, on first use, and searches it by number or by name; both
 * lookups hand out pointers into that one static table, so callers need not own or copy a kind.
 */
#include "ImportKinds.h"

#include "Importers.h"

namespace garvina {

const std::vector<ImportKind>& importKinds() {
    static const std::vector<ImportKind> kinds = {cariKind(), stokKind(), iscilikKind(), aracKind(),
                                                  fiyatKind()};
    return kinds;
}

const ImportKind* importKind(int index) {
    // Matches the kind's own index field, not its position in the table.
    for (const ImportKind& kind : importKinds())
        if (kind.index == index)
            return &kind;
    return nullptr;
}

const ImportKind* importKindNamed(const QString& name) {
    // Exactly as documented: " 1" and "01" are no kinds.
    for (const ImportKind& kind : importKinds())
        if (kind.cliName == name || QString::number(kind.index) == name)
            return &kind;
    return nullptr;
}

} // namespace garvina
