/*
 * Runs imports of small sheets through ImportHarness against the test servers and checks three
 * things: the rows in the database, the RunOutcome, and what the harness recorded of the result
 * window, progress bar and cursor. testKind describes the import into TESTTAB, withHeader puts the
 * header row on top of the data, and Harness creates the table. Each test has a data function that
 * supplies the server and builds a harness of its own. Runs that break off are checked through the
 * exceptions RunEndedEarly and WorkbookError.
 */
#include "ImportHarness.h"

#include "CellValue.h"
#include "Error.h"
#include "db/Database.h"
#include "db/Query.h"

#include <QTest>

using namespace garvina;
using namespace garvina::test;

namespace {

// A kind of three columns, enough to show what the run itself does.
ImportKind testKind() {
    ImportKind kind;
    // Column 1 decides where the data ends: the first row without a key there stops the reading.
    kind.keyColumn = 1;
    kind.listHeader = QStringLiteral("Aktarılamayan Kayıtların TEST KOD ları :");
    // The parameters :Kod, :Ad and :Fiyat are filled from the columns below, so a name changed in
    // one place has to change in the other.
    kind.statements = {
        {QStringLiteral("qryTest"),
         QStringLiteral("INSERT INTO TESTTAB(KOD,AD,FIYAT)\nVALUES(:Kod,:Ad,:Fiyat)")}};
    kind.statementStep = {QStringLiteral("qryTest")};
    // The third entry of each line is the longest text allowed, 5 for Kod and 10 for Ad, the same
    // as the VARCHAR lengths of testTable. Too long a mandatory Kod refuses its row, while too
    // long an Ad is cut with a notice. Fiyat is a number and has 0: a text of 50 characters there
    // is reported as no number, not as too long.
    kind.columns = {
        {1, "Kod", 5, Conversion::Text, "Kod", Presence::Mandatory, {}},
        {2, "Ad", 10, Conversion::Text, "Ad", Presence::Optional, {}},
        {3, "Fiyat", 0, Conversion::Float, "Fiyat", Presence::Optional, {}},
    };
    // The text that identifies a refused row. Key A1 with name iki gives "A1--iki", which the run
    // numbers as "1-->A1--iki"; without a name it ends in the dashes.
    kind.failureKey = [](const Row& row) {
        return row.shown(1) + QStringLiteral("--") + row.shown(2);
    };
    return kind;
}

// The primary key is what makes the database refuse rows in these tests: a repeated KOD or a NULL
// one fails. Keep the lengths equal to those in testKind, or the checks on long values no longer
// meet the limits of the table.
const QString testTable =
    QStringLiteral("CREATE TABLE TESTTAB(KOD VARCHAR(5) NOT NULL PRIMARY KEY, AD VARCHAR(10), "
                   "FIYAT DOUBLE PRECISION)");

const Rows header = {{"Kod", "Ad", "Fiyat"}};

// The header takes workbook row 1, so the first row of the data is row 2 and the messages count
// from there: the second data row is "Satır 3".
Rows withHeader(const Rows& data) { return header + data; }

// Creates TESTTAB before the test body runs. A test that needs another form of the table uses
// ImportHarness directly, since creating it twice would fail.
struct Harness : ImportHarness {
    explicit Harness(const TestServer& server) : ImportHarness(server) { exec(testTable); }
    QList<QVariantList> stored() {
        // Sorted by key because SQL promises no order without it, and the tests compare whole
        // lists.
        return select("SELECT KOD, AD, FIYAT FROM TESTTAB ORDER BY KOD");
    }
};

} // namespace

class TestImportRun : public QObject {
    Q_OBJECT

private slots:
    void cleanImportWritesEveryColumn_data() { addServerRows("run"); }
    void cleanImportWritesEveryColumn() {
        QFETCH(TestServer, server);
        Harness h(server);
        // The comma in "12,5" is the decimal separator, and the number 7 comes as a number cell.
        // The blanks around A2 and Armut must be gone in the stored rows.
        const RunOutcome outcome = h.run(testKind(), withHeader({
                                                         {"A1", "Elma", "12,5"},
                                                         {"  A2 ", " Armut  ", 7},
                                                     }));
        QCOMPARE(outcome.dataRows, 2);
        QCOMPARE(outcome.transferred, 2);
        QCOMPARE(h.stored(), (QList<QVariantList>{{"A1", "Elma", 12.5}, {"A2", "Armut", 7.0}}));
        QCOMPARE(h.result.header, testKind().listHeader);
        QCOMPARE(h.result.count, 2);
        QCOMPARE(h.result.lines, QStringList());
        // The result window appears once for each run, also when nothing failed.
        QCOMPARE(h.result.shown, 1);
    }

