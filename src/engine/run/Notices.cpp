/*
 * Words the Turkish reports about formulas whose result the workbook does not store: one for a
 * cell written empty, one for a key cell that ended the data rows.
 */
#include "run/Notices.h"

#include "CellValue.h"
#include "run/ImportKind.h"

namespace garvina {

namespace {

const QString resave = QStringLiteral("çalışma kitabını hesap tablosu programında açıp kaydedin");

} // namespace

QString formulaWithoutResultText() {
    return QStringLiteral("hücresindeki formülün sonucu dosyada kayıtlı değil; boş yazıldı "
                          "(sonuçların dosyaya yazılması için %1)")
        .arg(resave);
}

std::optional<Notice> dataEndNotice(const CellValue& keyCell, const ImportKind& kind, int endRow) {
    const Column* key = kind.columnNumbered(kind.keyColumn);
    // A key cell of another kind gives no notice, nor does a key column the kind does not declare.
    if (!key || keyCell.kind != CellValue::Kind::NoResult)
        return std::nullopt;
    // arg fills only the literal, before the header is joined on, so a %1 in a header stays as it
    // is.
    return Notice{endRow, kind.keyColumn,
                  key->header +
                      QStringLiteral(" hücresindeki formülün sonucu dosyada kayıtlı değil; "
                                     "veriler bu satırda bitmiş sayıldı, bu satır ve sonrası "
                                     "aktarılmadı. Sonuçların dosyaya yazılması için %1, sonra "
                                     "yeniden aktarın.")
                          .arg(resave)};
}

} // namespace garvina
