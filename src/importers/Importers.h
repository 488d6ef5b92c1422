#pragma once

#include "run/ImportKind.h"

namespace garvina {

// The declarations of the five import kinds, one file each.
ImportKind cariKind();    // CariAktar
ImportKind stokKind();    // StokAktar
ImportKind iscilikKind(); // IscilikAktar
ImportKind aracKind();    // AracAktar
ImportKind fiyatKind();   // AlisFiyatAktar

} // namespace garvina