    // The progress bar stands at its maximum when the result window shows, and disappears,
    // with the busy cursor, only afterwards.
    void progressAndCursor_data() { addServerRows("run"); }
    void progressAndCursor() {
        QFETCH(TestServer, server);
        Harness h(server);
        // Only the key is filled; Ad and Fiyat are optional, so the rows are accepted.
        h.run(testKind(), withHeader({{"A1"}, {"A2"}, {"A3"}}));
        // The maximum is the number of data rows plus one, here 3 + 1.
        QCOMPARE(h.progress.maximum, 4);
        // The harness notes the bar's state at the moment the result shows, so that the order can
        // be checked after the run has hidden it.
        QCOMPARE(h.result.progressWhenShown, 4);
        QVERIFY(h.result.progressVisibleWhenShown);
        QVERIFY(!h.progress.visible);
        QVERIFY(!h.cursor.busy);
        // One change to busy and one back; more would mean that a step switched the cursor in
        // between.
        QCOMPARE(h.cursor.changes, 2);
    }

    // Each row gives a sheet, the number of data rows expected from it and the maximum of the
    // progress bar, which is one more than that number.
    void whereTheDataRowsEnd_data() {
        QTest::addColumn<TestServer>("server");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<int>("dataRows");
        QTest::addColumn<int>("maximum");
        for (const TestServer& server : testServers()) {
            // The key is missing although Ad is filled, so the data ends before row 3, which does
            // have a key.
            newServerRow(server, "empty row 2") << withHeader({{Cell(), "Ad"}, {"A3"}}) << 0 << 1;
            newServerRow(server, "no rows at all") << header << 0 << 1;
            // The empty row 4 ends the data; A5 below it is neither written nor reported.
            newServerRow(server, "a gap ends the data")
                << withHeader({{"A2"}, {"A3"}, {}, {"A5"}}) << 2 << 3;
            newServerRow(server, "a key of blanks ends the data")
                << withHeader({{"A2"}, {"   ", "Ad"}, {"A4"}}) << 1 << 2;
            newServerRow(server, "a formatted blank ends the data")
                << withHeader({{"A2"}, {Cell::blank(), "Ad"}, {"A4"}}) << 1 << 2;
            // An error value as key is treated differently by position: in row 2 it counts as no
            // data at all, further down it is a data row like the others.
            newServerRow(server, "an error key in row 2 ends the data")
                << withHeader({{Cell::error(CellValue::ErrorNA)}, {"A3"}}) << 0 << 1;
            // All three rows count, although the middle one cannot be stored with a key that is an
            // error; it ends up as a failure line.
            newServerRow(server, "an error key later is a data row")
                << withHeader({{"A2"}, {Cell::error(CellValue::ErrorNA)}, {"A4"}}) << 3 << 4;
            // An empty first row does not stop the run, as the reading starts at row 2.
            newServerRow(server, "row 1 is never read") << Rows{{}, {"A2"}} << 1 << 2;
        }
    }
    void whereTheDataRowsEnd() {
        QFETCH(TestServer, server);
        QFETCH(Rows, rows);
        QFETCH(int, dataRows);
        QFETCH(int, maximum);
        Harness h(server);
        const RunOutcome outcome = h.run(testKind(), rows);
        QCOMPARE(outcome.dataRows, dataRows);
        QCOMPARE(h.progress.maximum, maximum);
        QCOMPARE(h.result.header, testKind().listHeader);
        QCOMPARE(h.result.shown, 1);
        // Each data row is either transferred or has a failure line; none may vanish or count
        // twice.
        QCOMPARE(outcome.transferred + h.result.lines.size(), dataRows);
    }

