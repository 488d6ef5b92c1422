// The binary workbook reader gives each cell the value the .xls reader gives the same cell:
// SheetJS writes the books of the common cells, the tests' own records what it does not write
// (formulas with their results, rich and phonetic text, the 1904 date system) and damage.
#include "Error.h"
#include "PackageFixture.h"
#include "SheetLines.h"
#include "XlsFixture.h"
#include "XlsbRecords.h"
#include "workbook/Workbook.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace garvina;
using namespace garvina::test;
using namespace garvina::test::xlsb;

namespace {

// A row header for row (from 0).
QByteArray row(quint32 number) { return record(0x00, u32(number) + QByteArray(17, '\0')); }

// Number formats: 164 a date of its own, 165 a number with a "d" in quotes; cell formats: 0
// general, 1 built-in date 14, 2 format 164, 3 format 165.
const QByteArray NumberFormats =
    record(0x2C, u16(164) + wide("dd/mm/yyyy")) + record(0x2C, u16(165) + wide("0.00\"d\""));
// The cell formats differ in their number format alone; the other fields stay zero.
QByteArray xf(quint16 format) { return record(0x2F, u16(0) + u16(format) + QByteArray(12, '\0')); }
// The place in this list is the index a cell refers to, so cell(1, 1) is column B with built-in
// date 14. Changing the order changes the meaning of the style numbers in the tests below.
const QByteArray CellFormats = xf(0) + xf(14) + xf(164) + xf(165);

// One book with the usual kinds of cell, used for the comparison with .xls, the encrypted copy and
// the LibreOffice check. The empty fourth row and the two empty cells before "Şişli" are there to
// be skipped without shifting what follows: "Şişli" has to land in C5. A change here must also be
// made in the CSV expected at the end of the file.
Rows commonCells() {
    return {
        {Cell::text("Ağaç İşçiliği"), Cell::text("iki\nsatır"), Cell::number(12.5),
         Cell::number(-3), Cell::number(1234567.125), Cell::number(2000)},
        {Cell::boolean(true), Cell::boolean(false), Cell::error(CellValue::ErrorNA),
         Cell::error(CellValue::ErrorDiv0), Cell::error(CellValue::ErrorValue),
         Cell::error(CellValue::ErrorRef)},
        {Cell::date(QDate(2024, 5, 13)),
         Cell::dateTime(QDateTime(QDate(2024, 1, 2), QTime(10, 30))),
         Cell::date(QDate(2024, 2, 29), "dd/mm/yyyy"), Cell::number(7.25, "0.00"),
         Cell::dateTime(QDateTime(QDate(1899, 12, 30), QTime(8, 15))), Cell::blank()},
        {},
        {Cell(), Cell(), Cell::formulaText("Şişli"), Cell::formulaNumber(0.25),
         Cell::formulaBoolean(true), Cell::formulaError(CellValue::ErrorName)},
    };
}

} // namespace

class TestXlsbReader : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before the other slots, and a failure here stops them, so they can rely on
    // the folder.
    void initTestCase() { QVERIFY(dir_.isValid()); }
    void sameCellsAsXls();
    void firstSheetInWorkbookOrder();
    void records_data();
    void records();
    void damaged_data();
    void damaged();
    void encrypted();
    void libreOfficeReadsTheFixtures();

private:
    QString writeBoth(const Book& book, const QString& name);
    // Packs hand-made parts into a file; the tests pass it what xlsbParts builds from raw records.
    QString writeRecords(const QList<ZipEntry>& parts, const QString& name) {
        return writeZip(parts, dir_.path(), name);
    }
    QTemporaryDir dir_;
};

// Writes the same book in both formats under one base name. The result is the .xlsb path, or an
// empty string if either file failed; callers find the .xls by its name in dir_.
QString TestXlsbReader::writeBoth(const Book& book, const QString& name) {
    const QString xls = writeWorkbook(book, dir_.path(), name + ".xls");
    const QString xlsb = writeWorkbook(book, dir_.path(), name + ".xlsb");
    return xls.isEmpty() || xlsb.isEmpty() ? QString() : xlsb;
}

void TestXlsbReader::sameCellsAsXls() {
    const QString xlsb = writeBoth(Book{{Sheet{"Sayfa1", commonCells()}}}, "ortak");
    QVERIFY(!xlsb.isEmpty());
    const Workbook fromXlsb = Workbook::open(xlsb);
    const Workbook fromXls = Workbook::open(dir_.filePath("ortak.xls"));
    QCOMPARE(sheetLines(fromXlsb.firstWorksheet()), sheetLines(fromXls.firstWorksheet()));
    // The used range is checked apart from the cell lines, since a reader could get the cells
    // right and still report other limits.
    QCOMPARE(fromXlsb.firstWorksheet().lastRow(), fromXls.firstWorksheet().lastRow());
    QCOMPARE(fromXlsb.firstWorksheet().lastColumn(), fromXls.firstWorksheet().lastColumn());
}

