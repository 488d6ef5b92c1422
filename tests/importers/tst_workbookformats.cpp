// Each import kind reads the same sheet from .xlsx, .ods, .xlsb and the text exports as from .xls:
// the same rows written, the same failure lines and count, on every test database. The sheets
// hold what differs between the formats' files: numbers stored as text, dates and times, empty
// and error cells, formula results and Turkish letters. A text file or an .xlsb that cannot be
// read writes nothing.
#include "ImportHarness.h"
#include "ImportKinds.h"
#include "XlsbRecords.h"

#include "CellValue.h"
#include "Error.h"

#include <QTest>

using namespace garvina;
using namespace garvina::test;

namespace {

// An import kind with what the comparison needs to know of it: where its key sits and which tables
// show its effect.
struct KindCase {
    QString kind;
    int keyColumn; // from 0
    // Each is compared whole. For stok that takes in NEWSTOK, so the number the counter ends at
    // must agree as well.
    QStringList tables;
};

// A format and the file a writer of it gives the sheet.
struct Format {
    QString name;
    // Appended to the kind to give both the file name and the key in workbooks_, as in
    // "cari-noktali.csv". It must differ between formats, and the middle part does that for the
    // three that end in .csv.
    QString suffix;
    QString textExport; // of a text file, which of them (tests/fixtures/textgen.py)
    bool isText() const { return !textExport.isEmpty(); }
};

const QList<Format> Formats = {
    {"xlsx", ".xlsx", {}},
    {"ods", ".ods", {}},
    {"xlsb", ".xlsb", {}},
    {"csv noktali-virgul", "-noktali.csv", "noktali-virgul"},
    {"csv utf-8", "-utf8.csv", "csv-utf8"},
    {"unicode metin", "-unicode.txt", "unicode-metin"},
    {"csv virgul-utf8", "-virgul.csv", "virgul-utf8"},
};

// The order matters: runFrom takes the stok entry by its position, 1, and the test rows carry
// positions in this list.
const QList<KindCase> Kinds = {
    {"cari", 0, {"CARI"}},   {"stok", 2, {"STOK", "PARACTIP", "NEWSTOK"}},
    {"iscilik", 0, {"FRT"}}, {"arac", 1, {"ARAC"}},
    {"fiyat", 1, {"STOK"}},
};

// Twelve cells of many kinds, the key at keyColumn. A text file holds no text that reads as a
// number: the .xls of its sheet holds that number.
QList<Cell> dataRow(int keyColumn, const Cell& key, int i, bool forText) {
    // The number i makes the rows differ: i = 2 gives "014", 14.5, 15 May 2024, 2002, true and a
    // formula result of 0.5.
    QList<Cell> row{Cell::text(QStringLiteral("Ağaç İşçiliği %1").arg(i)),
                    Cell::text(QStringLiteral("0%1").arg(i * 7)), // a number stored as text
                    Cell::number(12.5 + i),
                    Cell::date(QDate(2024, 5, 13).addDays(i)),
                    Cell(),
                    Cell::error(CellValue::ErrorNA),
                    forText ? Cell::number(1234.5) : Cell::text(QStringLiteral("1.234,5")),
                    Cell::formulaText(QStringLiteral("Şişli/İstanbul")),
                    Cell::number(2000 + i),
                    Cell::dateTime(QDateTime(QDate(2024, 1, 2), QTime(10, 30))),
                    Cell::boolean(i % 2 == 0),
                    Cell::formulaNumber(i * 0.25)};
    // The key replaces whatever stood in that column, so a kind keyed at 1 loses the number stored
    // as text and one keyed at 2 loses the 12.5 + i.
    row[keyColumn] = key;
    return row;
}

// Builds a heading row, seven rows with a key, a row with an empty key and one more row after it.
Rows sheetKeyedBy(int keyColumn, bool forText) {
    // The same word heads all twelve columns, so the headings cannot tell one column from another.
    Rows rows{QList<Cell>(12, Cell::text(QStringLiteral("Başlık")))};
    // The keys cover Turkish letters, a number, surrounding blanks, an error value, a text of 40
    // characters, a repeat of the first key and a formula result. The error value must count as a
    // key, since sameRowsAsXls expects seven data rows.
    const QList<Cell> keys{
        Cell::text(QStringLiteral("K-ĞÜŞ")),     Cell::number(1001),
        Cell::text(QStringLiteral("  0042  ")),  Cell::error(CellValue::ErrorDiv0),
        Cell::text(QString(40, u'İ')),           Cell::text(QStringLiteral("K-ĞÜŞ")),
        Cell::formulaText(QStringLiteral("F-1"))};
    for (int i = 0; i < keys.size(); ++i)
        rows.append(dataRow(keyColumn, keys[i], i, forText));
    rows.append(dataRow(keyColumn, Cell(), 99, forText)); // the first empty key ends the rows
    // A reader that skipped the empty key instead of stopping would take this row too and report
    // more than seven data rows.
    rows.append(dataRow(keyColumn, Cell::text("never read"), 100, forText));
    return rows;
}

// What one run left: its outcome, the result window, and the tables it wrote.
struct RunRecord {
    RunOutcome outcome;
    QStringList lines;
    QString header;
    int count;
    // One entry for each name in KindCase::tables, in that order, each holding the rows of its
    // table.
    QList<QList<QVariantList>> tables;

