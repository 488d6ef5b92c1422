#pragma once

#include "run/ImportKind.h"

#include <vector>

namespace garvina {

// The five import kinds in the order of rgSecenekler.
const std::vector<ImportKind>& importKinds();
// By index 0-4, or nullptr.
const ImportKind* importKind(int index);
// By "cari", "stok", "iscilik", "arac", "fiyat" or the index as text, or nullptr.
const ImportKind* importKindNamed(const QString& name);

} // namespace garvina
