// The OpenDocument reader gives each value type and each piece of a cell's text what the
// spreadsheet shows, places repeated and covered cells where they stand, and passes over a
// million empty rows without placing them.
#include "Error.h"
#include "PackageFixture.h"
#include "SheetLines.h"
#include "workbook/Workbook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace garvina;
using namespace garvina::test;

namespace {

// Both arguments go in as raw XML, so callers can nest markup but must write entities such as
// &quot; themselves. The two-argument arg() fills both places in one pass, so a %1 inside the
// attributes would not be replaced by the content.
QString cell(const QString& attributes, const QString& content = {}) {
    return QStringLiteral("<table:table-cell %1>%2</table:table-cell>").arg(attributes, content);
}

// Takes the cells already joined into one string; the attributes serve mainly for
// table:number-rows-repeated.
QString row(const QString& cells, const QString& attributes = {}) {
    return QStringLiteral("<table:table-row %1>%2</table:table-row>").arg(attributes, cells);
}

// One paragraph of a cell. The text is not escaped, which lets a test put elements such as text:s
// or text:span inside it.
QString p(const QString& text) { return QStringLiteral("<text:p>%1</text:p>").arg(text); }

} // namespace

// Each test builds a small document from the cell, row and p helpers, writes it into the temporary
// directory and opens it through Workbook. The data-driven test compares sheetLines with lines
// such as "A1 number 12.5", made of address, kind and value; the other two cover sheet names and
// the flat single-file form.
class TestOdsReader : public QObject {
    Q_OBJECT

private slots:
    void cells_data();
    void cells();
    void sheetNames();
    void flatDocument();

private:
    // Shared by the tests, which therefore use different file names; the directory is deleted with
    // the test object.
    QTemporaryDir dir_;
};