    // Compares the counts of the outcome, the failure lines, the header and the tables. Notices
    // and reasons are not recorded, so they play no part in equality.
    bool operator==(const RunRecord& o) const {
        return outcome.dataRows == o.outcome.dataRows &&
               outcome.transferred == o.outcome.transferred && outcome.failed == o.outcome.failed &&
               lines == o.lines && header == o.header && count == o.count && tables == o.tables;
    }
};

// Writes a record out as text for the failure message, with one line for each table row.
QString describe(const RunRecord& r) {
    QString text = QStringLiteral("rows %1 transferred %2 failed %3 count %4\n")
                       .arg(r.outcome.dataRows)
                       .arg(r.outcome.transferred)
                       .arg(r.outcome.failed)
                       .arg(r.count);
    text += r.lines.join(QLatin1Char('\n'));
    for (const auto& table : r.tables)
        for (const QVariantList& row : table) {
            // A null field is printed as NULL because toString() would give an empty text for it,
            // and the two could not be told apart in the message.
            QStringList fields;
            for (const QVariant& v : row)
                fields.append(v.isNull() ? QStringLiteral("NULL") : v.toString());
            text += QLatin1Char('\n') + fields.join(QLatin1Char('|'));
        }
    return text;
}

} // namespace

class TestWorkbookFormats : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void sameRowsAsXls_data();
    void sameRowsAsXls();
    void refusedFileWritesNothing_data();
    void refusedFileWritesNothing();
    void formulasWithoutResults_data();
    void formulasWithoutResults();

private:
    RunRecord runFrom(const TestServer& server, const KindCase& kind, const QString& file);
    // The directory and the workbooks in it are removed when the test object is destroyed, so the
    // paths in workbooks_ stay valid for every test.
    QTemporaryDir dir_;
    QHash<QString, QString> workbooks_; // kind and suffix -> path
};

// Qt Test runs this once before the tests and skips them if it fails, so each workbook is written
// once and the tests can rely on its path.
void TestWorkbookFormats::initTestCase() {
    QVERIFY(dir_.isValid());
    for (const KindCase& kind : Kinds) {
        // Each kind gets two .xls references, because a text export cannot be compared with a
        // sheet that holds "1.234,5" as text.
        for (const bool forText : {false, true}) {
            const QString name = kind.kind + (forText ? "-text.xls" : ".xls");
            const QString path =
                writeWorkbook(sheetKeyedBy(kind.keyColumn, forText), dir_.path(), name);
            QVERIFY(!path.isEmpty());
            workbooks_.insert(name, path);
        }
        for (const Format& format : Formats) {
            const QString name = kind.kind + format.suffix;
            Book book{
                {Sheet{QStringLiteral("Sayfa1"), sheetKeyedBy(kind.keyColumn, format.isText())}}};
            // Empty for the formats that are not text; for the others it selects which text export
            // is written.
            book.textExport = format.textExport;
            const QString path = writeWorkbook(book, dir_.path(), name);
            QVERIFY(!path.isEmpty());
            workbooks_.insert(name, path);
        }
    }
    // the stock items whose prices the price update sets, read from .xls by every run
    workbooks_.insert(QStringLiteral("seed"), workbooks_.value(QStringLiteral("stok.xls")));
}

