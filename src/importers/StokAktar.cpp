/*
 * Describes the stock import: column texts, a number from the NEWSTOK counter and two computed
 * values together fill the INSERT into STOK. Small step functions compute what no column gives
 * directly, and a separate step offers a link between the stock code and its model. The steps find
 * their statements by the names given in stokKind(), so a renamed statement or parameter must
 * change in both places.
 */
#include "Importers.h"

#include "db/Query.h"
#include "db/RowWriter.h"

namespace garvina {

namespace {

// Fills AcilisTarihi, which no column supplies, with the time the row reports as now.
void setOpeningTime(Row& row) {
    row.query(QStringLiteral("qryStokAktar"))
        .setDateTime(QStringLiteral("AcilisTarihi"), row.now());
}

// Derives YeniKodSon from the stock code of column 3: a code of 25 characters keeps its first 20,
// while "7700500168" goes in whole. Without a code the parameter is not set here.
void setShortCode(Row& row) {
    const auto code = row.textOf(3);
    if (!code)
        return;
    row.query(QStringLiteral("qryStokAktar")).setText(QStringLiteral("YeniKodSon"), code->left(20));
}

// The link of the row's stock code to its model, offered for every data row whose code was
// read; a refused link leaves no trace.
void linkModel(Row& row) {
    const auto code = row.textOf(3);
    if (!code)
        return;
    // The link has its own statement, so its StokKodNo must be set again although the STOK insert
    // has a parameter of the same name. A row without a model still offers the link, with ModelKod
    // not set here.
    Query& link = row.query(QStringLiteral("qryPAracTip"));
    link.setText(QStringLiteral("StokKodNo"), *code);
    if (const auto model = row.textOf(2))
        link.setText(QStringLiteral("ModelKod"), *model);
    // A unit of its own, outside statementStep, and marked Offered, which keeps the link apart
    // from the STOK insert and the counter update.
    row.units().addUnit({&link}, UnitSize::OneStatement, UnitRole::Offered);
}

} // namespace

// Every placeholder of the STOK insert needs one source: the counter gives StokNo, lastSteps give
// AcilisTarihi and YeniKodSon, and the columns give the rest.
ImportKind stokKind() {
    ImportKind kind;
    kind.index = 1;
    kind.option = QStringLiteral("Stok Tanımları Aktarımı");
    kind.cliName = QStringLiteral("stok");
    kind.picture = QStringLiteral("imgExcelStok");
    kind.pictureAt = {{0, 0}, {725, 73}};
    kind.keyColumn = 3;
    kind.listHeader = QStringLiteral("Aktarılamayan Kayıtların STOK_KOD_NO ları :");
    // clang-format off
    kind.statements = {
        {QStringLiteral("qryNewStok"), QStringLiteral("SELECT YENINO FROM NEWSTOK")},
        {QStringLiteral("qryStokAktar"),
         QStringLiteral("INSERT INTO STOK(STOK_NO,STOK_KOD_NO,STOK_ADI_TR,MARKAKOD,MODEL_NO,ACILIS_TRH,GRUP_NO,BIRIMI,STOK_ADI_ING,KDV,ORJ,YENI_KOD_SON,RAF_YERI)\n"
                        "VALUES(:StokNo,:StokKodNo,:StokAdiTr,:Marka,:ModelKod,:AcilisTarihi,:GrupNo,:Birimi,:StokAdiIng,:Kdv,:Orjinal,:YeniKodSon,:RafYeri)")},
        {QStringLiteral("qryNewStokArtir"), QStringLiteral("UPDATE NEWSTOK SET YENINO=YENINO+1")},
        {QStringLiteral("qryPAracTip"),
         QStringLiteral("INSERT INTO PARACTIP(PA_STOK,PA_MODEL)\n"
                        "VALUES(:StokKodNo,:ModelKod)")},
    };
    // clang-format on
    kind.statementStep = {QStringLiteral("qryStokAktar"), QStringLiteral("qryNewStokArtir")};
    // Read anew for each row; a counter that cannot be read ends the run before the row writes.
    kind.counter = {{"qryNewStok", "YENINO", "qryNewStokArtir", "StokNo",
                     "NEWSTOK tablosunda yeni stok numarası (YENINO) yok"}};
    using C = Conversion;
    using enum Presence;
    // clang-format off
    kind.columns = {
        // column, header, width, conversion, parameter, presence, examples
        {1, "Marka", 15, C::Text, "Marka", Optional, {"GRV", "GRV"}},
        {2, "Model", 10, C::Text, "ModelKod", Optional, {"M100", "M200"}},
        {3, "Stok Kod No", 25, C::Text, "StokKodNo", Mandatory, {"7700500168", "8200012345"}},
        {4, "Stok Adı Tr", 45, C::Text, "StokAdiTr", Optional, {"Yağ filtresi", "Fren balatası"}},
        {5, "GrupNo", 11, C::Text, "GrupNo", Optional, {"01", "02"}},
        {6, "Birimi", 5, C::Text, "Birimi", Optional, {"ADET", "TAKIM"}},
        {7, "Stok Adı İng.", 45, C::Text, "StokAdiIng", Optional, {"Oil filter", "Brake pad"}},
        {8, "Kdv", 0, C::Int16, "Kdv", Optional, {"18", "18"}},
        {9, "Orijinal", 1, C::FirstChar, "Orjinal", Optional, {"E", "H"}},
        {10, "Raf Yeri", 7, C::Text, "RafYeri", Optional, {"A-01", "B-12"}},
    };
    // clang-format on
    kind.lastSteps = {{setOpeningTime}, {setShortCode}};
    // Kept out of lastSteps because it does not fill the STOK insert but adds a further unit.
    kind.afterProgress = {{linkModel}};
    kind.failureKey = [](const Row& row) { return row.shown(3); };
    return kind;
}

} // namespace garvina
