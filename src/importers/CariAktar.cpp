/*
 * Describes, as data, the import that inserts one customer account for a row. All twelve columns
 * feed the INSERT, each through the placeholder that bears its parameter name, so renaming one
 * side means renaming the other, down to the lower-case ili. The thirteenth value, CARI_GRP_KOD,
 * is the fixed 'K' in the statement and cannot be set from the sheet. The three telephone columns
 * also carry a filter for their text.
 */
#include "Importers.h"
#include "TelefonFormati.h"

namespace garvina {

ImportKind cariKind() {
    ImportKind kind;
    kind.index = 0;
    kind.option = QStringLiteral("Cari Tanımları Aktarımı");
    kind.cliName = QStringLiteral("cari");
    kind.picture = QStringLiteral("imgExcelCari");
    kind.pictureAt = {{-1, 0}, {980, 74}};
    // The account code, which is the only mandatory column and also all that failureKey shows of a
    // row.
    kind.keyColumn = 1;
    kind.listHeader = QStringLiteral("Aktarılamayan Kayıtların CARİ KOD ları :");
    // clang-format off
    kind.statements = {
        {QStringLiteral("qryCariAktar"),
         QStringLiteral("INSERT INTO CARI(CARI_KOD,FIRMA_ADI,YETKILI_ADI,ADRES_1,ADRES_2,SEMT,ILI,TEL1,TEL2,FAKS,VD,VN,CARI_GRP_KOD)\n"
                        "VALUES(:CariKod,:FirmaAdi,:YetkiliAdi,:Adres1,:Adres2,:Semt,:ili,:Tel1,:Tel2,:Faks,:Vd,:Vn,'K')")},
    };
    // clang-format on
    kind.statementStep = {QStringLiteral("qryCariAktar")};
    using C = Conversion;
    using enum Presence;
    // Pairs the conversion function with the words that describe its result to the user, so a
    // change of the format has to be made in both. Columns 8, 9 and 10 share this one filter; the
    // others name none and leave that last member at its default. The function is only handed over
    // here, not called.
    const TextFilter phone{
        &TelefonFormatinaDonustur,
        QStringLiteral("alan koduyla yazılır; (123)456 7890- biçimine çevrilir")};
    // clang-format off
    kind.columns = {
        // column, header, width, conversion, parameter, presence, examples, filter
        {1, "CariKod", 11, C::Text, "CariKod", Mandatory, {"C0001", "C0002"}},
        {2, "Firma/Müşteri Adı", 45, C::Text, "FirmaAdi", Optional, {"Yıldız Otomotiv Ltd.", "Ayşe Demir"}},
        {3, "Yetkili Adı", 25, C::Text, "YetkiliAdi", Optional, {"Mehmet Yıldız", ""}},
        {4, "Adres-1", 45, C::Text, "Adres1", Optional, {"Atatürk Cad. No:12", "Gül Sok. 5/3"}},
        {5, "Adres-2", 45, C::Text, "Adres2", Optional, {"Sanayi Sitesi", ""}},
        {6, "Semt", 12, C::Text, "Semt", Optional, {"Kadıköy", "Çankaya"}},
        {7, "İli", 25, C::Text, "ili", Optional, {"İstanbul", "Ankara"}},
        {8, "Telefon-1", 17, C::Text, "Tel1", Optional, {"0216 345 67 89", "0312 456 78 90"}, phone},
        {9, "Telefon-2", 17, C::Text, "Tel2", Optional, {"0532 123 45 67", ""}, phone},
        {10, "Fax", 17, C::Text, "Faks", Optional, {"0216 345 67 90", ""}, phone},
        {11, "V.Dairesi", 20, C::Text, "Vd", Optional, {"Kadıköy", "Çankaya"}},
        {12, "Vergi No", 17, C::Text, "Vn", Optional, {"1234567890", "9876543210"}},
    };
    // clang-format on
    kind.failureKey = [](const Row& row) { return row.shown(1); };
    // unchangedNote is not set here: a row that is not inserted fails with an error, and the
    // failure list then names it by its code, such as C0001.
    return kind;
}

} // namespace garvina
