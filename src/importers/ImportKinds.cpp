#include "ImportKinds.h"

#include "Importers.h"

namespace garvina {

const std::vector<ImportKind>& importKinds() {
    static const std::vector<ImportKind> kinds = {cariKind(), stokKind(), iscilikKind(), aracKind(),
                                                  fiyatKind()};
    return kinds;
}

const ImportKind* importKind(int index) {
    for (const ImportKind& kind : importKinds())
        if (kind.index == index)
            return &kind;
    return nullptr;
}

const ImportKind* importKindNamed(const QString& name) {
    bool isNumber = false;
    const int index = name.toInt(&isNumber);
    if (isNumber)
        return importKind(index);
    for (const ImportKind& kind : importKinds())
        if (kind.cliName == name)
            return &kind;
    return nullptr;
}

} // namespace garvina
