/*
 * Imports customer sheets through the "cari" kind and checks what reaches the CARI table: texts
 * trimmed and cut to width, phone numbers put into one fixed shape, and codes refused when too
 * long or already held. The _data functions supply the server and, for phones, a cell with its
 * expected value and notice; each test then runs one import on a harness of its own and reads the
 * table back with SQL. The header constant stands first in most runs because the data begins at
 * sheet row 2. Failure lines are numbered by failure, while notices and reasons give the sheet
 * row.
 */
#include "ImportHarness.h"
#include "ImportKinds.h"

#include <QTest>

using namespace garvina;
using namespace garvina::test;

namespace {

const Rows header = {{"CariKod", "Firma/Müşteri Adı", "Yetkili Adı", "Adres-1", "Adres-2", "Semt",
                      "İli", "Telefon-1", "Telefon-2", "Fax", "V.Dairesi", "Vergi No"}};

// The columns come back in the order of the sheet, followed by CARI_GRP_KOD, which no sheet column
// supplies. The sort by code gives the rows a fixed order to compare.
const QString allColumns = QStringLiteral(
    "SELECT CARI_KOD, FIRMA_ADI, YETKILI_ADI, ADRES_1, ADRES_2, SEMT, ILI, TEL1, TEL2, FAKS, VD, "
    "VN, CARI_GRP_KOD FROM CARI ORDER BY CARI_KOD");

const ImportKind& cari() { return *importKindNamed(QStringLiteral("cari")); }

} // namespace

class TestCariAktar : public QObject {
    Q_OBJECT

private slots:
    void everyColumnAsWritten_data() { addServerRows("cari"); }
    void everyColumnAsWritten() {
        QFETCH(TestServer, server);
        ImportHarness h(server);
        // The row has thirteen cells for twelve headers; the extra one must neither stop the row
        // nor reach the table.
        const RunOutcome outcome =
            h.run(cari(), header + Rows{
                                       {"C0001", "Yıldız Otomotiv", "Mehmet Yıldız",
                                        "Atatürk Cad. 12", "Sanayi", "Kadıköy", "İstanbul",
                                        "0216 345 67 89", "(0532) 123 45 67", "0216-345-67-90",
                                        "Kadıköy", 1234567890, "sütun M okunmaz"},
                                   });
        QCOMPARE(outcome.transferred, 1);
        // Phones are reduced to digits, lose the leading zero and are grouped 3-3-4 with a hyphen
        // at the end: "0216 345 67 89" becomes "(216)345 6789-". The tax number is a number cell
        // and must arrive as plain digits in a text. The final "K" is expected in every account
        // without a cell for it.
        QCOMPARE(h.select(allColumns),
                 (QList<QVariantList>{
                     {"C0001", "Yıldız Otomotiv", "Mehmet Yıldız", "Atatürk Cad. 12", "Sanayi",
                      "Kadıköy", "İstanbul", "(216)345 6789-", "(532)123 4567-", "(216)345 6790-",
                      "Kadıköy", "1234567890", "K"},
                 }));
        QCOMPARE(h.result.header, QStringLiteral("Aktarılamayan Kayıtların CARİ KOD ları :"));
    }

    // Whatever the phone cell holds, its text is cut to 17 before the digits are picked; a cut,
    // and a text without digits, are named.
    void phoneCells_data() {
        QTest::addColumn<TestServer>("server");
        QTest::addColumn<Cell>("phone");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("notice"); // after each column's header; empty: none
        for (const TestServer& server : testServers()) {
            newServerRow(server, "text with the zero")
                << Cell("0123 456 78 90") << QVariant("(123)456 7890-") << "";
            // With no leading zero to drop, all ten digits are used, so this gives the same result
            // as the row above.
            newServerRow(server, "number without it")
                << Cell(1234567890) << QVariant("(123)456 7890-") << "";
            // The first 17 characters are "0123 456 78 90 da", which still hold the whole number;
            // the 45 of the extension is gone before digits are picked.
            newServerRow(server, "longer than 17")
                << Cell("0123 456 78 90 dahili 45") << QVariant("(123)456 7890-")
                << "24 karakter, ilk 17 karakteri yazıldı";
            newServerRow(server, "no digits")
                << Cell("yok") << QVariant() << "'yok' bir telefon numarası değil; boş yazıldı";
            newServerRow(server, "empty") << Cell() << QVariant() << "";
            // An error value gets a notice of its own kind and is not treated as the text "#N/A"
            // without digits.
            newServerRow(server, "error value")
                << Cell::error(0x2A) << QVariant() << "'#N/A' bir hata değeri; boş yazıldı";
        }
    }
    void phoneCells() {
        QFETCH(TestServer, server);
        QFETCH(Cell, phone);
        QFETCH(QVariant, stored);
        QFETCH(QString, notice);
        ImportHarness h(server);
        // the row before holds every number, so that one carried over would show
        h.run(cari(), header + Rows{
                                   {"C1", "", "", "", "", "", "", "0111 111 11 11",
                                    "0222 222 22 22", "0333 333 33 33"},
                                   {"C2", "Firma", "", "", "", "", "", phone, phone, phone},
                               });
        // The name is selected too, to show that a phone that fails leaves the rest of its row in
        // place.
        QCOMPARE(h.select("SELECT TEL1, TEL2, FAKS, FIRMA_ADI FROM CARI WHERE CARI_KOD = 'C2'"),
                 (QList<QVariantList>{{stored, stored, stored, "Firma"}}));
        // The same cell stands in all three phone columns, so a notice is expected three times, in
        // column order. An empty phone is NULL without any notice.
        QStringList notices;
        if (!notice.isEmpty())
            for (const char* column : {"Telefon-1", "Telefon-2", "Fax"})
                notices << QStringLiteral("Satır 3: %1 %2").arg(column, notice);
        QCOMPARE(h.result.notices, notices);
    }

