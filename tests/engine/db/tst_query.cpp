/*
 * Tests Query on each engine that testServers() offers: values written through parameters and read
 * back, row sets, and statements that the server refuses. Parameter parsing is tested on a
 * Database that is never opened. The tests of one engine share a company database, made on first
 * use by company(), so their rows stay side by side and each test needs keys that no other uses.
 * The time zone is set in initTestCase, before the first connection is made.
 */
#include "Error.h"
#include "TestDatabases.h"
#include "db/Query.h"

#include <QTest>

#include <ctime>
#include <map>

using namespace garvina;
using namespace garvina::test;

namespace {

// Picks both the setter used for writing and the way the value is compared after reading. Null
// goes with a column of any type, so it is a kind of its own.
enum class Kind { Text, Float, Integer, Date, DateTime, Null };

// A second connection to the same database: sees only what the first has committed.
std::unique_ptr<Database> secondConnection(const TestServer& server, Database& first) {
    const QString database = first.login().database;
    return openDatabase(server, database, QStringLiteral("second"));
}

// The counter lives as long as the process, so no key comes twice: K1, K2, K3. The digits after
// the K also serve as a number where a table needs one.
QString uniqueKey() {
    static int counter = 0;
    return QStringLiteral("K%1").arg(++counter);
}

// What makes a row of a product table from a key alone.
struct KeyedRow {
    // The columns and values stand in the same order and are pasted into the INSERT as they are,
    // so values may hold placeholders as well as literals.
    QString columns;
    QString values;
    // The column that finds the row again in the SELECT.
    QString key;
};

// Any table but STOK, FRT and ARAC is taken to have CARI_KOD as its key. A new table with another
// key, or with more columns that must be filled, needs its own branch here.
KeyedRow keyedRow(const QString& table) {
    if (table == QLatin1StringView("STOK"))
        return {QStringLiteral("STOK_NO, STOK_KOD_NO, MARKAKOD"),
                QStringLiteral(":No, :Anahtar, 'M'"), QStringLiteral("STOK_KOD_NO")};
    if (table == QLatin1StringView("FRT"))
        return {QStringLiteral("FRT_KODU, MODEL_KODU"), QStringLiteral(":Anahtar, 'M'"),
                QStringLiteral("FRT_KODU")};
    const QString key =
        table == QLatin1StringView("ARAC") ? QStringLiteral("SASE_NO") : QStringLiteral("CARI_KOD");
    return {key, QStringLiteral(":Anahtar"), key};
}

// Every kind writes to the one parameter :Deger, which roundTrip() puts last in its INSERT.
void setValue(Query& query, Kind kind, const QVariant& value) {
    const QString name = QStringLiteral("Deger");
    switch (kind) {
    case Kind::Text: return query.setText(name, value.toString());
    case Kind::Float: return query.setFloat(name, value.toDouble());
    case Kind::Integer: return query.setInteger(name, value.toLongLong());
    case Kind::Date: return query.setDate(name, value.toDate());
    case Kind::DateTime: return query.setDateTime(name, value.toDateTime());
    case Kind::Null: return query.setNull(name);
    }
}

// The value read back through Query, compared as the kind reads it.
void compareRead(Query& query, Kind kind, const QVariant& value) {
    // The SELECT gives the tested column this alias, so one name serves for every table. A failed
    // check leaves only this function; the caller still goes on to close the query.
    const QString name = QStringLiteral("deger");
    const QVariant read = query.field(name);
    switch (kind) {
    case Kind::Text:
        // NULL reads as an invalid QVariant, so validity is checked before the text, where both
        // could look empty.
        QVERIFY2(read.isValid(), "the empty text is no NULL");
        QCOMPARE(query.fieldText(name), value.toString());
        return;
    case Kind::Float: QCOMPARE(query.fieldFloat(name), value.toDouble()); return;
    case Kind::Integer: QCOMPARE(read.toLongLong(), value.toLongLong()); return;
    case Kind::Date: QCOMPARE(read.toDate(), value.toDate()); return;
    case Kind::DateTime: QCOMPARE(read.toDateTime(), value.toDateTime()); return;
    case Kind::Null: QVERIFY(!read.isValid()); return;
    }
}

} // namespace

