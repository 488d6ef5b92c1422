/*
 * Imports small vehicle sheets through the "arac" kind and compares the ARAC table, the notices
 * and the failure lines with literal expectations. Each test has a _data partner that Qt Test runs
 * first; its rows carry the server and, for the conversion tests, a cell with the value and notice
 * expected of it. The test body fetches these, builds a harness for that server, runs the import
 * once and only then queries the database and h.result. Cells are matched to columns by position,
 * and the header takes sheet row 1, so the second vehicle of a run is "Satır 3" in the messages.
 */
#include "ImportHarness.h"
#include "ImportKinds.h"

#include <QTest>

using namespace garvina;
using namespace garvina::test;

namespace {

const Rows header = {{"Plaka No", "Şasi No", "Motor No", "CariKod", "Marka", "ModelKodu",
                      "Model Yılı", "Renk", "Trf.Çıkış"}};

// The result of the lookup is dereferenced unchecked, so "arac" must stay a name that
// importKindNamed knows.
const ImportKind& arac() { return *importKindNamed(QStringLiteral("arac")); }

// A vehicle row with the given model year and warranty start cells.
QList<Cell> vehicle(const QString& chassis, const Cell& year, const Cell& warranty) {
    // The cells follow the order of the header above. The six fixed ones raise no notice of their
    // own, so a notice in these tests comes from the year or the warranty cell.
    return {"34 ABC 12", chassis, "K9K123", "C0001", "GRV", "M100", year, "BYZ", warranty};
}

} // namespace