// Imports one file into a harness of its own and records what it left, so that two calls with
// different files can be compared.
RunRecord TestWorkbookFormats::runFrom(const TestServer& server, const KindCase& kind,
                                       const QString& file) {
    ImportHarness h(server);
    // The stok import takes its numbers from this counter and ends early without a value in it.
    // The seeding for fiyat needs it too, so it is set for every kind.
    h.exec(QStringLiteral("INSERT INTO NEWSTOK(YENINO) VALUES(500)"));
    // The price update needs stock items to work on, so they are imported first. They come from
    // the same .xls whatever the format under test, which leaves the price file as the one
    // difference between two runs.
    if (kind.kind == QLatin1String("fiyat")) {
        const KindCase stok = Kinds.at(1);
        h.runFile(*importKindNamed(stok.kind), workbooks_.value(QStringLiteral("seed")));
    }
    RunRecord record;
    record.outcome = h.runFile(*importKindNamed(kind.kind), workbooks_.value(kind.kind + file));
    record.lines = h.result.lines;
    record.header = h.result.header;
    record.count = h.result.count;
    // Sorting by the first column keeps the order of rows from depending on the database. The
    // opening time in STOK is selected too, so equality needs the harness clock to give both runs
    // the same times.
    for (const QString& table : kind.tables)
        record.tables.append(h.select(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table)));
    return record;
}

void TestWorkbookFormats::sameRowsAsXls_data() {
    QTest::addColumn<TestServer>("server");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("format");
    // Five kinds and seven formats give 35 rows for each server. Positions are passed instead of
    // the structs, so these need no registration as metatypes.
    for (const TestServer& server : testServers())
        for (int k = 0; k < Kinds.size(); ++k)
            for (int f = 0; f < Formats.size(); ++f)
                newServerRow(server, Kinds[k].kind + QLatin1Char(' ') + Formats[f].name) << k << f;
}

void TestWorkbookFormats::sameRowsAsXls() {
    QFETCH(TestServer, server);
    QFETCH(int, kind);
    QFETCH(int, format);
    const Format& f = Formats[format];
    const RunRecord fromXls = runFrom(server, Kinds[kind], f.isText() ? "-text.xls" : ".xls");
    const RunRecord fromFormat = runFrom(server, Kinds[kind], f.suffix);
    // Two runs that both imported nothing would be equal, so the count is fixed first: seven keys
    // before the empty one.
    QVERIFY2(fromXls.outcome.dataRows == 7, qPrintable(describe(fromXls)));
    QVERIFY2(fromFormat == fromXls,
             qPrintable(QStringLiteral("from %1:\n%2\nfrom .xls:\n%3")
                            .arg(f.suffix, describe(fromFormat), describe(fromXls))));
}

void TestWorkbookFormats::refusedFileWritesNothing_data() {
    QTest::addColumn<TestServer>("server");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected"); // the end of the message
    // rows that would import, and the fault after them
    const QByteArray rows = "Kod;Ad\r\nC-1;Bir\r\nC-2;\xDD"
                            "ki\r\n";
    const QList<std::tuple<const char*, QByteArray, QString>> cases{
        {"no consistent separator", "Kod;Ad;Tel\r\nC-1;Bir\r\n",
         "(1. satırda 3, 2. satırda 2 sütun)"},
        {"binary", rows + QByteArray("C-3;\0\r\n", 7),
         "4. satırında metinde bulunmayan bir bayt var (0x00)"},
        {"invalid byte", rows + "C-3;\x8E\r\n",
         "4. satırında Windows-1254 (Türkçe) olarak okunamayan bir bayt var (0x8e)"},
        {"quote left open", rows + "C-3;\"\xDC\xE7\r\n",
         "4. satırında açılan tırnak dosyanın sonuna kadar kapanmıyor"},
    };
    using namespace garvina::test::xlsb;
    // Three complete rows come before the damaged record, so a reader that wrote rows as it went
    // would leave some behind.
    QByteArray sheet;
    for (quint32 r = 0; r < 3; ++r)
        sheet += record(0x00, u32(r) + QByteArray(17, '\0')) +
                 record(0x06, cell(0) + wide(QStringLiteral("C-%1").arg(r)));
    sheet += record(0x05, cell(1) + u32(0)); // a number cut short
    // The archive itself is well formed and only the sheet inside is damaged. It is read back as
    // bytes to share a column with the text cases, and its name differs from the bozuk.xlsb that
    // the test writes.
    QFile damaged(writeZip(xlsbParts(sheet), dir_.path(), QStringLiteral("bozuk-kaynak.xlsb")));
    QVERIFY(damaged.open(QIODevice::ReadOnly));
    const QByteArray xlsb = damaged.readAll();
    for (const TestServer& server : testServers()) {
        for (const auto& [name, bytes, expected] : cases)
            newServerRow(server, name) << "bozuk.csv" << bytes << expected;
        newServerRow(server, "damaged .xlsb")
            << "bozuk.xlsb" << xlsb
            << "bozuk: içindeki 'xl/worksheets/sheet1.bin' okunamıyor: bir kaydı, içinde olması "
               "gereken bilgiden kısa";
    }
}

