#include "Importers.h"

namespace garvina {

ImportKind fiyatKind() {
    ImportKind kind;
    kind.index = 4;
    kind.option = QStringLiteral("Satış Fiyatları Aktarımı");
    kind.importer = QStringLiteral("AlisFiyatAktar");
    kind.cliName = QStringLiteral("fiyat");
    kind.picture = QStringLiteral("imgExcelFiyatAktar");
    kind.keyColumn = 2;
    kind.keyWidth = 25;
    kind.listHeader = QStringLiteral("Aktarılamayan Kayıtların MARKA,STOK_KOD_NO ları :");
    // A price left blank, or not a number, keeps the stored price.
    kind.statements = {
        {QStringLiteral("qUpStokAlisFyt"),
         QStringLiteral("UPDATE STOK SET\n"
                        "SAT_FYT_TL=COALESCE(:AlisFiyatTL,SAT_FYT_TL),\n"
                        "SAT_FYT_USD=COALESCE(:AlisFiyatUsd,SAT_FYT_USD),\n"
                        "SAT_FYT_DOVIZ=COALESCE(:AlisFiyatDoviz,SAT_FYT_DOVIZ),\n"
                        "FYT_KUR=:FytKur1\n"
                        "WHERE STOK_KOD_NO=:StokKodNo")},
    };
    kind.statementStep = {QStringLiteral("qUpStokAlisFyt")};
    using C = Conversion;
    kind.columns = {
        // column, header, width, conversion, parameter, mandatory, examples
        {1, "Marka", 15, C::Text, "", false, {"GRV", "GRV"}},
        {2, "Parça Kodu", 25, C::Text, "StokKodNo", true, {"7700500168", "8200012345"}},
        {3, "Satış Fiyatı(TL)", 0, C::Float, "AlisFiyatTL", false, {"125,5", "480"}},
        {4, "Satış Fiyatl(USD)", 0, C::Float, "AlisFiyatUsd", false, {"4,2", "16"}},
        {5, "Satış Fiyatı(Döviz)", 0, C::Float, "AlisFiyatDoviz", false, {"3,9", "14,75"}},
        {6, "Döviz Türü", 5, C::UpperText, "FytKur1", false, {"EUR", "EUR"}},
    };
    kind.failureLine = [](int number, const Row& row) {
        return failurePrefix(number) + row.shown(1) + QStringLiteral("-") + row.shown(2);
    };
    return kind;
}

} // namespace garvina
