#include "Importers.h"

namespace garvina {

ImportKind iscilikKind() {
    ImportKind kind;
    kind.index = 2;
    kind.option = QStringLiteral("İşçilik Tanımları");
    kind.importer = QStringLiteral("IscilikAktar");
    kind.cliName = QStringLiteral("iscilik");
    kind.picture = QStringLiteral("imgExcelIscilik");
    kind.keyColumn = 1;
    kind.keyWidth = 15;
    kind.listHeader = QStringLiteral("Aktarılamayan Kayıtların MARKA KOD,İŞÇİLİK KOD ları :");
    kind.statements = {
        {QStringLiteral("qryFrtAktar"),
         QStringLiteral(
             "INSERT INTO FRT(FRT_KODU,MODEL_KODU,FRT_ADI,FRT_ZAMAN,BIRIM_FIYAT_TL,KDV,KBMY)\n"
             "VALUES(:FrtKodu,:ModelKodu,:FrtAdiTr,:FrtZaman,:BirimFiyatTL,:Kdv,:Kbmy)")},
    };
    kind.statementStep = {QStringLiteral("qryFrtAktar")};
    using C = Conversion;
    kind.columns = {
        // column, header, width, conversion, parameter, mandatory, examples
        {1, "İşçilik Kod", 15, C::Text, "FrtKodu", true, {"01010", "01020"}},
        {2, "Marka Kod", 15, C::Text, "", true, {"GRV", "GRV"}},
        {3, "Model Kod", 15, C::Text, "ModelKodu", false, {"M100", "M100"}},
        {4,
         "Açıklama",
         45,
         C::Text,
         "FrtAdiTr",
         false,
         {"Motor yağı değişimi", "Fren balata değişimi"}},
        {5, "Birim Fiyat", 0, C::Float, "BirimFiyatTL", false, {"450", "1200,5"}},
        {6, "Süre", 0, C::Float, "FrtZaman", false, {"0,5", "1,25"}},
    };
    kind.constants = {{QStringLiteral("Kdv"), 18.0}, {QStringLiteral("Kbmy"), QStringLiteral("K")}};
    kind.failureLine = [](int number, const Row& row) {
        return failurePrefix(number) + row.shown(2) + QStringLiteral("--") + row.shown(1);
    };
    return kind;
}

} // namespace garvina
