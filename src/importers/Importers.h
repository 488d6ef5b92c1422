#pragma once

#include "run/ImportKind.h"

namespace garvina {

// The declarations of the five import kinds, one file each.
ImportKind cariKind();    // CariAktar
ImportKind stokKind();    // StokAktar
ImportKind iscilikKind(); // IscilikAktar
ImportKind aracKind();    // AracAktar
ImportKind fiyatKind();   // AlisFiyatAktar

// "3-->": every failure line begins with the failure number and the arrow.
inline QString failurePrefix(int failureNumber) {
    return QString::number(failureNumber) + QStringLiteral("-->");
}

} // namespace garvina