// Lets QTest carry a Kind in a data column and QFETCH take it out again. The macro has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Kind)

class TestQuery : public QObject {
    Q_OBJECT

    // One company database per engine for the whole test.
    std::map<QString, std::unique_ptr<Database>> companies_;
    Database& company(const TestServer& server) {
        // A reference to the map's own slot: a missing engine gets a null pointer here, and the
        // assignment below fills the slot for later calls.
        auto& db = companies_[server.engineName];
        if (!db)
            db = openDatabase(server, createCompanyDatabase(server, QStringLiteral("query")));
        return *db;
    }

private slots:
    // POSIX writes the offset with the sign reversed, so -3 means three hours ahead of UTC.
    void initTestCase() {
        // Another zone than the test server's, so that a time sent as UTC would come back shifted.
        qputenv("TZ", "<+03>-3");
        // Makes the C library read TZ again, as changing the variable alone need not reach it.
        tzset();
    }
    void cleanupTestCase() { companies_.clear(); }

    // clang-format off
    void roundTrip_data() {
        // The columns have to stand in the order of the values below. The server is filled in by
        // newServerRow(), so each list starts with the table.
        QTest::addColumn<TestServer>("server");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QVariant>("value");
        // Close to midnight and with milliseconds: a shift of three hours forward would give
        // 02:59:58 on the next day, and a dropped fraction would show as well.
        const QDateTime moment(QDate(2024, 5, 13), QTime(23, 59, 58, 125));
        for (const TestServer& s : testServers()) {
            newServerRow(s, "Turkish letters") << "CARI" << "FIRMA_ADI" << Kind::Text
                << QVariant(QStringLiteral("Çağrı Öğütçü Işık İnşaat ŞĞÜ çğıöşü"));
            // Each of the 45 letters takes two bytes in UTF-8, 90 in all, so the width has to be
            // counted in characters.
            newServerRow(s, "text of the full width") << "CARI" << "FIRMA_ADI" << Kind::Text
                << QVariant(QString(45, u'Ş'));
            // A null QString inside a valid QVariant: setText() must still write an empty text and
            // not NULL.
            newServerRow(s, "empty text") << "CARI" << "TEL1" << Kind::Text << QVariant(QString());
            newServerRow(s, "one character") << "STOK" << "ORJ" << Kind::Text << QVariant(QStringLiteral("E"));
            newServerRow(s, "float") << "STOK" << "SAT_FYT_TL" << Kind::Float << QVariant(1234.5678);
            newServerRow(s, "negative float") << "FRT" << "FRT_ZAMAN" << Kind::Float << QVariant(-0.25);
            // Sixteen digits, yet below 2^53 (9007199254740992), so a double holds the number
            // exactly.
            newServerRow(s, "large float") << "STOK" << "SAT_FYT_USD" << Kind::Float << QVariant(9.0e15 + 2);
            newServerRow(s, "integer") << "STOK" << "KDV" << Kind::Integer << QVariant(18);
            // The two ends of a signed 16-bit integer.
            newServerRow(s, "smallint bottom") << "ARAC" << "ARC_MODEL_TRH" << Kind::Integer << QVariant(-32768);
            newServerRow(s, "smallint top") << "ARAC" << "ARC_MODEL_TRH" << Kind::Integer << QVariant(32767);
            newServerRow(s, "date") << "ARAC" << "GARANTI_BAS" << Kind::Date << QVariant(QDate(1999, 12, 31));
            newServerRow(s, "leap day") << "ARAC" << "GARANTI_BAS" << Kind::Date << QVariant(QDate(2024, 2, 29));
            newServerRow(s, "date-time") << "STOK" << "ACILIS_TRH" << Kind::DateTime << QVariant(moment);
            // One NULL for each type of column, since a driver may bind NULL with a type. The
            // value is not used.
            newServerRow(s, "NULL text") << "CARI" << "VD" << Kind::Null << QVariant();
            newServerRow(s, "NULL float") << "STOK" << "SAT_FYT_DOVIZ" << Kind::Null << QVariant();
            newServerRow(s, "NULL integer") << "ARAC" << "ARC_MODEL_TRH" << Kind::Null << QVariant();
            newServerRow(s, "NULL date") << "ARAC" << "GARANTI_BAS" << Kind::Null << QVariant();
            newServerRow(s, "NULL date-time") << "STOK" << "ACILIS_TRH" << Kind::Null << QVariant();
        }
    }
    // clang-format on
    void roundTrip() {
        QFETCH(TestServer, server);
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(Kind, kind);
        QFETCH(QVariant, value);
        Database& db = company(server);
        const QString key = uniqueKey();
        const KeyedRow row = keyedRow(table);
        // For CARI and FIRMA_ADI this gives INSERT INTO CARI(CARI_KOD, FIRMA_ADI) VALUES(:Anahtar,
        // :Deger).
        Query insert(db, QStringLiteral("INSERT INTO %1(%2, %3) VALUES(%4, :Deger)")
                             .arg(table, row.columns, column, row.values));
        insert.setText(QStringLiteral("Anahtar"), key);
        // Only the STOK row has :No, and setting a parameter that the statement lacks is an error.
        // The key K7 gives the number 7.
        if (insert.parameterNames().contains(QStringLiteral("No")))
            insert.setInteger(QStringLiteral("No"), key.mid(1).toLongLong());
        setValue(insert, kind, value);
        insert.execSql();

        Query select(db, QStringLiteral("SELECT %1 AS deger FROM %2 WHERE %3 = :Anahtar")
                             .arg(column, table, row.key));
        select.setText(QStringLiteral("Anahtar"), key);
        select.open();
        // open() already stands on the first row, so no next() is needed before reading.
        QVERIFY(!select.eof());
        compareRead(select, kind, value);
        select.close();
    }