void TestXlsbReader::firstSheetInWorkbookOrder() {
    QVERIFY(!writeBoth(Book{{Sheet{"Gizli", {{Cell::text("ilk")}}}, Sheet{"İkinci", {{Cell(2)}}}}},
                       "sirali")
                 .isEmpty());
    // The .xlsb alone is opened here; the .xls written beside it is not needed.
    const Workbook book = Workbook::open(dir_.filePath("sirali.xlsb"));
    QCOMPARE(book.sheetNames(), QStringList({"Gizli", "İkinci"}));
    QCOMPARE(book.firstWorksheet().name(), QStringLiteral("Gizli"));
    QCOMPARE(sheetLines(book.firstWorksheet()), QStringList{"A1 text ilk"});
}

// Each row gives the records of the sheet, the shared strings, the workbook's flags and the cell
// lines expected. Records are built as type and content, where cell(column, format) starts a cell
// from column 0 and the format is an index into CellFormats.
void TestXlsbReader::records_data() {
    QTest::addColumn<QByteArray>("sheet");
    QTest::addColumn<QByteArray>("sharedStrings");
    QTest::addColumn<quint32>("workbookFlags");
    QTest::addColumn<QStringList>("expected");

    // A formula record carries its last result before the formula itself: 0x09 a number, 0x08 a
    // text, 0x0A a boolean, 0x0B an error code, where 0x17 is #REF!. B1 shows that the cell format
    // applies to results too: 45425 with format 1 becomes 2024-05-13.
    QTest::newRow("formulas' stored results")
        << row(0) + record(0x09, cell(0) + f64(3.5) + u16(0) + formula()) +
               record(0x09, cell(1, 1) + f64(45425) + u16(0) + formula()) +
               record(0x08, cell(2) + wide("Şişli") + u16(0) + formula()) +
               record(0x0A, cell(3) + u8(1) + u16(0) + formula()) +
               record(0x0B, cell(4) + u8(0x17) + u16(0) + formula())
        << QByteArray() << 0u
        << QStringList{"A1 number 3.5", "B1 date 2024-05-13", "C1 text Şişli", "D1 bool TRUE",
                       "E1 error #REF!"};
    // A1 holds its rich text in the cell record; B1 and C1 point to entries 0 and 1 of the shared
    // table. C1 is a short record, so its two numbers are format 0 and index 1, with no column.
    // The phonetic reading of B1 must not end up in its text.
    QTest::newRow("rich and phonetic text")
        << row(0) + record(0x3E, cell(0) + richText("Kalın yazı", 2)) +
               record(0x07, cell(1) + u32(0)) + record(0x12, u32(0) + u32(1))
        << record(0x13, richText("東京", 1, "トウキョウ")) + record(0x13, richText("ağaç")) << 0u
        << QStringList{"A1 text Kalın yazı", "B1 text 東京", "C1 text ağaç"};
    // The flag 1 counts days from 1904-01-01, which lies 1462 days after the start used otherwise:
    // 43963 + 1462 = 45425, so 2024-05-13. Serial 1 is therefore 1904-01-02.
    QTest::newRow("1904 date system")
        << row(0) + record(0x05, cell(0, 1) + f64(43963)) + record(0x10, u32(2) + f64(1))
        << QByteArray() << 1u << QStringList{"A1 date 2024-05-13", "B1 date 1904-01-02"};
    // One RK value in three formats. The integer is shifted left by two bits and bit 1 marks it as
    // an integer. Formats 1 and 2 make it a date, while format 3 has its "d" inside quotes, so the
    // cell stays the number 45425.
    QTest::newRow("formats: built-in, own, a number with a quoted d")
        << row(0) + record(0x02, cell(0, 1) + u32(45425u << 2 | 0x2)) +
               record(0x0D, u32(2) + u32(45425u << 2 | 0x2)) +
               record(0x0D, u32(3) + u32(45425u << 2 | 0x2))
        << QByteArray() << 0u
        << QStringList{"A1 date 2024-05-13", "B1 date 2024-05-13", "C1 number 45425"};
    // Short records leave out the column and take the one after the previous cell: from D3 the
    // text, boolean and error land in E3, F3 and G3. The blank record 0x0C after them gives no
    // line. A new row starts over, so the short cell that opens row(4) lands in A5, not after G.
    // Error code 0x24 is #NUM!.
    QTest::newRow("short cells follow the cell before them")
        << row(2) + record(0x06, cell(3) + wide("D")) + record(0x11, u32(0) + wide("E")) +
               record(0x0F, u32(0) + u8(0)) + record(0x0E, u32(0) + u8(0x24)) +
               record(0x0C, u32(3)) + row(4) + record(0x10, u32(0) + f64(-1.5))
        << QByteArray() << 0u
        << QStringList{"D3 text D", "E3 text E", "F3 bool FALSE", "G3 error #NUM!",
                       "A5 number -1.5"};
    // The low two bits are flags: bit 1 says integer, bit 0 says divide by 100. So 1234 with both
    // set reads as 12.34. The shift of -7 loses the top two bits, and a signed shift back restores
    // the negative value.
    QTest::newRow("RK numbers: integer, hundredths")
        << row(0) + record(0x02, cell(0) + u32(quint32(-7) << 2 | 0x2)) +
               record(0x0D, u32(0) + u32(1234u << 2 | 0x3))
        << QByteArray() << 0u << QStringList{"A1 number -7", "B1 number 12.34"};
    // Columns count from 0, so 255 is IV, the last of the 256 columns kept, and 256 is IW. Rows
    // count from 0 too, which makes 1048576 the first row past the grid.
    QTest::newRow("cells past column IV and past the grid are not kept")
        << row(0) + record(0x06, cell(255) + wide("IV")) + record(0x06, cell(256) + wide("IW")) +
               row(1048576) + record(0x06, cell(0) + wide("dışarıda"))
        << QByteArray() << 0u << QStringList{"IV1 text IV"};
}