    // A refused row becomes a failure line with the database's reason; the rows around it are
    // written; failure numbers count the failed rows only.
    void refusedRows_data() { addServerRows("run"); }
    void refusedRows() {
        QFETCH(TestServer, server);
        Harness h(server);
        // These are workbook rows 2 to 7. The keys in rows 3, 5 and 6 repeat earlier ones, which
        // gives the failures 1 to 3.
        const RunOutcome outcome = h.run(testKind(), withHeader({
                                                         {"A1", "bir"},
                                                         {"A1", "iki"},
                                                         {"A3", "üç"},
                                                         {"A1", "dört"},
                                                         {"A3", "beş"},
                                                         {"A6", "altı"},
                                                     }));
        QCOMPARE(h.result.lines, (QStringList{"1-->A1--iki", "2-->A1--dört", "3-->A3--beş"}));
        QCOMPARE(h.result.reasons.size(), 3);
        // the workbook row first, then the database's reason: two rows may share a key
        const QStringList rows = {"Satır 3: ", "Satır 5: ", "Satır 6: "};
        // The reason's wording differs between databases, so the test checks only the row prefix
        // and that something follows it.
        for (int i = 0; i < 3; ++i)
            QVERIFY2(h.result.reasons[i].startsWith(rows[i]) &&
                         h.result.reasons[i].size() > rows[i].size(),
                     qPrintable(h.result.reasons[i]));
        // The rows refused here count as failures and must not show up as unchanged as well.
        QCOMPARE(h.result.unchanged, QStringList());
        QCOMPARE(outcome.transferred, 3);
        QCOMPARE(h.result.count, 3);
        QCOMPARE(h.stored(), (QList<QVariantList>{{"A1", "bir", QVariant()},
                                                  {"A3", "üç", QVariant()},
                                                  {"A6", "altı", QVariant()}}));
    }

    // A key longer than its column is refused before the database sees it: cut, it would
    // find or make the record of another key. Its failure line shows it whole, numbered in
    // row order among the rows the database refuses.
    void longKeyRefused_data() { addServerRows("run"); }
    void longKeyRefused() {
        QFETCH(TestServer, server);
        Harness h(server);
        // Row 2 has 8 characters once the blanks are trimmed and is refused for its length; ABCDE
        // has exactly 5 and goes in. Row 4 is refused by the database as a duplicate, and row 5
        // has 7 characters. Cut to 5, row 5 would have collided with the key ABCDE.
        const RunOutcome outcome = h.run(testKind(), withHeader({
                                                         {"   ABCDEFGH ", "x"},
                                                         {"ABCDE", "y"},
                                                         {"ABCDE", "tekrar"},
                                                         {"ABCDEzz", "z"},
                                                     }));
        QCOMPARE(h.stored(), (QList<QVariantList>{{"ABCDE", "y", QVariant()}}));
        QCOMPARE(h.result.lines,
                 (QStringList{"1-->ABCDEFGH--x", "2-->ABCDE--tekrar", "3-->ABCDEzz--z"}));
        QCOMPARE(h.result.reasons[0], QStringLiteral("Satır 2: Kod 8 karakter; en çok 5 olabilir"));
        // This reason comes from the database, between two that the run gives itself, so only its
        // beginning is fixed.
        QVERIFY2(h.result.reasons[1].startsWith("Satır 4: "), qPrintable(h.result.reasons[1]));
        QCOMPARE(h.result.reasons[2], QStringLiteral("Satır 5: Kod 7 karakter; en çok 5 olabilir"));
        QCOMPARE(outcome.transferred, 1);
        QCOMPARE(outcome.failed, 3);
        // A refused key is a failure and not a changed value, so it must not give a notice too.
        QCOMPARE(h.result.notices, QStringList());
    }