    void clearedParamsWriteNull_data() { addServerRows(QStringLiteral("second execution")); }
    void clearedParamsWriteNull() {
        QFETCH(TestServer, server);
        Database& db = company(server);
        Query insert(
            db,
            QStringLiteral("INSERT INTO CARI(CARI_KOD, FIRMA_ADI, TEL1) VALUES(:Kod, :Ad, :Tel)"));
        const QString first = uniqueKey();
        const QString second = uniqueKey();
        insert.setText(QStringLiteral("Kod"), first);
        insert.setText(QStringLiteral("Ad"), QStringLiteral("Birinci"));
        insert.setText(QStringLiteral("Tel"), QStringLiteral("(123)456 7890-"));
        insert.execSql();
        // The same Query runs again with only :Kod set. Without the clearing it would still hold
        // the name and telephone of the first row; now both must arrive as NULL.
        insert.clearParams();
        QVERIFY(!insert.param(QStringLiteral("Ad")).isValid());
        insert.setText(QStringLiteral("Kod"), second);
        insert.execSql();
        const QList<QVariantList> rows = selectRows(
            db,
            QStringLiteral("SELECT FIRMA_ADI, TEL1 FROM CARI WHERE CARI_KOD = '%1'").arg(second));
        QCOMPARE(rows.size(), 1);
        QVERIFY(!rows[0][0].isValid());
        QVERIFY(!rows[0][1].isValid());
    }

