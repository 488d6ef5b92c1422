// The workbooks of a user's round of import, fix and import again: the template of each kind,
// the failures workbook, the tally of a run and the warning for a row 1 of another kind. The
// files are read back with openpyxl, an independent reader.
#include "ImportHarness.h"
#include "ImportKinds.h"
#include "OpenpyxlBook.h"

#include "Error.h"
#include "run/FailedRows.h"
#include "run/LayoutMatch.h"
#include "run/LayoutWorkbooks.h"
#include "workbook/Workbook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace garvina;
using namespace garvina::test;

namespace {

// Serves both as the right row 1 for "iscilik" and as a row 1 that does not belong to "cari".
const Rows labourHeader = {
    {"İşçilik Kod", "Marka Kod", "Model Kod", "Açıklama", "Birim Fiyat", "Süre"}};

// Returns the registered kind itself and not a copy; a test below compares its address with the
// one kept in FailedRows. The name must be a known one, as the pointer is dereferenced unchecked.
const ImportKind& kindNamed(const char* name) {
    return *importKindNamed(QString::fromLatin1(name));
}

// Takes the first entry of testServers(), so that list has to begin with SQLite. It serves the
// tests that run on one server only.
TestServer sqlite() { return testServers().front(); }

// A conversion not excluded here counts as text, so a new numeric one has to be added or the
// header check will demand the "@" format for its column.
bool readsText(Conversion conversion) {
    return conversion != Conversion::Float && conversion != Conversion::Int16 &&
           conversion != Conversion::Date;
}

// Rows carry the name of the kind and not the kind itself; the test looks it up again.
void addKinds() {
    QTest::addColumn<QString>("kind");
    for (const ImportKind& kind : importKinds())
        QTest::newRow(qPrintable(kind.cliName)) << kind.cliName;
}

// Row 1 of a sheet as openpyxl reads it, cell by cell.
void checkLayoutHeader(const BookSheet& sheet, const ImportKind& kind) {
    // A failed QCOMPARE returns from this function only. The failure is recorded, but the calling
    // test goes on with its next line.
    for (const Column& column : kind.columns) {
        const BookCell header = sheet.cell(1, column.column);
        QCOMPARE(header.type, QStringLiteral("s"));
        QCOMPARE(header.value.toString(), column.header);
        // Mandatory columns are marked twice, by bold type and by a note. Comparing with the flag
        // also checks the reverse: an optional column must have neither mark.
        const bool mandatory = column.presence == Presence::Mandatory;
        QCOMPARE(header.bold, mandatory);
        QCOMPARE(header.comment.startsWith(QStringLiteral("Zorunlu alan.")), mandatory);
        const BookColumn shape = sheet.columns.value(column.column);
        // The column has to be wide enough for its header and one character more, so "Süre" needs
        // at least 5.
        QVERIFY2(shape.width >= column.header.size() + 1, qPrintable(column.header));
        // Text columns must have the format "@", which keeps a spreadsheet program from turning a
        // typed 00042 into 42. The comparison of two booleans also fails a number column that has
        // this format.
        const QString format = shape.format;
        if (column.conversion == Conversion::Date)
            QCOMPARE(format, QStringLiteral("dd.mm.yyyy"));
        else
            QCOMPARE(format == u"@", readsText(column.conversion));
    }
}

} // namespace

