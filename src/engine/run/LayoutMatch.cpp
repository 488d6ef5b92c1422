#include "run/LayoutMatch.h"

#include "CellText.h"
#include "run/ImportKind.h"
#include "workbook/Workbook.h"

namespace garvina {

namespace {

// A header as compared: trimmed, its blanks single, in one case, every I and İ, ı and i one
// letter.
QString comparable(const QString& header) {
    QString folded;
    for (const QChar c : trimControls(header).simplified()) {
        switch (c.unicode()) {
        case u'I':
        case u'İ':
        case u'ı': folded += u'i'; break;
        case 0x0307: break; // the dot "İ" leaves behind when lowered letter by letter
        default: folded += c.toCaseFolded();
        }
    }
    return folded;
}

int matchingHeaders(const ImportKind& kind, const Worksheet& sheet) {
    int matching = 0;
    for (const Column& column : kind.columns) {
        const CellValue cell = sheet.value(1, column.column);
        if (cell.kind == CellValue::Kind::Text && !column.header.isEmpty() &&
            comparable(cell.text) == comparable(column.header))
            ++matching;
    }
    return matching;
}

// "Cari Tanımları Aktarımı" as the kind's name in a sentence: "Cari Tanımları".
QString kindName(const ImportKind& kind) {
    QString name = kind.option;
    const QString suffix = QStringLiteral(" Aktarımı");
    if (name.endsWith(suffix))
        name.chop(suffix.size());
    return name;
}

} // namespace

const ImportKind* likelierLayout(const ImportKind& chosen, const std::vector<ImportKind>& kinds,
                                 const Worksheet& sheet) {
    const int chosenMatches = matchingHeaders(chosen, sheet);
    const ImportKind* likeliest = nullptr;
    int mostMatches = 0;
    for (const ImportKind& kind : kinds) {
        if (kind.index == chosen.index)
            continue;
        const int matches = matchingHeaders(kind, sheet);
        if (matches > mostMatches) {
            mostMatches = matches;
            likeliest = &kind;
        }
    }
    if (mostMatches >= 2 && mostMatches > 2 * chosenMatches)
        return likeliest;
    return nullptr;
}

QString layoutQuestion(const ImportKind& chosen, const ImportKind& likely) {
    return QStringLiteral("Başlıklar %1 düzenine benziyor; yine de %2 olarak aktarılsın mı?")
        .arg(kindName(likely), kindName(chosen));
}

QString layoutNotice(const ImportKind& chosen, const ImportKind& likely) {
    return QStringLiteral("Başlıklar %1 düzenine benziyor; %2 olarak aktarılıyor.")
        .arg(kindName(likely), kindName(chosen));
}

} // namespace garvina