    // A value that does not go in as the workbook holds it is named with its row; the row
    // counts all the same. An empty cell is no changed value, whatever its conversion.
    void changedValuesNamed_data() {
        QTest::addColumn<TestServer>("server");
        QTest::addColumn<Cell>("name");
        QTest::addColumn<Cell>("price");
        QTest::addColumn<QVariantList>("stored");
        QTest::addColumn<QStringList>("notices");
        for (const TestServer& server : testServers()) {
            // Ten characters are exactly the limit of Ad, so nothing is cut and no notice appears.
            newServerRow(server, "as held") << Cell("0123456789") << Cell("12,5")
                                            << QVariantList{"0123456789", 12.5} << QStringList();
            // Blanks are trimmed before the length is counted: 13 characters remain, of which the
            // first 10 are stored.
            newServerRow(server, "text cut after trimming")
                << Cell("  0123456789XYZ  ") << Cell(2) << QVariantList{"0123456789", 2.0}
                << QStringList{"Satır 3: Ad 13 karakter, ilk 10 karakteri yazıldı"};
            // An empty name is stored as empty text and a blank price as NULL; neither counts as a
            // changed value.
            newServerRow(server, "blank cells")
                << Cell() << Cell("   ") << QVariantList{"", QVariant()} << QStringList();
            newServerRow(server, "not a number")
                << Cell("a") << Cell("abc") << QVariantList{"a", QVariant()}
                << QStringList{"Satır 3: Fiyat 'abc' bir sayı değil; boş yazıldı"};
            // The notice quotes the first 40 of the 50 characters and marks the cut with an
            // ellipsis, which keeps the line readable.
            newServerRow(server, "a long text quoted by its beginning")
                << Cell("a") << Cell(QString(50, u'x')) << QVariantList{"a", QVariant()}
                << QStringList{"Satır 3: Fiyat '" + QString(40, u'x') +
                               "…' bir sayı değil; boş yazıldı"};
            // With a comma as the decimal separator, a point does not make a number; storing NULL
            // with a notice is better than guessing 12.5 or 125.
            newServerRow(server, "not the regional separator")
                << Cell("a") << Cell(" 12.5") << QVariantList{"a", QVariant()}
                << QStringList{"Satır 3: Fiyat '12.5' bir sayı değil; boş yazıldı"};
            // A date is quoted in the form the sheet shows and is not turned into its day number.
            newServerRow(server, "a date for a number")
                << Cell("a") << Cell::date(QDate(2024, 5, 13)) << QVariantList{"a", QVariant()}
                << QStringList{"Satır 3: Fiyat '13.05.2024' bir sayı değil; boş yazıldı"};
            // Each column gives its own notice, in column order, and both values become NULL. An
            // error in Ad is thus stored differently from an empty cell, which gives empty text.
            newServerRow(server, "error values")
                << Cell::error(CellValue::ErrorNA) << Cell::error(CellValue::ErrorDiv0)
                << QVariantList{QVariant(), QVariant()}
                << QStringList{"Satır 3: Ad '#N/A' bir hata değeri; boş yazıldı",
                               "Satır 3: Fiyat '#DIV/0!' bir hata değeri; boş yazıldı"};
        }
    }
    void changedValuesNamed() {
        QFETCH(TestServer, server);
        QFETCH(Cell, name);
        QFETCH(Cell, price);
        QFETCH(QVariantList, stored);
        QFETCH(QStringList, notices);
        Harness h(server);
        // The row under test stands second, in workbook row 3, between two rows without notices,
        // so a wrong row number would show.
        const RunOutcome outcome =
            h.run(testKind(), withHeader({{"A1", "bir", 1}, {"A2", name, price}, {"A3", "üç"}}));
        QCOMPARE(h.result.notices, notices);
        QCOMPARE(h.select("SELECT AD, FIYAT FROM TESTTAB WHERE KOD = 'A2'"),
                 QList<QVariantList>{stored});
        QCOMPARE(outcome.transferred, 3);
        QCOMPARE(h.result.lines, QStringList());
        // The result holds the notices as text lines and as records with row and column; both
        // forms have to agree.
        QCOMPARE(int(h.result.noticed.size()), notices.size());
        for (const Notice& notice : h.result.noticed) {
            QCOMPARE(notice.row, 3);
            QVERIFY(notices.contains(notice.line()));
            // The text starts with the column's name, which tells the expected number: 2 for Ad
            // and 3 for Fiyat.
            QCOMPARE(notice.column, notice.text.startsWith(u"Ad ") ? 2 : 3);
        }
    }

    // A refused row's notices come before its failure line's reason, each in row order, on an
    // engine that settles rows later too.
    void noticesInRowOrder_data() { addServerRows("run"); }
    void noticesInRowOrder() {
        QFETCH(TestServer, server);
        Harness h(server);
        // Row 3 has both a bad price and a repeated key, so it gives a notice and a failure line.
        // "üç üç üç üç" has 11 characters, one more than Ad allows. The notice for row 3 has to
        // stay between those for rows 2 and 4 although the row itself is refused.
        const RunOutcome outcome = h.run(testKind(), withHeader({
                                                         {"A1", "bir", "x"},
                                                         {"A1", "iki", "y"},
                                                         {"A3", "üç üç üç üç"},
                                                         {"A4", "dört", "z"},
                                                     }));
        QCOMPARE(h.result.notices, (QStringList{"Satır 2: Fiyat 'x' bir sayı değil; boş yazıldı",
                                                "Satır 3: Fiyat 'y' bir sayı değil; boş yazıldı",
                                                "Satır 4: Ad 11 karakter, ilk 10 karakteri yazıldı",
                                                "Satır 5: Fiyat 'z' bir sayı değil; boş yazıldı"}));
        QCOMPARE(h.result.lines, QStringList{"1-->A1--iki"});
        QCOMPARE(outcome.transferred, 3);
        QList<int> rows;
        for (const Notice& notice : h.result.noticed)
            rows << notice.row;
        // Compares the row numbers by themselves, so the order holds for the records as well as
        // for the text lines.
        QCOMPARE(rows, (QList<int>{2, 3, 4, 5}));
    }