    void parameterNames_data() {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("as written, in order")
            << "INSERT INTO T(A,B) VALUES(:CariKod,:ili)" << QStringList{"CariKod", "ili"};
        // Names are compared without regard to case, and the first spelling is the one reported.
        QTest::newRow("one name twice, in two cases")
            << "UPDATE T SET A=:Kod WHERE B=:KOD" << QStringList{"Kod"};
        QTest::newRow("not inside quotes")
            << "INSERT INTO T(A,B) VALUES(:Kod,':Sabit')" << QStringList{"Kod"};
        QTest::newRow("not a cast") << "SELECT A::text FROM T WHERE B=:Kod" << QStringList{"Kod"};
        // The line comment ends at the newline, so :Kod after it counts again.
        QTest::newRow("not in a comment")
            << "SELECT A FROM T -- :Yorum\nWHERE B=:Kod /* :Not */" << QStringList{"Kod"};
        QTest::newRow("Turkish letters") << "SELECT A FROM T WHERE B=:Ürün" << QStringList{"Ürün"};
        QTest::newRow("none") << "UPDATE NEWSTOK SET YENINO=YENINO+1" << QStringList{};
    }
    void parameterNames() {
        QFETCH(QString, statement);
        QFETCH(QStringList, names);
        Database db(QStringLiteral("unopened"));
        // The names come from the text alone, so no connection is needed.
        QCOMPARE(Query(db, statement).parameterNames(), names);
    }