void TestOdsReader::cells_data() {
    // The XML of the rows placed in the first sheet of the document that odsParts builds.
    QTest::addColumn<QString>("rows");
    // One line for each cell the reader is expected to give, row by row; a cell left out of the
    // list must not appear at all.
    QTest::addColumn<QStringList>("expected");

    // The typed attribute decides and not the shown text: A1 shows 12,5 but reads 12.5 from
    // office:value. A percentage stays a fraction, 0.25, and a currency gives its bare amount. A
    // date becomes a datetime once it has a time part, and the .4 of a second in E1 is dropped.
    // The duration PT10H30M00S is given as 10:30 on 1899-12-30.
    QTest::newRow("value types")
        << row(cell("office:value-type=\"float\" office:value=\"12.5\"", p("12,5")) +
               cell("office:value-type=\"percentage\" office:value=\"0.25\"") +
               cell(
                   "office:value-type=\"currency\" office:currency=\"TRY\" office:value=\"99.9\"") +
               cell("office:value-type=\"date\" office:date-value=\"2024-05-13\"") +
               cell("office:value-type=\"date\" office:date-value=\"2024-05-13T10:30:00.4\"") +
               cell("office:value-type=\"time\" office:time-value=\"PT10H30M00S\"") +
               cell("office:value-type=\"boolean\" office:boolean-value=\"true\"") +
               cell("office:value-type=\"string\"", p("Ağaç")) +
               cell("office:value-type=\"time\" office:time-value=\"PT36H\""))
        << QStringList{"A1 number 12.5",
                       "B1 number 0.25",
                       "C1 number 99.9",
                       "D1 date 2024-05-13",
                       "E1 datetime 2024-05-13 10:30:00",
                       "F1 datetime 1899-12-30 10:30:00",
                       "G1 bool TRUE",
                       "H1 text Ağaç",
                       "I1 datetime 1900-01-01 12:00:00"};
    // Two paragraphs are joined by a line feed, which sheetLines shows as \n. text:s with a count
    // of 3 gives three blanks, while blanks and line ends written directly collapse to one, so D1
    // is "x y". The annotation in C1 has a paragraph of its own that must not mix with the cell's
    // text. D1 has no value type and still counts as text; E1 is a string cell with empty text,
    // which is kept.
    QTest::newRow("text of a cell")
        << row(cell("office:value-type=\"string\"", p("bir") + p("iki")) +
               cell("office:value-type=\"string\"",
                    p("a<text:s text:c=\"3\"/>b<text:tab/>c<text:line-break/>d "
                      "<text:span text:style-name=\"T1\">kalın</text:span>")) +
               cell("office:value-type=\"string\"",
                    "<office:annotation>" + p("not") + "</office:annotation>" + p("görünen")) +
               cell("", p("x   \n  y")) + cell("office:value-type=\"string\"", p("")))
        << QStringList{"A1 text bir\\niki", "B1 text a   b\\tc\\nd kalın", "C1 text görünen",
                       "D1 text x y", "E1 text "};
    // Columns: two cells of 1 fill A and B, three empty ones pass C to E, so the text lands in F.
    // Rows: the first element stands for rows 1 and 2, the empty one for the next 1048570, that is
    // 3 to 1048572, and the 9 lands in row 1048573. Empty repeats have to move the position
    // without giving cells.
    QTest::newRow("repeated rows and cells")
        << row(cell("table:number-columns-repeated=\"2\" office:value-type=\"float\" "
                    "office:value=\"1\"") +
                   cell("table:number-columns-repeated=\"3\"") +
                   cell("office:value-type=\"string\"", p("son")),
               "table:number-rows-repeated=\"2\"") +
               row(cell("table:number-columns-repeated=\"1024\""),
                   "table:number-rows-repeated=\"1048570\"") +
               row(cell("office:value-type=\"float\" office:value=\"9\""))
        << QStringList{"A1 number 1", "B1 number 1", "F1 text son",      "A2 number 1",
                       "B2 number 1", "F2 text son", "A1048573 number 9"};
    // A covered cell takes up its column although it shows nothing: without counting B1, the 3
    // would land there instead of in C1. A covered cell that holds a value of its own is still
    // given, as A2 shows.
    QTest::newRow("covered cells")
        << row(cell("table:number-columns-spanned=\"2\" office:value-type=\"string\"",
                    p("birleşik")) +
               "<table:covered-table-cell/>" +
               cell("office:value-type=\"float\" office:value=\"3\"")) +
               row("<table:covered-table-cell office:value-type=\"float\" office:value=\"4\"/>")
        << QStringList{"A1 text birleşik", "C1 number 3", "A2 number 4"};
    // An error cell is marked by calcext:value-type while its office type says string, so the
    // error is taken from the shown text. Err:502 has no counterpart among the error values named
    // here and becomes #N/A. C1 has no paragraph and gets its text from office:string-value. D1 is
    // a formula with a real text result and must not be taken for an error.
    QTest::newRow("errors and strings")
        << row(cell("table:formula=\"of:=1/0\" office:value-type=\"string\" "
                    "office:string-value=\"\" calcext:value-type=\"error\"",
                    p("#DIV/0!")) +
               cell("office:value-type=\"string\" office:string-value=\"\" "
                    "calcext:value-type=\"error\"",
                    p("Err:502")) +
               cell("office:value-type=\"string\" office:string-value=\"değer\"") +
               cell("table:formula=\"of:=&quot;x&quot;\" office:value-type=\"string\" "
                    "office:string-value=\"x\" calcext:value-type=\"string\"",
                    p("x")))
        << QStringList{"A1 error #DIV/0!", "B1 error #N/A", "C1 text değer", "D1 text x"};
    // as programs that compute no formulas write them; the spreadsheet program writes an
    // empty text result as an empty paragraph
    QTest::newRow("formulas without results")
        << row(cell("table:formula=\"of:=1+1\"") +
               cell("table:formula=\"of:=1+1\" office:value-type=\"float\"") +
               cell("table:formula=\"of:=&quot;&quot;\"", "<text:p/>") +
               cell("table:formula=\"of:=1+1\"", p("2")) +
               cell("table:formula=\"of:=1+1\" office:value-type=\"float\" "
                    "office:value=\"2\""))
        << QStringList{"A1 formula without result", "B1 formula without result", "D1 text 2",
                       "E1 number 2"};
    // Dates come as ISO text in the file, so years before the spreadsheet's day count starts must
    // come through unchanged, from 0001 up to 9999. C1 differs from its neighbours by having a
    // time, which makes it a datetime.
    QTest::newRow("dates of any year")
        << row(cell("office:value-type=\"date\" office:date-value=\"1850-01-01\"") +
               cell("office:value-type=\"date\" office:date-value=\"1899-12-30\"") +
               cell("office:value-type=\"date\" office:date-value=\"1899-12-31T08:15:00\"") +
               cell("office:value-type=\"date\" office:date-value=\"0001-01-01\"") +
               cell("office:value-type=\"date\" office:date-value=\"9999-12-31\""))
        << QStringList{"A1 date 1850-01-01", "B1 date 1899-12-30",
                       "C1 datetime 1899-12-31 08:15:00", "D1 date 0001-01-01",
                       "E1 date 9999-12-31"};
    // older writers give a formula's error as a number with the error shown
    QTest::newRow("errors without their type")
        << row(cell("table:formula=\"oooc:=FOO()\" office:value-type=\"float\" "
                    "office:value=\"0\"",
                    p("#NAME?")) +
               cell("table:formula=\"oooc:=1/0\" office:value-type=\"float\" office:value=\"0\"",
                    p("#DIV/0!")) +
               cell("table:formula=\"oooc:=A1\" office:value-type=\"float\" office:value=\"0\"",
                    p("Err:502")) +
               cell("table:formula=\"of:=2*6\" office:value-type=\"float\" office:value=\"12\"",
                    p("12")) +
               cell("office:value-type=\"float\" office:value=\"0\"", p("#NAME?")) +
               cell("table:formula=\"of:=&quot;#N/A&quot;\" office:value-type=\"string\" "
                    "office:string-value=\"#N/A\" calcext:value-type=\"string\"",
                    p("#N/A")))
        << QStringList{"A1 error #NAME?", "B1 error #DIV/0!", "C1 error #N/A",
                       "D1 number 12",    "E1 number 0",      "F1 text #N/A"};
    // an extension's element of the same local name is no cell, and its attributes no values
    QTest::newRow("other namespaces")
        << row(cell("office:value-type=\"float\" office:value=\"1\"") +
               "<x:table-cell xmlns:x=\"urn:baska\" office:value-type=\"float\" "
               "office:value=\"2\"/>" +
               cell("xmlns:x=\"urn:baska\" x:value-type=\"float\" x:value=\"9\" "
                    "office:value-type=\"string\"",
                    "<text:p>a<x:span>gizli</x:span>b</text:p>") +
               cell("xmlns:x=\"urn:baska\" office:value-type=\"float\" office:value=\"3\" "
                    "x:number-columns-repeated=\"5\"") +
               cell("office:value-type=\"float\" office:value=\"4\""))
        << QStringList{"A1 number 1", "B1 text ab", "C1 number 3", "D1 number 4"};
    // The empty rows end at 1048575, so the repeated row would cover 1048576 to 1048580. The grid
    // ends at 1048576, so only the first of the five is given.
    QTest::newRow("rows past the grid")
        << row({}, "table:number-rows-repeated=\"1048575\"") +
               row(cell("office:value-type=\"float\" office:value=\"1\""),
                   "table:number-rows-repeated=\"5\"")
        << QStringList{"A1048576 number 1"};
}

