/*
 * Composes the Turkish wording of notices from its arguments and one shared phrase, reporting
 * nothing itself: two functions return bare text, the third a whole Notice with row and column.
 */
#include "run/Notices.h"

#include "CellValue.h"
#include "run/ImportKind.h"

namespace garvina {

namespace {

// Stands in mid-sentence wherever it is inserted, hence no capital and no full stop.
const QString resave = QStringLiteral("çalışma kitabını hesap tablosu programında açıp kaydedin");

} // namespace

QString formulaWithoutResultText() {
    return QStringLiteral("hücresindeki formülün sonucu dosyada kayıtlı değil; boş yazıldı "
                          "(sonuçların dosyaya yazılması için %1)")
        .arg(resave);
}

QString notTakenText(const std::optional<BulkShortfall>& shortfall) {
    const QString why = QStringLiteral("tablonun bir tetikleyicisi ya da kuralı kaydı atlamış "
                                       "olabilir; aktarılanlara sayıldı");
    if (!shortfall)
        return QStringLiteral("Veritabanı kaydı hatasız aldı, ama eklemedi (0 kayıt): ") + why;
    // With rows 50 and taken 48 it reads "50 satırın 48 tanesini": the first arg() fills %1, so
    // the order of the two matters.
    return QStringLiteral("Veritabanı bu satırla birlikte gönderilen %1 satırın %2 tanesini "
                          "ekledi; hangilerini atladığını söylemedi: ")
               .arg(shortfall->rows)
               .arg(shortfall->taken) +
           why;
}

std::optional<Notice> dataEndNotice(const CellValue& keyCell, const ImportKind& kind, int endRow) {
    const Column* key = kind.columnNumbered(kind.keyColumn);
    // A key cell of any other kind, such as a plainly empty one, gives no notice.
    if (!key || keyCell.kind != CellValue::Kind::NoResult)
        return std::nullopt;
    // arg() runs on the literal before the header is joined on, so a "%1" within a header stays
    // untouched.
    return Notice{endRow, kind.keyColumn,
                  key->header +
                      QStringLiteral(" hücresindeki formülün sonucu dosyada kayıtlı değil; "
                                     "veriler bu satırda bitmiş sayıldı, bu satır ve sonrası "
                                     "aktarılmadı. Sonuçların dosyaya yazılması için %1, sonra "
                                     "yeniden aktarın.")
                          .arg(resave)};
}

} // namespace garvina