void TestXlsbReader::records() {
    QFETCH(QByteArray, sheet);
    QFETCH(QByteArray, sharedStrings);
    QFETCH(quint32, workbookFlags);
    QFETCH(QStringList, expected);
    // The same format tables go into each book, so the format numbers in the rows above keep one
    // meaning.
    const QString path = writeRecords(
        xlsbParts(sheet, sharedStrings, NumberFormats, CellFormats, workbookFlags), "kayit.xlsb");
    QCOMPARE(sheetLines(Workbook::open(path).firstWorksheet()), expected);
}

// Each row damages one thing and leaves the rest well formed, so the message expected can come
// from that damage alone.
void TestXlsbReader::damaged_data() {
    QTest::addColumn<QByteArray>("sheet");
    QTest::addColumn<QByteArray>("sharedStrings");
    QTest::addColumn<QString>("expected"); // after "'FILE' bozuk: "

    const QString part = QStringLiteral("içindeki 'xl/worksheets/sheet1.bin' okunamıyor: ");
    // Record type 5 announces 0x40 = 64 bytes, but just the cell's header follows before the part
    // ends.
    QTest::newRow("record cut off") << row(0) + QByteArray("\x05\x40", 2) + cell(0) << QByteArray()
                                    << part + "bir kaydı yarıda kesilmiş";
    // The size is stored in groups of seven bits whose top bit says that another byte follows. It
    // may take four bytes; here the fourth still asks for more, and this is reported like a cut
    // record.
    QTest::newRow("size that never ends") << QByteArray("\x05\xFF\xFF\xFF\xFF\x01", 6)
                                          << QByteArray() << part + "bir kaydı yarıda kesilmiş";
    // The record is complete by its own size, but a number needs eight bytes and four are given.
    QTest::newRow("record shorter than its fields")
        << row(0) + record(0x05, cell(0) + u32(0)) << QByteArray()
        << part + "bir kaydı, içinde olması gereken bilgiden kısa";
    // The length field promises 100 characters and one follows, so the length has to be checked
    // against the record before reading.
    QTest::newRow("text longer than the record")
        << row(0) + record(0x06, cell(0) + u32(100) + u16('a')) << QByteArray()
        << part + "bir kaydı, içinde olması gereken bilgiden kısa";
    // 32768 characters take the 65536 bytes given, so the record itself is consistent and just the
    // limit of 32,767 is passed, by one.
    QTest::newRow("text longer than a cell holds")
        << row(0) + record(0x06, cell(0) + u32(32768) + QByteArray(65536, 'a')) << QByteArray()
        << part + "bir metni 32.767 karakterden uzun";
    // The table holds one string, index 0, so index 1 is the first that does not exist.
    QTest::newRow("shared string past the table")
        << row(0) + record(0x07, cell(0) + u32(1)) << record(0x13, richText("bir"))
        << "bir hücre, paylaşılan metin tablosunda olmayan bir metne başvuruyor";
    // The last two bytes of the record are missing. No cell uses the table, so the damage has to
    // be found while the table itself is read.
    QTest::newRow("shared strings cut off")
        << row(0) << record(0x13, richText("bir")).chopped(2)
        << "içindeki 'xl/sharedStrings.bin' okunamıyor: bir kaydı yarıda kesilmiş";
}