    // Empty text columns are the empty text, not NULL; the account is written all the same.
    void emptyTextColumns_data() { addServerRows("cari"); }
    void emptyTextColumns() {
        QFETCH(TestServer, server);
        ImportHarness h(server);
        h.run(cari(), header + Rows{{"C1"}});
        // The row ends after its code, so the missing cells count as empty: nine... texts are
        // stored as "" while the three phones are NULL.
        QCOMPARE(h.select(allColumns), (QList<QVariantList>{
                                           {"C1", "", "", "", "", "", "", QVariant(), QVariant(),
                                            QVariant(), "", "", "K"},
                                       }));
    }

    // A 60-character name keeps its first 45, and says so; a 14-character code is refused,
    // shown whole in its failure line: its first 11 would be another account's code.
    void textsCutAfterTrimming_data() { addServerRows("cari"); }
    void textsCutAfterTrimming() {
        QFETCH(TestServer, server);
        ImportHarness h(server);
        // The kept part is made of letters that take two bytes each in UTF-8, so a cut at 45 bytes
        // instead of 45 characters would keep only 22 of them. The x's mark what must go.
        const QString name60 = QString(45, u'Ö') + QString(15, u'x');
        // The first code is 13 characters with its spaces and exactly 11 without them, so it
        // passes only if it is trimmed before it is measured.
        const RunOutcome outcome = h.run(cari(), header + Rows{
                                                              {"  C0000000001", "   " + name60},
                                                              {"C0000000001ABC", "ikinci"},
                                                          });
        QCOMPARE(h.select("SELECT CARI_KOD, FIRMA_ADI FROM CARI"),
                 (QList<QVariantList>{{"C0000000001", QString(45, u'Ö')}}));
        QCOMPARE(h.result.notices,
                 QStringList{"Satır 2: Firma/Müşteri Adı 60 karakter, ilk 45 karakteri yazıldı"});
        // Failure 1 is sheet row 3: the line counts failures and the reason below names the row.
        QCOMPARE(h.result.lines, QStringList{"1-->C0000000001ABC"});
        QCOMPARE(h.result.reasons, QStringList{"Satır 3: CariKod 14 karakter; en çok 11 olabilir"});
        QCOMPARE(outcome.transferred, 1);
    }

    // The database refuses a code it holds; the first account stays as it was.
    void duplicateCode_data() { addServerRows("cari"); }
    void duplicateCode() {
        QFETCH(TestServer, server);
        ImportHarness h(server);
        // The fourth row has only spaces for a code, which ends the reading, so C0099 below it
        // must not arrive.
        const RunOutcome outcome = h.run(cari(), header + Rows{
                                                              {"C0042", "ilk"},
                                                              {"C0043", "başka"},
                                                              {"C0042", "tekrar"},
                                                              {"   "},
                                                              {"C0099", "boşluktan sonra"},
                                                          });
        QCOMPARE(h.result.lines, QStringList{"1-->C0042"});
        QCOMPARE(outcome.transferred, 2);
        // C0042 keeps the name "ilk", which shows that the repeated row neither replaced nor
        // changed the account.
        QCOMPARE(h.select("SELECT CARI_KOD, FIRMA_ADI FROM CARI ORDER BY CARI_KOD"),
                 (QList<QVariantList>{{"C0042", "ilk"}, {"C0043", "başka"}}));
    }

    // Row 1 is never read, whatever it holds.
    void firstRowIgnored_data() { addServerRows("cari"); }
    void firstRowIgnored() {
        QFETCH(TestServer, server);
        ImportHarness h(server);
        // Row 1 holds a code and a name that would import well as data, so C9 in the table would
        // mean that it had been read.
        h.run(cari(), Rows{{"C9", "başlık değil"}, {"C1", "Firma"}});
        QCOMPARE(h.select("SELECT CARI_KOD FROM CARI"), (QList<QVariantList>{{"C1"}}));
    }
};

QTEST_GUILESS_MAIN(TestCariAktar)
#include "tst_cariaktar.moc"
