/*
 * Describes the labour import as plain data: each worksheet column names its conversion and the
 * parameter it fills in the one INSERT into FRT, and two constants fill the parameters that no
 * column supplies. Apart from the failure key, a small function that names a row, nothing here
 * runs per row. The parameter names must match the placeholders in the SQL text.
 */
#include "Importers.h"

namespace garvina {

ImportKind iscilikKind() {
    ImportKind kind;
    kind.index = 2;
    kind.option = QStringLiteral("İşçilik Tanımları");
    kind.cliName = QStringLiteral("iscilik");
    kind.picture = QStringLiteral("imgExcelIscilik");
    kind.pictureAt = {{0, 0}, {564, 73}};
    kind.keyColumn = 1;
    kind.listHeader = QStringLiteral("Aktarılamayan Kayıtların MARKA KOD,İŞÇİLİK KOD ları :");
    // clang-format off
    kind.statements = {
        {QStringLiteral("qryFrtAktar"),
         QStringLiteral("INSERT INTO FRT(FRT_KODU,MODEL_KODU,FRT_ADI,FRT_ZAMAN,BIRIM_FIYAT_TL,KDV,KBMY)\n"
                        "VALUES(:FrtKodu,:ModelKodu,:FrtAdiTr,:FrtZaman,:BirimFiyatTL,:Kdv,:Kbmy)")},
    };
    // clang-format on
    kind.statementStep = {QStringLiteral("qryFrtAktar")};
    using C = Conversion;
    using enum Presence;
    // clang-format off
    kind.columns = {
        // column, header, width, conversion, parameter, presence, examples
        {1, "İşçilik Kod", 15, C::Text, "FrtKodu", Mandatory, {"01010", "01020"}},
        {2, "Marka Kod", 15, C::Text, "", Mandatory, {"GRV", "GRV"}},
        {3, "Model Kod", 15, C::Text, "ModelKodu", Optional, {"M100", "M100"}},
        {4, "Açıklama", 45, C::Text, "FrtAdiTr", Optional, {"Motor yağı değişimi", "Fren balata değişimi"}},
        {5, "Birim Fiyat", 0, C::Float, "BirimFiyatTL", Optional, {"450", "1200,5"}},
        {6, "Süre", 0, C::Float, "FrtZaman", Optional, {"0,5", "1,25"}},
    };
    // clang-format on
    kind.constants = {{QStringLiteral("Kdv"), 18.0}, {QStringLiteral("Kbmy"), QStringLiteral("K")}};
    // The brand code of column 2 has no placeholder in the INSERT and serves here instead. Brand
    // first, as listHeader announces: the first example row gives "GRV--01010".
    kind.failureKey = [](const Row& row) {
        return row.shown(2) + QStringLiteral("--") + row.shown(1);
    };
    return kind;
}

} // namespace garvina
