/*
 * Describes, as data, the import that updates the prices of stock cards already present; nothing
 * is run here. Each placeholder of the UPDATE has a column below with the same parameter name, so
 * the two must be changed together. The AlisFiyat parameters fill the SAT_FYT columns. Column 1
 * has no parameter and serves only to name a row in the failure list.
 */
#include "Importers.h"

namespace garvina {

ImportKind fiyatKind() {
    ImportKind kind;
    kind.index = 4;
    kind.option = QStringLiteral("Satış Fiyatları Aktarımı");
    kind.cliName = QStringLiteral("fiyat");
    kind.picture = QStringLiteral("imgExcelFiyatAktar");
    kind.pictureAt = {.position = {-5, 0}, .size = {599, 86}, .ownTabStrip = true};
    // The part code: the one mandatory column, and the one the WHERE clause looks for.
    kind.keyColumn = 2;
    kind.listHeader = QStringLiteral("Aktarılamayan Kayıtların MARKA,STOK_KOD_NO ları :");
    // A price left blank, or not a number, keeps the stored price.
    // clang-format off
    kind.statements = {
        {QStringLiteral("qUpStokAlisFyt"),
         QStringLiteral("UPDATE STOK SET\n"
                        "SAT_FYT_TL=COALESCE(:AlisFiyatTL,SAT_FYT_TL),\n"
                        "SAT_FYT_USD=COALESCE(:AlisFiyatUsd,SAT_FYT_USD),\n"
                        "SAT_FYT_DOVIZ=COALESCE(:AlisFiyatDoviz,SAT_FYT_DOVIZ),\n"
                        "FYT_KUR=:FytKur1\n"
                        "WHERE STOK_KOD_NO=:StokKodNo")},
    };
    // clang-format on
    kind.statementStep = {QStringLiteral("qUpStokAlisFyt")};
    using C = Conversion;
    using enum Presence;
    // clang-format off
    kind.columns = {
        // column, header, width, conversion, parameter, presence, examples
        {1, "Marka", 15, C::Text, "", Optional, {"GRV", "GRV"}},
        {2, "Parça Kodu", 25, C::Text, "StokKodNo", Mandatory, {"7700500168", "8200012345"}},
        {3, "Satış Fiyatı(TL)", 0, C::Float, "AlisFiyatTL", Optional, {"125,5", "480"}},
        {4, "Satış Fiyatl(USD)", 0, C::Float, "AlisFiyatUsd", Optional, {"4,2", "16"}},
        {5, "Satış Fiyatı(Döviz)", 0, C::Float, "AlisFiyatDoviz", Optional, {"3,9", "14,75"}},
        {6, "Döviz Türü", 5, C::UpperText, "FytKur1", Optional, {"EUR", "EUR"}},
    };
    // clang-format on
    kind.failureKey = [](const Row& row) {
        // Follows the order announced in listHeader, brand and then code: the first example row
        // gives GRV-7700500168.
        return row.shown(1) + QStringLiteral("-") + row.shown(2);
    };
    // An UPDATE whose WHERE matches no card succeeds without changing anything, so the database
    // reports no error to show. This text tells the user why the row had no effect.
    kind.unchangedNote = [](const Row& row) {
        return row.shown(2) + QStringLiteral(" kodunda stok kartı yok");
    };
    return kind;
}

} // namespace garvina