void TestOdsReader::cells() {
    QFETCH(QString, rows);
    QFETCH(QStringList, expected);
    // Every data row writes to the same name, so a file left in the directory is that of the
    // latest one.
    const QString path = writeZip(odsParts(rows), dir_.path(), QStringLiteral("t.ods"));
    // The temporary Workbook lives until the end of the whole comparison, so the worksheet is
    // still valid while sheetLines reads it.
    QCOMPARE(sheetLines(Workbook::open(path).firstWorksheet()), expected);
}

void TestOdsReader::sheetNames() {
    // The rows go into the first sheet; odsParts adds the second one, İkinci, by itself.
    const QString path =
        writeZip(odsParts(row(cell("office:value-type=\"float\" office:value=\"1\""))), dir_.path(),
                 QStringLiteral("adlar.ods"));
    const Workbook book = Workbook::open(path);
    QCOMPARE(book.sheetNames(), QStringList({"Sayfa1", "İkinci"}));
    // The first worksheet is the first in document order, matching the first entry of the name
    // list.
    QCOMPARE(book.firstWorksheet().name(), QStringLiteral("Sayfa1"));
}

// A flat OpenDocument spreadsheet (.fods) holds styles and content in one XML file, whose head
// names tables as an HTML page would.
void TestOdsReader::flatDocument() {
    // Starts from the content part of the zipped form, which is the second entry of odsParts, so
    // both forms hold the same kind of table. The first cell is a plain number that becomes a date
    // only through its style.
    QString content = odsParts(row(cell("table:style-name=\"tarih\" office:value-type=\"float\" "
                                        "office:value=\"45425\"") +
                                   cell("office:value-type=\"string\"", p("Ağaç"))))
                          .at(1)
                          .text;
    // Renames the root element; replace() changes the opening and the closing tag alike, so the
    // XML stays well formed.
    content.replace(QStringLiteral("office:document-content"), QStringLiteral("office:document"));
    // Adds the namespaces, the MIME type and the styles to the end of the root's opening tag. The
    // cell style tarih points to the date style G, and this chain makes 45425 a date. replace()
    // leaves the text alone when the pattern is not found, so this depends on the exact version
    // attribute that odsParts writes.
    content.replace(
        QStringLiteral("office:version=\"1.3\">"),
        QStringLiteral(
            "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
            "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\" "
            "office:version=\"1.3\" "
            "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">"
            "<office:automatic-styles><number:date-style style:name=\"G\"/><style:style "
            "style:name=\"tarih\" style:family=\"table-cell\" style:data-style-name=\"G\"/>"
            "</office:automatic-styles>"));
    QFile file(QDir(dir_.path()).filePath(QStringLiteral("duz.fods")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content.toUtf8());
    // Closing flushes the buffered bytes; without it the reader could find a file that is still
    // empty or cut short.
    file.close();
    const Workbook book = Workbook::open(file.fileName());
    QCOMPARE(book.sheetNames(), QStringList({"Sayfa1", "İkinci"}));
    // 45425 days after 1899-12-30 is 2024-05-13; with the style not followed, A1 would read as a
    // number.
    QCOMPARE(sheetLines(book.firstWorksheet()),
             QStringList({"A1 date 2024-05-13", "B1 text Ağaç"}));
}

QTEST_GUILESS_MAIN(TestOdsReader)
#include "tst_odsreader.moc"