    // A name matches in any case but only as a whole, and without its colon.
    void parameterLookup_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::newRow("exact") << "StokKodNo" << true;
        QTest::newRow("lower case") << "stokkodno" << true;
        QTest::newRow("upper case") << "STOKKODNO" << true;
        QTest::newRow("Turkish name") << "ürünadı" << true;
        QTest::newRow("prefix") << "StokKod" << false;
        QTest::newRow("longer") << "StokKodNo2" << false;
        QTest::newRow("with the colon") << ":StokKodNo" << false;
        QTest::newRow("empty") << "" << false;
    }
    void parameterLookup() {
        QFETCH(QString, name);
        QFETCH(bool, found);
        Database db(QStringLiteral("unopened"));
        const QString text =
            QStringLiteral("UPDATE STOK SET STOK_ADI_TR=:ÜrünAdı WHERE STOK_KOD_NO=:StokKodNo");
        // The free function and the Query have to agree on which names the statement has.
        QCOMPARE(statementHasParameter(text, name), found);
        Query query(db, text);
        if (found) {
            query.setText(name, QStringLiteral("x"));
            QCOMPARE(query.param(name), QVariant(QStringLiteral("x")));
            return;
        }
        try {
            query.setText(name, QStringLiteral("x"));
            QFAIL("an unknown parameter must be an error");
        } catch (const ProgramError& error) {
            QVERIFY2(error.message().contains(name), qPrintable(error.message()));
        }
    }

    void placeholdersBind_data() {
        addServerRows(QStringLiteral("names as the statement writes them"));
    }
    void placeholdersBind() {
        QFETCH(TestServer, server);
        Database& db = company(server);
        const QString key = uniqueKey();
        // :Kod and :KOD are one parameter, so a single setText() fills both CARI_KOD and
        // FIRMA_ADI. The quoted ':Sabit' is stored as plain text.
        Query insert(db, QStringLiteral("INSERT INTO CARI(CARI_KOD, FIRMA_ADI, YETKILI_ADI, SEMT) "
                                        "VALUES(:Kod, :KOD, ':Sabit', :Şehir)"));
        insert.setText(QStringLiteral("kod"), key);
        // İ has to match the i of :Şehir, a pair that simple case folding does not join.
        insert.setText(QStringLiteral("ŞEHİR"), QStringLiteral("Kadıköy"));
        insert.execSql();
        const QList<QVariantList> rows = selectRows(
            db,
            QStringLiteral("SELECT FIRMA_ADI, YETKILI_ADI, SEMT FROM CARI WHERE CARI_KOD = '%1'")
                .arg(key));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0], (QVariantList{key, QStringLiteral(":Sabit"), QStringLiteral("Kadıköy")}));
    }

    void rowSet_data() { addServerRows(QStringLiteral("rows in order")); }
    void rowSet() {
        QFETCH(TestServer, server);
        Database& db = company(server);
        // SET1 does not begin with K, so it cannot meet a key from uniqueKey().
        execScript(
            db, QStringLiteral(
                    "INSERT INTO FRT(FRT_KODU, MODEL_KODU, FRT_ZAMAN) VALUES('SET1', 'A', 1.5);"
                    "INSERT INTO FRT(FRT_KODU, MODEL_KODU, FRT_ZAMAN) VALUES('SET1', 'B', NULL)"));
        Query query(
            db,
            QStringLiteral(
                "SELECT MODEL_KODU, FRT_ZAMAN FROM FRT WHERE FRT_KODU = :Kod ORDER BY MODEL_KODU"));
        query.setText(QStringLiteral("Kod"), QStringLiteral("SET1"));
        query.open();
        QCOMPARE(query.fieldText(QStringLiteral("model_kodu")), QStringLiteral("A"));
        QCOMPARE(query.fieldFloat(QStringLiteral("FRT_ZAMAN")), 1.5);
        // Asking for an unknown column throws but leaves the query on its row, as the next() below
        // goes on to row B.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, query.field(QStringLiteral("YOK")));
        query.next();
        QVERIFY(!query.eof());
        QVERIFY(!query.field(QStringLiteral("FRT_ZAMAN")).isValid());
        query.next();
        QVERIFY(query.eof());
        // Past the last row a field must throw and not give the value of the row before.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, query.field(QStringLiteral("MODEL_KODU")));
        query.close();
        // A closed query can take a new value and be opened again. With no matching row it is at
        // its end at once.
        query.setText(QStringLiteral("Kod"), QStringLiteral("YOK"));
        query.open();
        QVERIFY(query.eof());
        query.close();
    }

    void statementsTakeEffectAlone_data() { addServerRows(QStringLiteral("refused insert")); }
    void statementsTakeEffectAlone() {
        QFETCH(TestServer, server);
        Database& db = company(server);
        const QString kept = uniqueKey();
        const QString after = uniqueKey();
        Query insert(db, QStringLiteral("INSERT INTO CARI(CARI_KOD) VALUES(:Kod)"));
        insert.setText(QStringLiteral("Kod"), kept);
        insert.execSql();
        try {
            // The parameter keeps its value after execSql(), so this sends the same code again.
            insert.execSql();
            QFAIL("a second row with the same code must be refused");
        } catch (const DatabaseError& error) {
            QVERIFY(!error.message().isEmpty());
        }
        insert.setText(QStringLiteral("Kod"), QStringLiteral("ÇOK UZUN BİR KOD"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, insert.execSql());
        // PostgreSQL refuses every further statement in a transaction after an error until it is
        // rolled back, so this insert succeeds only if the two refused ones left no such
        // transaction open.
        insert.setText(QStringLiteral("Kod"), after);
        insert.execSql();
        // Another connection sees only what is committed: nothing may wait in a transaction.
        const auto other = secondConnection(server, db);
        const QString count =
            QStringLiteral("SELECT COUNT(*) FROM CARI WHERE CARI_KOD IN ('%1', '%2')");
        // One row for each code: the refused duplicate added nothing, and the rows before and
        // after the errors are both committed.
        QCOMPARE(selectValue(*other, count.arg(kept, after)).toInt(), 2);
    }

    // A Query may be built on a closed database; only running it throws. After the failed open()
    // it reports its end, so a loop over the rows would not start.
    void unopenedDatabase() {
        Database db(QStringLiteral("unopened"));
        Query query(db, QStringLiteral("SELECT 1"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, query.execSql());
        QVERIFY_THROWS_EXCEPTION(DatabaseError, query.open());
        QVERIFY(query.eof());
    }
};

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestQuery)
#include "tst_query.moc"
