/*
 * Describes, as data, the import that inserts one vehicle for a row. Eight of the nine columns
 * feed the placeholder of the same name in the INSERT, and the ninth placeholder, Kdv, gets its
 * value from constants, as no column carries it. Column 5 is marked NotRead and has no parameter,
 * but it keeps its number so that those after it stay in place.
 */
#include "Importers.h"

namespace garvina {

ImportKind aracKind() {
    ImportKind kind;
    kind.index = 3;
    kind.option = QStringLiteral("Araç Tanımları Aktarımı");
    kind.cliName = QStringLiteral("arac");
    kind.picture = QStringLiteral("imgExcelArac");
    kind.pictureAt = {{-1, 0}, {762, 74}};
    // The chassis number, the only mandatory column; the plate before it may be left blank, so it
    // could not identify a row.
    kind.keyColumn = 2;
    kind.listHeader = QStringLiteral("Aktarılamayan Kayıtların PLAKA ve ŞASİ NO ları :");
    // clang-format off
    kind.statements = {
        {QStringLiteral("qryAracAktar"),
         QStringLiteral("INSERT INTO ARAC(SASE_NO,MOTOR_NO,CARI_KOD,ARC_MODEL_KODU,ARC_MODEL_TRH,PLAKA,KDV,GARANTI_BAS,ARC_RENK_KODU)\n"
                        "VALUES(:SaseNo,:MotorNo,:CariKod,:AracModelKodu,:AracModelTarihi,:Plaka,:Kdv,:GarantiBasTarihi,:AracRenkKodu)")},
    };
    // clang-format on
    kind.statementStep = {QStringLiteral("qryAracAktar")};
    using C = Conversion;
    using enum Presence;
    // clang-format off
    kind.columns = {
        // column, header, width, conversion, parameter, presence, examples
        {1, "Plaka No", 15, C::Text, "Plaka", Optional, {"34 ABC 123", "06 DEF 45"}},
        {2, "Şasi No", 30, C::Text, "SaseNo", Mandatory, {"VF1BB0A0H12345678", "VF1LM1B0H23456789"}},
        {3, "Motor No", 25, C::Text, "MotorNo", Optional, {"K9K1234567", "F4R7654321"}},
        {4, "CariKod", 11, C::Text, "CariKod", Optional, {"C0001", "C0002"}},
        {5, "Marka", 0, C::NotRead, "", Optional, {"GRV", "GRV"}},
        {6, "ModelKodu", 15, C::Text, "AracModelKodu", Optional, {"M100", "M200"}},
        {7, "Model Yılı", 0, C::Int16, "AracModelTarihi", Optional, {"2019", "2021"}},
        {8, "Renk", 5, C::Text, "AracRenkKodu", Optional, {"BYZ", "GRI"}},
        {9, "Trf.Çıkış", 0, C::Date, "GarantiBasTarihi", Optional, {"15.03.2019", "02.11.2021"}},
    };
    // clang-format on
    kind.constants = {{QStringLiteral("Kdv"), 18.0}};
    // Joins plate and chassis number in the order listHeader announces. The first example row
    // gives 34 ABC 123--VF1BB0A0H12345678.
    kind.failureKey = [](const Row& row) {
        return row.shown(1) + QStringLiteral("--") + row.shown(2);
    };
    // unchangedNote is left unset, as an INSERT of one row of values either adds it or fails.
    return kind;
}

} // namespace garvina