class TestLoopWorkbooks : public QObject {
    Q_OBJECT

private slots:
    // Row 1 as the format window shows it, text columns as text, a sheet that explains each
    // column; and nothing below row 1, so that the template imports as nothing.
    void templateOfEachKind_data() { addKinds(); }
    void templateOfEachKind() {
        QFETCH(QString, kind);
        const ImportKind& chosen = *importKindNamed(kind);
        // The folder and the template in it are removed when the test function ends.
        QTemporaryDir dir;
        const QString path = dir.filePath(kind + ".xlsx");
        writeTemplate(chosen, path);
        const auto book = readWithOpenpyxl(path);
        // The result is empty when the file could not be read, so this has to come before the
        // first use of book.
        QVERIFY(book);
        QCOMPARE(book->size(), 2);
        const BookSheet& data = book->at(0);
        QCOMPARE(data.name, QStringLiteral("Sayfa1"));
        checkLayoutHeader(data, chosen);
        QCOMPARE(data.lastRow(), 1);
        // This holds only while the columns of a kind are numbered from 1 without gaps.
        QCOMPARE(data.lastColumn(), int(chosen.columns.size()));

        const BookSheet& explained = book->at(1);
        QCOMPARE(explained.name, QStringLiteral("Açıklamalar"));
        // Only the first five headings are compared, so further columns may follow them.
        QCOMPARE(explained.rowValues(1).mid(0, 5),
                 QVariantList({"Sütun", "Başlık", "Genişlik", "Dönüşüm", "Zorunlu"}));
        for (size_t i = 0; i < chosen.columns.size(); ++i) {
            const Column& column = chosen.columns[i];
            // Row 1 holds the headings, so the column at index 0 is explained in row 2.
            const int row = int(i) + 2;
            QCOMPARE(explained.cell(row, 1).value.toString(), QString(column.letter()));
            QCOMPARE(explained.cell(row, 2).value.toString(), column.header);
            QCOMPARE(explained.cell(row, 5).value.toString(),
                     column.presence == Presence::Mandatory ? "Evet" : "Hayır");
            // The wording of the conversion is left open; it just may not be blank.
            QVERIFY(!explained.cell(row, 4).value.toString().isEmpty());
            // A width is checked only for Text columns that have one, for example "45 karakter"
            // for a width of 45.
            if (column.conversion == Conversion::Text && column.width > 0)
                QCOMPARE(explained.cell(row, 3).value.toString(),
                         QStringLiteral("%1 karakter").arg(column.width));
        }

        ImportHarness h(sqlite());
        h.knownKinds = &importKinds();
        int warnings = 0;
        // Counts the call and answers yes, so that an unexpected warning shows in the count and
        // does not end the run.
        h.goOnDespiteLayout = [&](const ImportKind&) { return ++warnings, true; };
        const RunOutcome outcome = h.runFile(chosen, path);
        QCOMPARE(outcome.dataRows, 0);
        QCOMPARE(outcome.transferred, 0);
        QCOMPARE(warnings, 0);
        QVERIFY(h.result.lines.isEmpty());
        // Kinds with an unchangedNote have a fourth figure in their tally, for rows that matched
        // nothing, and it is shown even at 0.
        QCOMPARE(h.result.tally, chosen.unchangedNote
                                     ? "Okunan: 0 satır; aktarılan: 0; aktarılamayan: 0; "
                                       "eşleşmeyen: 0"
                                     : "Okunan: 0 satır; aktarılan: 0; aktarılamayan: 0");
    }

