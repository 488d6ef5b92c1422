#include "ImportHarness.h"
#include "ImportKinds.h"

#include "db/Query.h"

#include <QTest>

using namespace garvina;
using namespace garvina::test;

namespace {

const Rows header = {{"Marka", "Parça Kodu", "Satış Fiyatı(TL)", "Satış Fiyatl(USD)",
                      "Satış Fiyatı(Döviz)", "Döviz Türü"}};

const ImportKind& fiyat() { return *importKindNamed(QStringLiteral("fiyat")); }

// Stock items that exist before the update: one code under two brands, and one more.
struct PriceHarness : ImportHarness {
    explicit PriceHarness(const TestServer& server, const QString& locale = QStringLiteral("tr_TR"))
        : ImportHarness(server, locale) {
        exec("INSERT INTO STOK(STOK_NO, STOK_KOD_NO, MARKAKOD, SAT_FYT_TL, SAT_FYT_USD, "
             "SAT_FYT_DOVIZ, FYT_KUR) VALUES"
             "(1, 'P100', 'GRV', 10, 1, 0.9, 'EUR'),"
             "(2, 'P100', 'OTR', 11, 1.1, 1, 'EUR'),"
             "(3, 'P200', 'GRV', 20, 2, 1.8, 'EUR')");
    }
    QList<QVariantList> prices() {
        return select("SELECT STOK_NO, SAT_FYT_TL, SAT_FYT_USD, SAT_FYT_DOVIZ, FYT_KUR FROM STOK "
                      "ORDER BY STOK_NO");
    }
    // The database refuses a negative lira price.
    void refuseNegativePrices(const TestServer& server) {
        // one statement: the trigger's own ";" would split a script
        if (server.engineName == u"sqlite")
            Query(database(),
                  "CREATE TRIGGER NEGATIF BEFORE UPDATE ON STOK WHEN NEW.SAT_FYT_TL < 0 "
                  "BEGIN SELECT RAISE(ABORT, 'negatif fiyat'); END")
                .execSql();
        else
            exec("ALTER TABLE STOK ADD CONSTRAINT NEGATIF CHECK (SAT_FYT_TL >= 0)");
    }
};

} // namespace

class TestAlisFiyatAktar : public QObject {
    Q_OBJECT

private slots:
    // Every item with the code takes the row's prices, whatever brand the row names; a code
    // that exists nowhere counts and changes nothing.
    void pricesWritten_data() { addServerRows("fiyat"); }
    void pricesWritten() {
        QFETCH(TestServer, server);
        PriceHarness h(server);
        const RunOutcome outcome =
            h.run(fiyat(), header + Rows{
                                        {"YOK", "P100", "125,5", 4.25, "3,9", "usd"},
                                        {"GRV", "P999", 1, 1, 1, "TL"},
                                    });
        QCOMPARE(outcome.transferred, 2);
        QCOMPARE(h.result.lines, QStringList());
        QCOMPARE(h.result.unchanged, QStringList{"Satır 3: P999 kodunda stok kartı yok"});
        QCOMPARE(h.prices(), (QList<QVariantList>{{1, 125.5, 4.25, 3.9, "USD"},
                                                  {2, 125.5, 4.25, 3.9, "USD"},
                                                  {3, 20.0, 2.0, 1.8, "EUR"}}));
        QCOMPARE(h.result.header,
                 QStringLiteral("Aktarılamayan Kayıtların MARKA,STOK_KOD_NO ları :"));
    }

    // A blank price, or one that is not a number, keeps the stored price; an empty currency
    // cell sets the empty text.
    void pricesKept_data() { addServerRows("fiyat"); }
    void pricesKept() {
        QFETCH(TestServer, server);
        PriceHarness h(server);
        h.run(fiyat(), header + Rows{
                                    {"GRV", "P200", 50, 5, 4.5, "EUR"},
                                    {"GRV", "P100", Cell(), "12.5", "bedava"},
                                });
        QCOMPARE(h.prices(), (QList<QVariantList>{{1, 10.0, 1.0, 0.9, ""},
                                                  {2, 11.0, 1.1, 1.0, ""},
                                                  {3, 50.0, 5.0, 4.5, "EUR"}}));
    }

    // Upper-cased by the regional settings, then cut to 5.
    // clang-format off
    void currencyKinds_data() {
        QTest::addColumn<TestServer>("server");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("stored");
        for (const TestServer& server : testServers()) {
            newServerRow(server, "lower case") << "tr_TR" << " eur " << "EUR";
            newServerRow(server, "six letters") << "tr_TR" << "dolars" << "DOLAR";
            newServerRow(server, "Turkish dotted i") << "tr_TR" << "lira" << "LİRA";
            newServerRow(server, "English i") << "en_US" << "lira" << "LIRA";
            newServerRow(server, "cut after upper-casing") << "tr_TR" << "ßabcd" << "SSABC";
        }
    }
    // clang-format on
    void currencyKinds() {
        QFETCH(TestServer, server);
        QFETCH(QString, locale);
        QFETCH(QString, cell);
        QFETCH(QString, stored);
        PriceHarness h(server, locale);
        h.run(fiyat(), header + Rows{{"GRV", "P200", 1, 1, 1, cell}});
        QCOMPARE(h.value("SELECT FYT_KUR FROM STOK WHERE STOK_NO = 3").toString(), stored);
    }

    // A code over 25 characters is refused: cut, it would change the prices of the stock item
    // its first 25 name. Its line shows it whole; the brand, a value, is cut to 15. A row the
    // database refuses with an empty brand shows number, "-->", "-" and the code.
    void failureLines_data() { addServerRows("fiyat"); }
    void failureLines() {
        QFETCH(TestServer, server);
        PriceHarness h(server);
        h.refuseNegativePrices(server);
        const QString longCode = "P200" + QString(30, u'9');
        h.exec("UPDATE STOK SET STOK_KOD_NO = '" + longCode.left(25) + "' WHERE STOK_NO = 3");
        const RunOutcome outcome = h.run(fiyat(), header + Rows{
                                                               {"GRV", longCode, 77},
                                                               {"", "P100", -1},
                                                               {"MARKA-0123456789", longCode, -5},
                                                               {"GRV", " "},
                                                               {"GRV", "P100", 99},
                                                           });
        QCOMPARE(outcome.dataRows, 3);
        QCOMPARE(outcome.transferred, 0);
        QCOMPARE(h.result.lines, (QStringList{"1-->GRV-" + longCode, "2-->-P100",
                                              "3-->MARKA-012345678-" + longCode}));
        QCOMPARE(h.result.reasons[0],
                 QStringLiteral("Satır 2: Parça Kodu 34 karakter; en çok 25 olabilir"));
        QCOMPARE(h.result.notices,
                 QStringList{"Satır 4: Marka 16 karakter, ilk 15 karakteri yazıldı"});
        QCOMPARE(h.value("SELECT SAT_FYT_TL FROM STOK WHERE STOK_NO = 3").toDouble(), 20.0);
        QCOMPARE(h.value("SELECT SAT_FYT_TL FROM STOK WHERE STOK_NO = 1").toDouble(), 10.0);
    }
};

QTEST_GUILESS_MAIN(TestAlisFiyatAktar)
#include "tst_alisfiyataktar.moc"
