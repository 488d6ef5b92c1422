#pragma once

#include <QString>

#include <vector>

namespace garvina {

struct ImportKind;
class Worksheet;

// The kind among `kinds` whose layout row 1 of the sheet matches clearly better than the
// chosen kind's: at least two of its headers stand in their own columns, and more than twice
// as many as of the chosen kind's. Headers compare trimmed, without regard to case or to the
// dot of Turkish I. nullptr where no kind does.
const ImportKind* likelierLayout(const ImportKind& chosen, const std::vector<ImportKind>& kinds,
                                 const Worksheet& sheet);

// "Başlıklar İşçilik Tanımları düzenine benziyor; yine de Cari Tanımları olarak aktarılsın mı?"
QString layoutQuestion(const ImportKind& chosen, const ImportKind& likely);
// The same said to a script that goes on: "…benziyor; Cari Tanımları olarak aktarılıyor."
QString layoutNotice(const ImportKind& chosen, const ImportKind& likely);

} // namespace garvina