    // A failed row comes with its cells as the source holds them, then its row and why; the
    // source's own columns after the layout are not carried over.
    void failedRowsKeepTheirCells_data() { addServerRows("loop"); }
    void failedRowsKeepTheirCells() {
        QFETCH(TestServer, server);
        ImportHarness h(server);
        const QDate day(2024, 6, 15);
        const RunOutcome outcome =
            h.run(kindNamed("iscilik"),
                  labourHeader + Rows{{"00042", "GRV", "M1", "ilk", 10, 1},
                                      {"00042", "GRV", "M1", Cell::date(day), 12.5,
                                       Cell::boolean(true), "fazla"},
                                      {"F2", "GRV", "M1", "iyi", 3, 4},
                                      {"00042", 7, "M1", Cell::error(CellValue::ErrorNA),
                                       Cell::dateTime(QDateTime(day, QTime(8, 30, 15))), "1,5"}});
        QCOMPARE(outcome.failed, 2);
        const FailedRows& failed = h.result.failedRows;
        QCOMPARE(failed.kind, &kindNamed("iscilik"));
        QCOMPARE(failed.rows.size(), 2u);
        // The row numbers are those of the source sheet, with the header as row 1.
        QCOMPARE(failed.rows[0].row, 3);
        QCOMPARE(failed.rows[1].row, 5);

        QTemporaryDir dir;
        const QString path = dir.filePath("hatalar.xlsx");
        writeFailuresWorkbook(failed, path);
        const auto book = readWithOpenpyxl(path);
        QVERIFY(book);
        const BookSheet& sheet = book->front();
        checkLayoutHeader(sheet, kindNamed("iscilik"));
        QCOMPARE(sheet.cell(1, 7).value.toString(), QStringLiteral("Satır"));
        QCOMPARE(sheet.cell(1, 8).value.toString(), QStringLiteral("Hata"));
        QCOMPARE(sheet.lastRow(), 3);
        // Six layout columns are followed by "Satır", "Hata" and "Uyarı". The source's seventh
        // cell, "fazla", would have stood where "Satır" is.
        QCOMPARE(sheet.lastColumn(), 9);
        // each row's notices, as the run named them, after the reason
        QCOMPARE(sheet.cell(1, 9).value.toString(), QStringLiteral("Uyarı"));
        // The boolean in the time column is quoted in its Turkish form. The date in the
        // description raises no notice, or it would be joined to this text.
        QCOMPARE(sheet.cell(2, 9).value.toString(),
                 QStringLiteral("Süre 'DOĞRU' bir sayı değil; boş yazıldı"));
        QCOMPARE(h.result.notices.filter(QStringLiteral("Satır 5: ")).size(), 2);
        // The notices of one row share a cell, joined by " | ". Their "Satır 5: " is dropped,
        // since the row number has a column of its own.
        QCOMPARE(sheet.cell(3, 9).value.toString().split(QStringLiteral(" | ")),
                 h.result.notices.filter(QStringLiteral("Satır 5: "))
                     .replaceInStrings(QStringLiteral("Satır 5: "), QString()));

        // Joins openpyxl's type code to the value, so that the number 3 ("n:3") and the text 3
        // ("s:3") do not pass for each other.
        const auto typed = [&](int row, int column) {
            const BookCell cell = sheet.cell(row, column);
            return cell.type + u':' + cell.value.toString();
        };
        QCOMPARE(typed(2, 1), QStringLiteral("s:00042"));
        QCOMPARE(sheet.cell(2, 1).format, QStringLiteral("@"));
        // openpyxl gives a date as a date-time at midnight, so the cell format checked next is
        // what shows that it was written as a plain date.
        QCOMPARE(typed(2, 4), QStringLiteral("d:2024-06-15T00:00:00"));
        QCOMPARE(sheet.cell(2, 4).format, QStringLiteral("dd.mm.yyyy"));
        QCOMPARE(typed(2, 5), QStringLiteral("n:12.5"));
        QCOMPARE(typed(2, 6), QStringLiteral("b:true"));
        QCOMPARE(typed(2, 7), QStringLiteral("n:3"));
        QCOMPARE(typed(3, 2), QStringLiteral("n:7"));
        // An error value comes back as a formula, "=#N/A", and not as a text that looks like an
        // error.
        QCOMPARE(typed(3, 4), QStringLiteral("f:=#N/A"));
        QCOMPARE(typed(3, 5), QStringLiteral("d:2024-06-15T08:30:15"));
        QCOMPARE(typed(3, 6), QStringLiteral("s:1,5"));
        QCOMPARE(typed(3, 7), QStringLiteral("n:5"));
        // the reason as the line's tooltip shows it, after the row
        QVERIFY(h.result.reasons.at(0).simplified().endsWith(sheet.cell(2, 8).value.toString()));
        QVERIFY(sheet.cell(2, 8).value.toString().startsWith(QStringLiteral("Bu anahtarla")));

        // The program's own reader sees the same cells.
        const Workbook again = Workbook::open(path);
        // A reference into the workbook, which therefore has to stay alive through the loop below.
        const Worksheet& read = again.firstWorksheet();
        // Source rows 3 and 5 became rows 2 and 3 of the failures workbook. Only the six layout
        // columns are compared, as the ones after them differ by design.
        for (const int row : {3, 5})
            for (int column = 1; column <= 6; ++column) {
                const CellValue source = failed.sheet.value(row, column);
                // Errors are left out because they were written as formulas and need not read back
                // as the same kind of cell.
                if (source.kind != CellValue::Kind::Error)
                    QCOMPARE(read.value(row == 3 ? 2 : 3, column), source);
            }
    }

    // The notes of a row's values stand in "Uyarı", after "Hata"; without notes, no such column.
    void notesAfterTheReason() {
        QTemporaryDir dir;
        const Workbook source = Workbook::open(
            writeWorkbook(labourHeader + Rows{{"F1"}, {"F2"}, {"F3"}}, dir.path(), "kaynak.xls"));
        FailedRows failed{&kindNamed("iscilik"), source.firstWorksheet(), {}};
        // The failures are set by hand, without a run: only the middle one has notes, which is
        // enough to bring in the "Uyarı" column for the whole sheet.
        failed.rows = {{2, "bir"}, {3, "iki", {"D sütunu kesildi", "E sayı değil"}}, {4, "üç"}};
        const QString path = dir.filePath("hatalar.xlsx");
        writeFailuresWorkbook(failed, path);
        const auto book = readWithOpenpyxl(path);
        QVERIFY(book);
        const BookSheet& sheet = book->front();
        QCOMPARE(sheet.cell(1, 9).value.toString(), QStringLiteral("Uyarı"));
        QCOMPARE(sheet.cell(3, 9).value.toString(),
                 QStringLiteral("D sütunu kesildi | E sayı değil"));
        // An empty type means that there is no cell at all: a row without notes gets none, not an
        // empty text.
        QCOMPARE(sheet.cell(2, 9).type, QString());
        // With the last notes gone the column must go too, leaving 6 + 2 = 8. The second write
        // goes to the same path and has to replace the first file.
        failed.rows[1].notes.clear();
        writeFailuresWorkbook(failed, path);
        QCOMPARE(readWithOpenpyxl(path)->front().lastColumn(), 8);
    }