void TestWorkbookFormats::refusedFileWritesNothing() {
    QFETCH(TestServer, server);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    ImportHarness h(server);
    const QString path = dir_.filePath(fileName);
    QFile file(path);
    // Opening with WriteOnly empties the file, which matters because the text cases all reuse the
    // name bozuk.csv.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    // QFile buffers its writes, so the file must be closed before the import reads it.
    file.close();
    // The exception is caught by hand because its message is checked as well as its type. Only the
    // end is compared, which leaves out whatever comes before the expected words.
    try {
        h.runFile(*importKindNamed(QStringLiteral("cari")), path);
        QFAIL("the run went ahead");
    } catch (const WorkbookError& e) {
        QVERIFY2(e.message().endsWith(expected), qPrintable(e.message()));
    }
    QCOMPARE(h.select(QStringLiteral("SELECT * FROM CARI")), QList<QVariantList>());
    QVERIFY(h.result.lines.isEmpty());
}

void TestWorkbookFormats::formulasWithoutResults_data() {
    QTest::addColumn<TestServer>("server");
    QTest::addColumn<QString>("format");
    for (const TestServer& server : testServers())
        for (const QString format : {"xls", "xlsx", "ods"})
            newServerRow(server, format) << format;
}

// Formulas as xlwt, openpyxl and odfpy write them, without their results: each cell a column
// reads is named, written empty; in the key column the data end there, and the notice says
// why and what to do.
void TestWorkbookFormats::formulasWithoutResults() {
    QFETCH(TestServer, server);
    QFETCH(QString, format);
    ImportHarness h(server);
    // The heading is row 1 of the sheet, so the formulas stand in rows 2 and 4. Row 5 has a good
    // key, and is there to show that nothing after row 4 is imported.
    const Rows rows{
        {"İşçilik Kod", "Marka Kod", "Model Kod", "Açıklama", "Birim Fiyat", "Süre"},
        {"01010", "GRV", "M1", Cell::formula("1+1"), Cell::formula("2*3"), 1.5},
        {"01020", "GRV", "M1", "Fren", 100, 2},
        {Cell::formula("1+2"), "GRV", "M1"},
        {"01040", "GRV", "M1"},
    };
    const QString path = writeWorkbook(rows, h.folder(), "formüller." + format);
    QVERIFY(!path.isEmpty());
    const RunOutcome outcome = h.runFile(*importKindNamed(QStringLiteral("iscilik")), path);
    const QString resave =
        QStringLiteral("çalışma kitabını hesap tablosu programında açıp kaydedin");
    QCOMPARE(h.result.notices,
             (QStringList{
                 "Satır 2: Açıklama hücresindeki formülün sonucu dosyada kayıtlı değil; boş "
                 "yazıldı (sonuçların dosyaya yazılması için " +
                     resave + ")",
                 "Satır 2: Birim Fiyat hücresindeki formülün sonucu dosyada kayıtlı değil; boş "
                 "yazıldı (sonuçların dosyaya yazılması için " +
                     resave + ")",
                 "Satır 4: İşçilik Kod hücresindeki formülün sonucu dosyada kayıtlı değil; "
                 "veriler bu satırda bitmiş sayıldı, bu satır ve sonrası aktarılmadı. Sonuçların "
                 "dosyaya yazılması için " +
                     resave + ", sonra yeniden aktarın."}));
    QCOMPARE(outcome.dataRows, 2);
    QCOMPARE(outcome.transferred, 2);
    // A cell written empty for want of a result is reported as a notice and does not make its row
    // a failed one.
    QCOMPARE(h.result.lines, QStringList());
    // The missing description is stored as an empty text and the missing price as NULL, while the
    // 1.5 in the same row is kept.
    QCOMPARE(h.select("SELECT FRT_KODU, FRT_ADI, BIRIM_FIYAT_TL, FRT_ZAMAN FROM FRT ORDER BY 1"),
             (QList<QVariantList>{{"01010", "", QVariant(), 1.5}, {"01020", "Fren", 100.0, 2.0}}));
}

// Unlike QTEST_GUILESS_MAIN, this creates a GUI application object when Qt Gui or Widgets is
// linked, and the program then needs a platform plugin to start.
QTEST_MAIN(TestWorkbookFormats)
#include "tst_workbookformats.moc"