    // A value that does not convert is NULL for its row, never an earlier row's value.
    void unconvertedValuesAreNull_data() { addServerRows("run"); }
    void unconvertedValuesAreNull() {
        QFETCH(TestServer, server);
        Harness h(server);
        // Each row whose price is missing or unreadable follows one that could leave a value
        // behind: were the parameter not cleared, A2 would store 3.25. The last row shows that
        // conversion works again after the failures.
        h.run(testKind(), withHeader({
                              {"A1", "a", 3.25},
                              {"A2", "b", "12.5"}, // not the Turkish decimal separator
                              {"A3", Cell::error(CellValue::ErrorDiv0), "on iki"},
                              {"A4", "d", Cell()},
                              {"A5", "e", "1,5"},
                          }));
        QCOMPARE(h.stored(), (QList<QVariantList>{{"A1", "a", 3.25},
                                                  {"A2", "b", QVariant()},
                                                  {"A3", QVariant(), QVariant()},
                                                  {"A4", "d", QVariant()},
                                                  {"A5", "e", 1.5}}));
    }

    // A key that cannot be read is NULL; its failure line shows the cell as the sheet does.
    void errorKeyInFailureLine_data() { addServerRows("run"); }
    void errorKeyInFailureLine() {
        QFETCH(TestServer, server);
        Harness h(server);
        // The error key goes to the database as NULL and the table's NOT NULL refuses it; the rows
        // before and after are stored.
        h.run(testKind(),
              withHeader({{"A1", "a"}, {Cell::error(CellValue::ErrorNA), "b"}, {"A3", "c"}}));
        QCOMPARE(h.result.lines, QStringList{"1-->#N/A--b"});
        QCOMPARE(h.stored().size(), 2);
    }

    // A workbook that cannot be read ends the run after its clean-up: the result window is not
    // shown, the previous run's lines stay, nothing is written.
    void unreadableWorkbook_data() {
        QTest::addColumn<TestServer>("server");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("content");
        for (const TestServer& server : testServers()) {
            // Empty content means that the file is not created at all, so the path leads nowhere.
            newServerRow(server, "missing file") << "missing.xls" << QByteArray();
            newServerRow(server, "not a workbook")
                << "rastgele.xls" << QByteArray("\x01\x02\x03 hi\x04\x05");
        }
    }
    void unreadableWorkbook() {
        QFETCH(TestServer, server);
        QFETCH(QString, fileName);
        QFETCH(QByteArray, content);
        Harness h(server);
        // A first run with a repeated key leaves one failure line and one stored row, which the
        // failed run below must not change.
        h.run(testKind(), withHeader({{"A1"}, {"A1"}}));
        QCOMPARE(h.result.lines, QStringList{"1-->A1--"});

        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        if (!content.isEmpty()) {
            // The file object ends with this block and is closed there, so the bytes are on disk
            // before the run opens the file.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // Set by hand so that the check after the run shows that the clean-up hid the bar, and not
        // merely that it was never shown.
        h.progress.visible = true;
        QVERIFY_THROWS_EXCEPTION(WorkbookError, h.runFile(testKind(), path));
        // Still 1 from the first run, as the failed one shows no result window.
        QCOMPARE(h.result.shown, 1);
        QCOMPARE(h.result.lines, QStringList{"1-->A1--"});
        QVERIFY(!h.cursor.busy);
        QVERIFY(!h.progress.visible);
        QCOMPARE(h.stored().size(), 1);
    }

    // An unguarded step that fails ends the run at that row; what was written stays written,
    // and the report says so before the error does.
    void unguardedStepEndsTheRun_data() { addServerRows("run"); }
    void unguardedStepEndsTheRun() {
        QFETCH(TestServer, server);
        Harness h(server);
        ImportKind kind = testKind();
        // Row 4 is the third data row, so A1 and A2 are written before the step throws. With
        // guarded set to false the error ends the run instead of becoming a failure line for that
        // row.
        kind.firstSteps = {{.action =
                                [](Row& row) {
                                    if (row.number() == 4)
                                        throw Error(QStringLiteral("sayaç okunamadı"));
                                },
                            .guarded = false}};
        try {
            h.run(kind, withHeader({{"A1"}, {"A2"}, {"A3"}, {"A4"}}));
            // Reached only if the run did not throw; QFAIL then leaves the test at once.
            QFAIL("the run went on");
        } catch (const RunEndedEarly& e) {
            // The message starts with the cause, closed by a full stop, and goes on with the row
            // from which nothing was transferred.
            QVERIFY2(e.message().startsWith(QStringLiteral("sayaç okunamadı. ")),
                     qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("4. satırdan itibaren")),
                     qPrintable(e.message()));
            // The exception carries the outcome, as run() returns none when it throws.
            QCOMPARE(e.outcome().transferred, 2);
        }
        QCOMPARE(h.result.shown, 1);
        QCOMPARE(h.result.count, 2);
        // The only line names row 4 and what follows it; A4, never tried, gets no failure line of
        // its own.
        QCOMPARE(h.result.lines,
                 QStringList{"Aktarım yarıda kaldı: satır 4 ve sonrası aktarılmadı"});
        QVERIFY(!h.cursor.busy);
        QVERIFY(!h.progress.visible);
        // a second connection sees the committed rows
        auto other = openDatabase(server, h.database().login().database, "other");
        // Reading through the connection of the run would also show rows not yet committed, so
        // only another one proves that they are kept.
        QCOMPARE(selectRows(*other, "SELECT KOD FROM TESTTAB ORDER BY KOD"),
                 (QList<QVariantList>{{"A1"}, {"A2"}}));
    }