void TestXlsbReader::damaged() {
    QFETCH(QByteArray, sheet);
    QFETCH(QByteArray, sharedStrings);
    QFETCH(QString, expected);
    const QString path = writeRecords(xlsbParts(sheet, sharedStrings), "bozuk.xlsb");
    try {
        Workbook::open(path);
        // Reached when open returns without throwing; QFAIL records the failure and leaves the
        // test.
        QFAIL("the workbook was read");
    } catch (const WorkbookError& e) {
        // The whole message is compared, with the path, so a change of wording in the reader needs
        // the same change in damaged_data.
        QCOMPARE(e.message(), "'" + path + "' bozuk: " + expected);
    }
}

void TestXlsbReader::encrypted() {
    const QString plain = writeBoth(Book{{Sheet{"Sayfa1", commonCells()}}}, "acik");
    QVERIFY(!plain.isEmpty());
    const QString locked = dir_.filePath("kilitli.xlsb");
    // The script makes an encrypted copy of the plain book, taking the password, the source and
    // the target in this order. A result other than 0 also covers an interpreter that could not be
    // started.
    QCOMPARE(QProcess::execute(GARVINA_PYTHON, {GARVINA_SOURCE_DIR "/tests/fixtures/encrypt.py",
                                                "Gizli-1", plain, locked}),
             0);
    QCOMPARE(sheetLines(Workbook::open(locked, "Gizli-1").firstWorksheet()),
             sheetLines(Workbook::open(plain).firstWorksheet()));
    // Without a password the reader throws this type of its own, which lets a caller tell a locked
    // book from a damaged one.
    QVERIFY_THROWS_EXCEPTION(WorkbookPasswordError, Workbook::open(locked));
}

// An independent reader opens both kinds of fixture as this reader does.
void TestXlsbReader::libreOfficeReadsTheFixtures() {
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty())
        QSKIP("LibreOffice is not installed");
    const QString common =
        writeWorkbook(Book{{Sheet{"Sayfa1", commonCells()}}}, dir_.path(), "lo-ortak.xlsb");
    // Covers what the common book lacks: a formula record with a stored result, rich text in a
    // cell and a shared string with a phonetic reading.
    const QString own = writeRecords(
        xlsbParts(row(0) + record(0x09, cell(0) + f64(1) + u16(0) + formula()) +
                      record(0x3E, cell(1) + richText("Kalın", 1)) + record(0x07, cell(2) + u32(0)),
                  record(0x13, richText("東京", 1, "トウキョウ")), NumberFormats, CellFormats),
        "lo-kayit.xlsb");
    QVERIFY(!common.isEmpty() && !own.isEmpty());
    QProcess convert;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A fixed locale keeps the conversion independent of the settings of the machine that runs the
    // test.
    environment.insert("LC_ALL", "C.UTF-8");
    convert.setProcessEnvironment(environment);
    // A profile inside dir_ keeps the run apart from the user's own LibreOffice, including one
    // that is already open. In the filter options 59 and 34 are the codes of the semicolon and the
    // double quote, 76 selects UTF-8 and 1055 is the language id for Turkish.
    convert.start(soffice, {"-env:UserInstallation=file://" + dir_.filePath("lo"), "--headless",
                            "--convert-to", "csv:Text - txt - csv (StarCalc):59,34,76,1,,1055",
                            "--outdir", dir_.path(), common, own});
    QVERIFY(convert.waitForFinished(120'000));
    // A file that cannot be opened gives an empty string, so a failed conversion shows up as a
    // difference in the comparisons below.
    const auto csvOf = [&](const QString& name) {
        QFile file(dir_.filePath(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    // The phonetic reading of 東京 must not appear in the cell's text.
    QCOMPARE(csvOf("lo-kayit.csv"), QStringLiteral("1;Kalın;東京\n"));
    // Six columns make five separators in each line, also in the empty fourth row. The text with a
    // line break is quoted, and the blank at the end of row 3 leaves a closing semicolon.
    QCOMPARE(csvOf("lo-ortak.csv"),
             QStringLiteral("Ağaç İşçiliği;\"iki\nsatır\";12.5;-3;1234567.125;2000\n"
                            "TRUE;FALSE;#N/A;#DIV/0!;#VALUE!;#REF!\n"
                            "13.05.2024;02.01.2024 10:30:00;29/02/2024;7.25;30.12.1899 08:15:00;\n"
                            ";;;;;\n"
                            ";;Şişli;0.25;TRUE;#NAME?\n"));
}

QTEST_GUILESS_MAIN(TestXlsbReader)
#include "tst_xlsbreader.moc"