    // After a stop every row not attempted goes with the failed ones, and the tally names them.
    void stoppedRunListsTheRowsNotAttempted() {
        ImportHarness h(sqlite());
        // The harness is given the address of the flag, so the flag has to exist for the whole
        // run.
        std::atomic_bool stop{false};
        h.stopRequested = &stop;
        // Setting the flag from this callback stops the run at a fixed point before the first row,
        // without depending on timing.
        h.progress.onMaximum = [&stop] { stop = true; }; // once the sheet is read
        const RunOutcome outcome =
            h.run(kindNamed("iscilik"), labourHeader + Rows{{"F1"}, {"F2"}, {"F3"}});
        QCOMPARE(outcome.notWritten, 3);
        // Rows not attempted are a figure of their own and do not raise the failed count, which
        // stays 0. The tally names the first of them, row 2.
        QCOMPARE(h.result.tally, QStringLiteral("Okunan: 3 satır; aktarılan: 0; aktarılamayan: 0; "
                                                "aktarılmadan kalan: 3 (satır 2 ve sonrası)"));
        QCOMPARE(h.result.failedRows.rows.size(), 3u);
        // The three rows are sheet rows 2 to 4 and all carry the same reason.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(h.result.failedRows.rows[size_t(i)].row, i + 2);
            QCOMPARE(h.result.failedRows.rows[size_t(i)].reason,
                     QStringLiteral("Aktarım durduruldu; bu satır aktarılmadı"));
        }
    }

    // A price update counts the rows that matched no stock item among those transferred.
    void priceTallyCountsTheUnmatched() {
        ImportHarness h(sqlite());
        // Only P100 exists in stock, so the price row for P999 has nothing to update.
        h.exec("INSERT INTO STOK(STOK_NO, STOK_KOD_NO, MARKAKOD) VALUES (1, 'P100', 'GRV')");
        const Rows prices = {{"Marka", "Parça Kodu", "Satış Fiyatı(TL)", "Satış Fiyatl(USD)",
                              "Satış Fiyatı(Döviz)", "Döviz Türü"},
                             {"GRV", "P100", 1, 1, 1, "TL"},
                             {"GRV", "P999", 1, 1, 1, "TL"}};
        const RunOutcome outcome = h.run(kindNamed("fiyat"), prices);
        // P999 is counted twice on purpose: it is one of the 2 transferred rows and also the 1
        // unmatched.
        QCOMPARE(outcome.unmatched, 1);
        QCOMPARE(h.result.tally, QStringLiteral("Okunan: 2 satır; aktarılan: 2; aktarılamayan: 0; "
                                                "eşleşmeyen: 1"));
    }

    // Row 1 that looks like another kind's layout, compared trimmed and without regard to
    // case or the dot of I.
    void likelierLayout_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("row1");
        QTest::addColumn<QString>("likely"); // empty: no warning
        const QStringList labour = {"İşçilik Kod", "Marka Kod",   "Model Kod",
                                    "Açıklama",    "Birim Fiyat", "Süre"};
        QTest::newRow("labour as customers") << "cari" << labour << "iscilik";
        QTest::newRow("labour as labour") << "iscilik" << labour << "";
        QTest::newRow("case and dotted I")
            << "cari" << QStringList{"  IŞÇILIK KOD ", "marka kod", "MODEL  KOD"} << "iscilik";
        // Three headers out of the twelve that customers have are enough for the warning.
        QTest::newRow("lower-case dotless")
            << "stok" << QStringList{"carikod", "firma/müşteri adı", "yetkili adı"} << "cari";
        QTest::newRow("no kind's") << "cari" << QStringList{"Kod", "Ad", "Fiyat"} << "";
        QTest::newRow("an empty row 1") << "cari" << QStringList{} << "";
        // A single header in common is too little to suggest another kind.
        QTest::newRow("one header only") << "cari" << QStringList{"Marka"} << "";
        // "Marka" also stands in the chosen layout, so it cannot decide; the three price headers
        // after it do.
        QTest::newRow("prices as stock: Marka shared")
            << "stok" << QStringList{"Marka", "Parça Kodu", "Satış Fiyatı(TL)", "Satış Fiyatl(USD)"}
            << "fiyat";
        QTest::newRow("stock as prices, not clearly")
            << "fiyat" << QStringList{"Marka", "Model", "X"} << "";
        QTest::newRow("the chosen kind's in part")
            << "stok" << QStringList{"Marka", "Model", "Stok Kod No"} << "";
        // The labour headers stand one column too far to the right. A header counts only in its
        // own column, so nothing matches.
        QTest::newRow("headers in other columns")
            << "cari" << QStringList{"", "İşçilik Kod", "Marka Kod", "Model Kod"} << "";
    }
    void likelierLayout() {
        QFETCH(QString, chosen);
        QFETCH(QStringList, row1);
        QFETCH(QString, likely);
        QList<Cell> cells;
        // An empty text becomes an empty cell, which keeps the headers after it in their columns.
        for (const QString& header : row1)
            cells.append(header.isEmpty() ? Cell() : Cell(header));
        QTemporaryDir dir;
        const Workbook book = Workbook::open(writeWorkbook(Rows{cells}, dir.path()));
        // The namespace is written out because the test function of the same name hides the free
        // function inside this class.
        const ImportKind* found =
            garvina::likelierLayout(*importKindNamed(chosen), importKinds(), book.firstWorksheet());
        // A null result means no warning and is compared as an empty name.
        QCOMPARE(found ? found->cliName : QString(), likely);
    }

    // The window asks once; declining ends the run before anything is written or shown.
    void declinedWarningWritesNothing() {
        ImportHarness h(sqlite());
        h.knownKinds = &importKinds();
        QStringList asked;
        h.goOnDespiteLayout = [&](const ImportKind& likely) {
            // Each call adds one question, so the list of one entry expected below also proves
            // that the question came only once.
            asked << layoutQuestion(kindNamed("cari"), likely);
            return false;
        };
        const RunOutcome outcome =
            h.run(kindNamed("cari"), labourHeader + Rows{{"F1", "GRV", "M1"}, {"F2"}});
        QVERIFY(outcome.declined);
        QCOMPARE(asked, QStringList{"Başlıklar İşçilik Tanımları düzenine benziyor; yine de Cari "
                                    "Tanımları olarak aktarılsın mı?"});
        // Neither the result nor any row may appear after a refusal.
        QCOMPARE(h.result.shown, 0);
        QCOMPARE(h.value("SELECT COUNT(*) FROM CARI").toInt(), 0);
        // The early end must release the busy cursor as a full run does.
        QVERIFY(!h.cursor.busy);
    }

    // Where the file cannot be written, the error names it and a file already there stays.
    void unwritableFiles_data() {
        QTest::addColumn<QString>("name");
        // Here the parent folder does not exist; in the next case the path itself is a folder.
        QTest::newRow("missing folder") << "yok/sablon.xlsx";
        QTest::newRow("a folder") << "klasor";
    }
    void unwritableFiles() {
        QFETCH(QString, name);
        QTemporaryDir dir;
        // The folder is made in both cases, so that the listing at the end expects the same single
        // entry.
        QVERIFY(QDir(dir.path()).mkdir("klasor"));
        const QString path = dir.filePath(name);
        try {
            writeTemplate(kindNamed("cari"), path);
            // Reached only if writeTemplate returns without throwing, which fails the test.
            QFAIL("written");
        } catch (const Error& e) {
            // Only the start of the message is fixed, with the full path in it; what follows may
            // vary.
            QVERIFY2(
                e.message().startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(path)),
                qPrintable(e.message()));
        }
        // Hidden entries are listed too, so that a temporary file left behind by the failed write
        // would show.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"klasor"});
    }

    // A template replaces a file of that name only once it is complete.
    void replacesAnOldFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath("sablon.xlsx");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("eski");
        // Closing flushes the old content and releases the file, which on Windows could otherwise
        // not be replaced.
        old.close();
        writeTemplate(kindNamed("arac"), path);
        // The old text is no workbook, so a successful read already shows that it was replaced and
        // not added to.
        const auto book = readWithOpenpyxl(path);
        QVERIFY(book);
        QCOMPARE(book->front().cell(1, 2).value.toString(), QStringLiteral("Şasi No"));
        // The listing includes hidden files, so a temporary file left beside the template would
        // fail here.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"sablon.xlsx"});
    }
};

QTEST_GUILESS_MAIN(TestLoopWorkbooks)
#include "tst_loopworkbooks.moc"