    // Two runs in a row: the second starts from an empty list.
    // A constraint the database checks only at the commit refuses the batch as a whole: the
    // run ends there, and none of the batch's rows is counted, the valid ones included.
    void aCommitRefusedEndsTheRun_data() { addServerRows("run"); }
    void aCommitRefusedEndsTheRun() {
        QFETCH(TestServer, server);
        // Uses the plain harness because TESTTAB needs a foreign key here, which the table made by
        // Harness does not have.
        ImportHarness h(server);
        h.exec("CREATE TABLE ADLAR(AD VARCHAR(10) PRIMARY KEY);"
               "INSERT INTO ADLAR(AD) VALUES('bir');"
               "CREATE TABLE TESTTAB(KOD VARCHAR(5) NOT NULL PRIMARY KEY, AD VARCHAR(10) "
               "REFERENCES ADLAR(AD) DEFERRABLE INITIALLY DEFERRED, FIYAT DOUBLE PRECISION)");
        // SQLite checks foreign keys only on a connection where this is switched on; without it
        // the commit would go through.
        if (server.engineName == u"sqlite")
            h.exec("PRAGMA foreign_keys = ON");
        try {
            // "yok" is missing from ADLAR, but the constraint is deferred, so all three INSERTs
            // succeed and the error comes at the commit.
            h.run(testKind(), withHeader({{"A1", "bir"}, {"A2", "yok"}, {"A3", "bir"}}));
            QFAIL("the run went on");
        } catch (const RunEndedEarly& e) {
            QVERIFY2(e.message().contains("birlikte kabul etmedi"), qPrintable(e.message()));
            QCOMPARE(e.outcome().transferred, 0);
        }
        QCOMPARE(h.result.count, 0);
        // The batch began with the first data row, so the report names row 2 although the bad
        // value is in row 3.
        QCOMPARE(h.result.lines,
                 QStringList{"Aktarım yarıda kaldı: satır 2 ve sonrası aktarılmadı"});
        // The valid rows A1 and A3 are gone too, since the commit covers the batch as a whole.
        QCOMPARE(h.value("SELECT COUNT(*) FROM TESTTAB").toInt(), 0);
    }

    void eachRunStartsAfresh_data() { addServerRows("run"); }
    void eachRunStartsAfresh() {
        QFETCH(TestServer, server);
        Harness h(server);
        // Leaves one transferred row and one failure line behind, which the second run could
        // wrongly carry over.
        h.run(testKind(), withHeader({{"A1"}, {"A1"}}));
        QCOMPARE(h.result.lines.size(), 1);
        // New keys, because A1 is still in the table and would be refused again.
        const RunOutcome second = h.run(testKind(), withHeader({{"B1"}, {"B2"}}));
        QCOMPARE(second.transferred, 2);
        QCOMPARE(h.result.lines, QStringList());
        // Counts the second run alone: 2, and not 3 with the row of the first.
        QCOMPARE(h.result.count, 2);
    }
};

QTEST_GUILESS_MAIN(TestImportRun)
#include "tst_importrun.moc"