class TestAracAktar : public QObject {
    Q_OBJECT

private slots:
    void everyColumnAsWritten_data() { addServerRows("arac"); }
    void everyColumnAsWritten() {
        QFETCH(TestServer, server);
        ImportHarness h(server);
        // The row has ten cells for nine headers, and its brand is an error value; neither may
        // keep the row from being transferred.
        const RunOutcome outcome =
            h.run(arac(), header + Rows{
                                       {" 34 ABC 123 ", "VF1BB0A0H12345678", "K9K1234567", "C0001",
                                        Cell::error(0x2A), "M100", 2019, "BYZ", "15.03.2019",
                                        "sütun J okunmaz"},
                                   });
        QCOMPARE(outcome.transferred, 1);
        // KDV has no column in the sheet, yet 18.0 is expected in it. The brand is not selected.
        const QList<QVariantList> rows =
            h.select("SELECT PLAKA, SASE_NO, MOTOR_NO, CARI_KOD, ARC_MODEL_KODU, ARC_MODEL_TRH, "
                     "ARC_RENK_KODU, KDV, GARANTI_BAS FROM ARAC");
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].mid(0, 8), (QVariantList{"34 ABC 123", "VF1BB0A0H12345678", "K9K1234567",
                                                  "C0001", "M100", 2019, "BYZ", 18.0}));
        // The date is compared apart from the other eight values, because toDate() gives the same
        // QDate whether the driver returns a date, a date-time or an ISO text.
        QCOMPARE(rows[0][8].toDate(), QDate(2019, 3, 15));
        QCOMPARE(h.result.header,
                 QStringLiteral("Aktarılamayan Kayıtların PLAKA ve ŞASİ NO ları :"));
    }

    // The model year as written, within 16 bits; NULL otherwise, and named.
    void modelYears_data() {
        QTest::addColumn<TestServer>("server");
        QTest::addColumn<Cell>("year");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("notice"); // of row 3; empty: none
        for (const TestServer& server : testServers()) {
            // newServerRow is given the server, and the values streamed after it fill the
            // remaining columns in the order of the addColumn calls.
            newServerRow(server, "98 stays 98") << Cell(98) << QVariant(98) << "";
            newServerRow(server, "text year") << Cell(" 2021 ") << QVariant(2021) << "";
            newServerRow(server, "over 16 bits")
                << Cell(70000) << QVariant()
                << "Model Yılı '70000' -32768 ile 32767 arasında değil";
            // This value does not fit 32 bits either, so narrowing it to an int before the range
            // check could wrap it into some other year. It must give the range notice, not the one
            // for text that is no number.
            newServerRow(server, "over 32 bits")
                << Cell("99999999999") << QVariant()
                << "Model Yılı '99999999999' -32768 ile 32767 arasında değil";
            // The notice quotes the number with the regional decimal comma, so 2019.5 appears as
            // '2019,5'.
            newServerRow(server, "not a whole number")
                << Cell(2019.5) << QVariant() << "Model Yılı '2019,5' bir tamsayı değil";
            newServerRow(server, "words")
                << Cell("yirmi") << QVariant() << "Model Yılı 'yirmi' bir tamsayı değil";
            // An empty year is NULL as well, but without a notice, unlike the values that fail to
            // convert.
            newServerRow(server, "empty") << Cell() << QVariant() << "";
        }
    }
    void modelYears() {
        QFETCH(TestServer, server);
        QFETCH(Cell, year);
        QFETCH(QVariant, stored);
        QFETCH(QString, notice);
        ImportHarness h(server);
        // S1 goes first with a valid year, so that a value carried over to S2 would show as 2005
        // where NULL is expected.
        h.run(arac(), header + Rows{vehicle("S1", 2005, ""), vehicle("S2", year, "")});
        QCOMPARE(h.value("SELECT ARC_MODEL_TRH FROM ARAC WHERE SASE_NO = 'S2'"), stored);
        QCOMPARE(h.result.notices, notice.isEmpty()
                                       ? QStringList()
                                       : QStringList{"Satır 3: " + notice + "; boş yazıldı"});
    }

    // The warranty start by the regional short date format, the current year at 2024; a text
    // that is no date is NULL and named.
    void warrantyDates_data() {
        QTest::addColumn<TestServer>("server");
        QTest::addColumn<Cell>("warranty");
        QTest::addColumn<QDate>("stored");  // invalid: NULL
        QTest::addColumn<QString>("shown"); // as the notice quotes it; empty: no notice
        for (const TestServer& server : testServers()) {
            newServerRow(server, "text date") << Cell("13.05.2022") << QDate(2022, 5, 13) << "";
            // This row and the next mark the edges of the hundred years for two-digit years: with
            // 2024 as the current year they run from 1974 to 2073.
            newServerRow(server, "two-digit 74 is 1974")
                << Cell("01.02.74") << QDate(1974, 2, 1) << "";
            newServerRow(server, "two-digit 73 is 2073")
                << Cell("01.02.73") << QDate(2073, 2, 1) << "";
            newServerRow(server, "two numbers: this year")
                << Cell("13.05") << QDate(2024, 5, 13) << "";
            newServerRow(server, "date cell")
                << Cell::date(QDate(1999, 12, 31)) << QDate(1999, 12, 31) << "";
            // A date cell is accepted, but one with a time of day is not; the notice quotes its
            // day without a leading zero.
            newServerRow(server, "date-time cell fails")
                << Cell::dateTime(QDateTime(QDate(2020, 1, 2), QTime(10, 30))) << QDate()
                << "2.01.2020 10:30:00";
            newServerRow(server, "empty fails") << Cell() << QDate() << "";
            // The day must not roll over into March: a date that does not exist is NULL.
            newServerRow(server, "impossible date fails")
                << Cell("31.02.2024") << QDate() << "31.02.2024";
            newServerRow(server, "another separator fails")
                << Cell("13/05/2022") << QDate() << "13/05/2022";
        }
    }
    void warrantyDates() {
        QFETCH(TestServer, server);
        QFETCH(Cell, warranty);
        QFETCH(QDate, stored);
        QFETCH(QString, shown);
        ImportHarness h(server);
        h.run(arac(),
              header + Rows{vehicle("S1", 2005, "01.01.2001"), vehicle("S2", 2005, warranty)});
        // A NULL gives an invalid QDate through toDate(), which equals the QDate() that the
        // failing rows expect.
        QCOMPARE(h.value("SELECT GARANTI_BAS FROM ARAC WHERE SASE_NO = 'S2'").toDate(), stored);
        QCOMPARE(h.result.notices, shown.isEmpty() ? QStringList()
                                                   : QStringList{"Satır 3: Trf.Çıkış '" + shown +
                                                                 "' bir tarih değil; boş yazıldı"});
    }

    // An empty plate is still a data row; a 35-character chassis is refused, whole in its
    // line, while a plate over 15, a value, is cut in the line as in the table.
    void failureLines_data() { addServerRows("arac"); }
    void failureLines() {
        QFETCH(TestServer, server);
        ImportHarness h(server);
        // The 35 characters start with the same 30 that the first row uses as its whole chassis
        // number, so cutting instead of refusing would turn this vehicle into the first one.
        const QString chassis35 = "VF1BB0A0H12345678VF1BB0A0H123456789";
        QCOMPARE(chassis35.size(), 35);
        const RunOutcome outcome = h.run(arac(), header + Rows{
                                                              {"34 A 1", chassis35.left(30)},
                                                              {"", chassis35},
                                                              {"06 B 2", "S2"},
                                                              {"06 B 3 0123456789", "S2"},
                                                              {"01 C 1", "   "},
                                                              {"01 C 2", "S9"},
                                                          });
        // Six rows are given and four are counted: the blank chassis in the fifth ends the
        // reading, so S9 after it is not reached. The blank plate in the second row ends nothing.
        QCOMPARE(outcome.dataRows, 4);
        // The number before the arrow counts failures, not sheet rows. The second failure is sheet
        // row 5, whose chassis S2 is taken by row 4; its 17-character plate loses its last two
        // digits.
        QCOMPARE(h.result.lines, (QStringList{"1-->--" + chassis35, "2-->06 B 3 01234567--S2"}));
        QCOMPARE(h.result.reasons[0],
                 QStringLiteral("Satır 3: Şasi No 35 karakter; en çok 30 olabilir"));
        // The cut is named although the row itself was refused afterwards.
        QCOMPARE(h.result.notices,
                 QStringList{"Satır 5: Plaka No 17 karakter, ilk 15 karakteri yazıldı"});
        QCOMPARE(h.select("SELECT SASE_NO, PLAKA FROM ARAC ORDER BY SASE_NO"),
                 (QList<QVariantList>{{"S2", "06 B 2"}, {chassis35.left(30), "34 A 1"}}));
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it.
QTEST_GUILESS_MAIN(TestAracAktar)
#include "tst_aracaktar.moc"
