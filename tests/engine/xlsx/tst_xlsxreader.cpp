// The Office Open XML reader gives each kind of cell the value the .xls reader gives the same
// cell, whatever the writer left out (cell and row references, values) or added (rich text,
// phonetic runs, prefixes, the strict namespaces), and takes the first sheet in the
// workbook's own order.
#include "Error.h"
#include "PackageFixture.h"
#include "SheetLines.h"
#include "workbook/Workbook.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace garvina;
using namespace garvina::test;

namespace {

// A cell's s attribute counts from 0 within cellXfs: 1 is built-in date 14, 2 the custom date, 3
// the number with a quoted "d", 4 the built-in time 20. The entries in cellStyleXfs and dxfs are
// there to be ignored. If the xf in cellStyleXfs were counted, each index would move by one and
// s="0" would turn into a date.
const QString Styles = QStringLiteral(
    "<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/>"
    "<numFmt numFmtId=\"165\" formatCode=\"0.00&quot;d&quot;\"/></numFmts>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"14\"/></cellStyleXfs>"
    "<cellXfs count=\"5\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/>"
    "<xf numFmtId=\"165\"/><xf numFmtId=\"20\"/></cellXfs>"
    "<dxfs count=\"1\"><dxf><numFmt numFmtId=\"166\" formatCode=\"yyyy\"/></dxf></dxfs>");

// The strict variant of the format uses its own namespaces; one test below writes a whole package
// with them.
const QString StrictMain = QStringLiteral("http://purl.oclc.org/ooxml/spreadsheetml/main");
const QString StrictRelationships =
    QStringLiteral("http://purl.oclc.org/ooxml/officeDocument/relationships");

// Builds a relationships part from items of the form "id type target". They are split at spaces,
// so none of the three may contain one, and an item with fewer than three would read past the
// list. The namespace given goes into the relationship types, while the namespace of the part
// itself stays the same for both variants.
QString relationships(const QString& namespaceUri, const QStringList& items) {
    QString out = QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/"
                                 "package/2006/relationships\">");
    for (const QString& item : items) {
        const QStringList f = item.split(QLatin1Char(' '));
        out += QStringLiteral("<Relationship Id=\"%1\" Type=\"%2/%3\" Target=\"%4\"/>")
                   .arg(f[0], namespaceUri, f[1], f[2]);
    }
    return out + QStringLiteral("</Relationships>");
}

} // namespace

class TestXlsxReader : public QObject {
    Q_OBJECT

private slots:
    void cells_data();
    void cells();
    void firstSheetInWorkbookOrder();
    void strictNamespacesWithPrefixes();
    void extensionsKeepTheDateSystem();
    void sharedStringIndexDamaged_data();
    void sharedStringIndexDamaged();
    void usedRangeCountsFormattedBlanks();
    void readByContentNotByName();

private:
    // Writes the parts as a zip in dir_ and opens it. An error from the reader is thrown on to the
    // test; tests that expect one write and open the file themselves.
    Workbook read(const QList<ZipEntry>& entries, const QString& name = QStringLiteral("k.xlsx")) {
        const QString path = writeZip(entries, dir_.path(), name);
        return Workbook::open(path);
    }
    QTemporaryDir dir_;
};

// Each row gives the content of sheetData, of the shared strings and of the styles, then
// attributes for the workbook's properties, and the cell lines expected.
void TestXlsxReader::cells_data() {
    QTest::addColumn<QString>("sheetData");
    QTest::addColumn<QString>("sharedStrings");
    QTest::addColumn<QString>("styles");
    QTest::addColumn<QString>("workbookProperties");
    QTest::addColumn<QStringList>("expected");

    // Runs of a rich text are joined, and the phonetic run in B1 is left out. In C1 _x0009_ stands
    // for a tab, which the cell lines show as \t. The sequence _x005F_ stands for an underscore,
    // so what follows it is plain text: the result ends in _x0041_ and not in "A".
    QTest::newRow("shared and inline strings")
        << "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
           "<c r=\"C1\" t=\"s\"><v>2</v></c><c r=\"D1\" t=\"inlineStr\"><is><r><t>İç</t></r>"
           "<r><rPr><b/></rPr><t xml:space=\"preserve\"> metin</t></r></is></c></row>"
        << "<si><t>Ağaç</t></si><si><r><t>Kır</t></r><r><rPr><b/></rPr><t>mızı</t></r>"
           "<rPh sb=\"0\" eb=\"1\"><t>くれない</t></rPh><phoneticPr fontId=\"1\"/></si>"
           "<si><t>a_x0009_b_x005F_x0041_</t></si>"
        << QString() << QString()
        << QStringList{"A1 text Ağaç", "B1 text Kırmızı", "C1 text a\\tb_x0041_",
                       "D1 text İç metin"};
    // The stored result counts, not the formula. Its type comes from the t attribute, and without
    // one it is a number. In E1 the empty v is a result, the empty text, so the cell still gives a
    // line.
    QTest::newRow("formula results")
        << "<row r=\"1\"><c r=\"A1\" t=\"str\"><f>B9&amp;\"\"</f><v>Şirket</v></c>"
           "<c r=\"B1\"><f>1+1</f><v>2</v></c><c r=\"C1\" t=\"b\"><f>TRUE()</f><v>1</v></c>"
           "<c r=\"D1\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c><c r=\"E1\" t=\"str\"><f>\"\"</f>"
           "<v></v></c></row>"
        << QString() << QString() << QString()
        << QStringList{"A1 text Şirket", "B1 number 2", "C1 bool TRUE", "D1 error #DIV/0!",
                       "E1 text "};
    // as programs that compute no formulas write them; the empty text result is one
    QTest::newRow("formulas without results")
        << "<row r=\"1\"><c r=\"A1\"><f>1+1</f></c><c r=\"B1\"><f>1+1</f><v></v></c>"
           "<c r=\"C1\" t=\"str\"><f>B9&amp;\"\"</f></c><c r=\"D1\" t=\"b\"><f>TRUE()</f>"
           "<v/></c><c r=\"E1\" t=\"str\"><f>\"\"</f><v/></c><c r=\"F1\" t=\"s\"><f>A1</f>"
           "</c></row>"
        << QString() << QString() << QString()
        << QStringList{"A1 formula without result",
                       "B1 formula without result",
                       "C1 formula without result",
                       "D1 formula without result",
                       "E1 text ",
                       "F1 formula without result"};
    // A cell without a reference takes the column after the previous one, so the cell after E1 is
    // F1. Rows work the same way: the one after r="5" is row 6. The second row starts again at
    // column A.
    QTest::newRow("cells and rows without references")
        << "<row><c><v>1</v></c><c><v>2</v></c><c r=\"E1\"><v>5</v></c><c><v>6</v></c></row>"
           "<row><c><v>7</v></c></row><row r=\"5\"><c><v>8</v></c></row><row><c><v>9</v></c>"
           "</row>"
        << QString() << QString() << QString()
        << QStringList{"A1 number 1", "B1 number 2", "E1 number 5", "F1 number 6",
                       "A2 number 7", "A5 number 8", "A6 number 9"};
    // A format alone, a shared-string cell without an index and an inline string without text give
    // no line. None of them has a formula, so they are not reported as formulas without a result
    // either.
    QTest::newRow("cells without a value")
        << "<row r=\"1\"><c r=\"A1\" s=\"1\"/><c r=\"B1\" t=\"s\"/><c r=\"C1\"><v>3</v></c>"
           "<c r=\"D1\" t=\"inlineStr\"/></row>"
        << QString() << QString() << QString() << QStringList{"C1 number 3"};
    // #GETTING_DATA is expected as #N/A; the other errors keep their names.
    QTest::newRow("booleans and errors")
        << "<row r=\"1\"><c r=\"A1\" t=\"b\"><v>0</v></c><c r=\"B1\" t=\"e\"><v>#N/A</v></c>"
           "<c r=\"C1\" t=\"e\"><v>#NAME?</v></c><c r=\"D1\" t=\"e\"><v>#GETTING_DATA</v></c>"
           "<c r=\"E1\" t=\"e\"><v>#REF!</v></c></row>"
        << QString() << QString() << QString()
        << QStringList{"A1 bool FALSE", "B1 error #N/A", "C1 error #NAME?", "D1 error #N/A",
                       "E1 error #REF!"};
    // These cells have no date format: t="d" is enough to make a date. A time of midnight gives a
    // plain date, and the Z at the end of C1 does not shift it. C1 also lies before the 29
    // February 1900 that Excel counts although it did not exist, where a detour through serial
    // numbers can be off by a day.
    QTest::newRow("ISO dates")
        << "<row r=\"1\"><c r=\"A1\" t=\"d\"><v>2024-05-13T10:30:00</v></c><c r=\"B1\" "
           "t=\"d\"><v>2024-05-13</v></c><c r=\"C1\" t=\"d\"><v>1900-02-28T00:00:00Z</v></c>"
           "</row>"
        << QString() << QString() << QString()
        << QStringList{"A1 datetime 2024-05-13 10:30:00", "B1 date 2024-05-13",
                       "C1 date 1900-02-28"};
    // The text names the day itself, so the 1904 setting must not move it, and years long before
    // either date system begins are kept as written.
    QTest::newRow("ISO dates of any year")
        << "<row r=\"1\"><c r=\"A1\" t=\"d\"><v>1899-12-31</v></c><c r=\"B1\" t=\"d\">"
           "<v>1899-12-30</v></c><c r=\"C1\" t=\"d\"><v>1850-01-01</v></c><c r=\"D1\" t=\"d\">"
           "<v>0001-01-01T06:00:00</v></c><c r=\"E1\" t=\"d\"><v>9999-12-31</v></c></row>"
        << QString() << QString() << "date1904=\"1\""
        << QStringList{"A1 date 1899-12-31", "B1 date 1899-12-30", "C1 date 1850-01-01",
                       "D1 datetime 0001-01-01 06:00:00", "E1 date 9999-12-31"};
    // an extension's element of the same local name is no cell, its attributes no values
    QTest::newRow("other namespaces")
        << "<row r=\"1\" xmlns:x=\"urn:baska\"><c r=\"A1\"><v>1</v></c><x:c r=\"B1\"><x:v>2</x:v>"
           "</x:c><c r=\"C1\" x:t=\"s\"><v>3</v></c><x:row r=\"9\"/><c><v>4</v></c></row>"
        << "<si><t>x</t></si>" << QString() << QString()
        << QStringList{"A1 number 1", "C1 number 3", "D1 number 4"};
    // 45425.5 is noon, which is kept although the format dd/mm/yyyy shows no time. 0.4375 × 24 =
    // 10.5, so E1 is 10:30 on day 0, 1899-12-30. Format 9 lies past the five entries of cellXfs
    // and leaves a plain number, and so does -1 in a date format, since no date comes before day
    // 0.
    QTest::newRow("dates by number format")
        << "<row r=\"1\"><c r=\"A1\" s=\"0\"><v>45425</v></c><c r=\"B1\" s=\"1\"><v>45425</v>"
           "</c><c r=\"C1\" s=\"2\"><v>45425.5</v></c><c r=\"D1\" s=\"3\"><v>45425</v></c>"
           "<c r=\"E1\" s=\"4\"><v>0.4375</v></c><c r=\"F1\" s=\"9\"><v>45425</v></c>"
           "<c r=\"G1\" s=\"1\"><v>-1</v></c></row>"
        << QString() << Styles << QString()
        << QStringList{"A1 number 45425",
                       "B1 date 2024-05-13",
                       "C1 datetime 2024-05-13 12:00:00",
                       "D1 number 45425",
                       "E1 datetime 1899-12-30 10:30:00",
                       "F1 number 45425",
                       "G1 number -1"};
    // Serials count from 1904-01-01, 1462 days later than usual: 43830 + 1462 = 45292, which is
    // 2024-01-01. The ISO date in C1 is no serial and stays as it is.
    QTest::newRow("1904 date system")
        << "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>1</v></c><c r=\"B1\" s=\"1\"><v>43830</v></c>"
           "<c r=\"C1\" t=\"d\"><v>2024-05-13</v></c></row>"
        << QString() << Styles << "date1904=\"1\""
        << QStringList{"A1 date 1904-01-02", "B1 date 2024-01-01", "C1 date 2024-05-13"};
    // IV is column 256, the last one kept. IW2 and XFD1048576 are inside the file format's grid
    // but past that column; XFE1 and row 1048577 are outside the grid. The row number of twenty
    // digits does not fit in 64 bits and must not wrap round to a valid row. IV2 stands in row 1,
    // so the cell's own reference decides.
    QTest::newRow("grid limits")
        << "<row r=\"1\"><c r=\"XFD1048576\"><v>1</v></c><c r=\"XFE1\"><v>2</v></c>"
           "<c r=\"A1048577\"><v>3</v></c><c r=\"IV2\"><v>4</v></c><c r=\"IW2\"><v>5</v></c>"
           "<c r=\"A99999999999999999999\"><v>6</v></c></row><row r=\"1048577\"><c><v>7</v></c>"
           "</row>"
        << QString() << QString() << QString() << QStringList{"IV2 number 4"};
}

void TestXlsxReader::cells() {
    QFETCH(QString, sheetData);
    QFETCH(QString, sharedStrings);
    QFETCH(QString, styles);
    QFETCH(QString, workbookProperties);
    QFETCH(QStringList, expected);
    const Workbook book = read(xlsxParts(sheetData, sharedStrings, styles, workbookProperties));
    QCOMPARE(sheetLines(book.firstWorksheet()), expected);
}

void TestXlsxReader::firstSheetInWorkbookOrder() {
    // The base of the relationship types, which is also the namespace of the r:id attributes in
    // the workbook part.
    const QString rels =
        QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
    const QString main =
        QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
    // A sheet with a single text cell: %1 is the namespace, %2 the text that tells which part was
    // read.
    const QString sheet = QStringLiteral("<worksheet xmlns=\"%1\"><sheetData><row r=\"1\"><c "
                                         "r=\"A1\" t=\"inlineStr\"><is><t>%2</t></is></c></row>"
                                         "</sheetData></worksheet>");
    // The order in the workbook disagrees with both the sheetId values and the part names, so a
    // reader that sorts by either takes the wrong sheet. The targets come in three forms: absolute
    // from the package root, relative to xl/, and relative with a step up.
    const Workbook book = read({
        {"_rels/.rels", relationships(rels, {"rId1 officeDocument /xl/book.xml"})},
        {"xl/book.xml",
         QStringLiteral("<workbook xmlns=\"%1\" xmlns:r=\"%2\"><sheets>"
                        "<sheet name=\"Grafik\" sheetId=\"3\" r:id=\"rId1\"/>"
                        "<sheet name=\"Gizli\" sheetId=\"2\" state=\"hidden\" r:id=\"rId2\"/>"
                        "<sheet name=\"Üçüncü\" sheetId=\"1\" r:id=\"rId3\"/></sheets></workbook>")
             .arg(main, rels)},
        {"xl/_rels/book.xml.rels",
         relationships(rels, {"rId1 chartsheet chartsheets/sheet1.xml",
                              "rId2 worksheet ../xl/worksheets/sheet2.xml",
                              "rId3 worksheet worksheets/sheet1.xml"})},
        {"xl/chartsheets/sheet1.xml", QStringLiteral("<chartsheet xmlns=\"%1\"/>").arg(main)},
        {"xl/worksheets/sheet1.xml", sheet.arg(main, "üçüncü sayfa")},
        {"xl/worksheets/sheet2.xml", sheet.arg(main, "gizli sayfa")},
    });
    // The chart sheet is listed by name, but the first worksheet is the one after it, and being
    // hidden does not rule that one out.
    QCOMPARE(book.sheetNames(), QStringList({"Grafik", "Gizli", "Üçüncü"}));
    QCOMPARE(book.firstWorksheet().name(), QStringLiteral("Gizli"));
    QCOMPARE(sheetLines(book.firstWorksheet()), QStringList{"A1 text gizli sayfa"});
}

void TestXlsxReader::strictNamespacesWithPrefixes() {
    // Elements and the relationship id carry prefixes, so names have to be matched by namespace
    // and not by their spelling. The parts have unusual names, which leaves the relationships as
    // the way to find the strings and styles. The date system is switched on with "true" instead
    // of "1".
    const Workbook book = read({
        {"_rels/.rels",
         relationships(StrictRelationships, {"rId1 officeDocument xl/workbook.xml"})},
        {"xl/workbook.xml",
         QStringLiteral("<x:workbook xmlns:x=\"%1\" xmlns:rel=\"%2\"><x:workbookPr "
                        "date1904=\"true\"/><x:sheets><x:sheet name=\"Katı\" sheetId=\"1\" "
                        "rel:id=\"r7\"/></x:sheets></x:workbook>")
             .arg(StrictMain, StrictRelationships)},
        {"xl/_rels/workbook.xml.rels",
         relationships(StrictRelationships, {"r7 worksheet worksheets/a.xml",
                                             "r8 sharedStrings strings.xml", "r9 styles s.xml"})},
        {"xl/worksheets/a.xml",
         QStringLiteral("<x:worksheet xmlns:x=\"%1\"><x:sheetData><x:row r=\"1\"><x:c r=\"A1\" "
                        "t=\"s\"><x:v>0</x:v></x:c><x:c r=\"B1\" s=\"1\"><x:v>1</x:v></x:c>"
                        "</x:row></x:sheetData></x:worksheet>")
             .arg(StrictMain)},
        {"xl/strings.xml",
         QStringLiteral("<x:sst xmlns:x=\"%1\"><x:si><x:t>ölçü</x:t></x:si></x:sst>")
             .arg(StrictMain)},
        {"xl/s.xml", QStringLiteral("<x:styleSheet xmlns:x=\"%1\"><x:cellXfs><x:xf numFmtId=\"0\"/>"
                                    "<x:xf numFmtId=\"14\"/></x:cellXfs></x:styleSheet>")
                         .arg(StrictMain)},
    });
    QCOMPARE(book.firstWorksheet().name(), QStringLiteral("Katı"));
    // Serial 1 in the 1904 system is 1904-01-02, so B1 shows that both the word "true" and the
    // format in s.xml were understood.
    QCOMPARE(sheetLines(book.firstWorksheet()),
             QStringList({"A1 text ölçü", "B1 date 1904-01-02"}));
}

// Excel writes a workbookPr of its 2010 extensions into extLst: it says nothing of the date
// system.
void TestXlsxReader::extensionsKeepTheDateSystem() {
    // The properties text closes the element it is placed in and adds an extension list after it.
    // It ends with an open fileVersion tag, which takes up the closing that the surrounding text
    // still supplies. Without that last piece the workbook part would not be well-formed XML.
    const Workbook book = read(
        xlsxParts("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>1</v></c></row>", QString(), Styles,
                  "date1904=\"1\"/><extLst><ext uri=\"{140A7094-0E35-4892-8432-C4D2E57EDEB5}\" "
                  "xmlns:x15=\"http://schemas.microsoft.com/office/spreadsheetml/2010/11/main\">"
                  "<x15:workbookPr chartTrackingRefBase=\"1\"/></ext></extLst><fileVersion"));
    // If the extension's element were taken for the workbook's own, its missing date1904 would
    // switch the date system back and give another day.
    QCOMPARE(sheetLines(book.firstWorksheet()), QStringList{"A1 date 1904-01-02"});
}

// A shared-string index that names no string is damage, refused naming the part and the cell.
void TestXlsxReader::sharedStringIndexDamaged_data() {
    QTest::addColumn<QString>("index");
    // The table holds one string, so "1" is just past its end. 4294967296 is 2 to the 32nd power
    // and would become the valid index 0 if cut to 32 bits. The other values test signs, spaces,
    // hexadecimal and exponent notation, which a lenient number parser may accept.
    for (const char* index : {"-1", " 1", "1 ", "4294967296", "1", "0x0", "1e0"})
        QTest::newRow(index) << QString::fromLatin1(index);
}

void TestXlsxReader::sharedStringIndexDamaged() {
    QFETCH(QString, index);
    // A3 uses the valid index 0, so the message has to name B3, the cell that is really wrong, and
    // not just the first one with a shared string.
    const QString path = writeZip(
        xlsxParts(QStringLiteral("<row r=\"3\"><c r=\"A3\" t=\"s\"><v>0</v></c><c r=\"B3\" "
                                 "t=\"s\"><v>%1</v></c></row>")
                      .arg(index),
                  "<si><t>x</t></si>"),
        dir_.path(), QStringLiteral("dizin.xlsx"));
    try {
        Workbook::open(path);
        QFAIL("the workbook was read");
    } catch (const WorkbookError& e) {
        // The index is quoted as it stands in the file, spaces included. Path and index go in with
        // one call of arg, so a percent sign in the path cannot be taken for a placeholder.
        QCOMPARE(e.message(), QStringLiteral("'%1' bozuk: içindeki 'xl/worksheets/sheet1.xml' B3 "
                                             "hücresi paylaşılan metin tablosunda olmayan bir "
                                             "metne ('%2') başvuruyor")
                                  .arg(path, index));
    }
}

void TestXlsxReader::usedRangeCountsFormattedBlanks() {
    const Workbook book = read(xlsxParts(
        "<row r=\"2\"><c r=\"B2\"><v>1</v></c><c r=\"D2\" s=\"1\"/></row><row r=\"7\" s=\"1\"/>"));
    // The row element with r="7" has a format but no cells, so it does not extend the range.
    QCOMPARE(book.firstWorksheet().lastRow(), 2);
    // D2 has a format and no value, yet it counts: the last column is 4, not the 2 of the cell
    // that holds the number.
    QCOMPARE(book.firstWorksheet().lastColumn(), 4);
}

// Users rename files: an .xlsx named .xls is read as what it is.
void TestXlsxReader::readByContentNotByName() {
    // The name ends in .xls while the content is a zip package, so the reader has to choose by the
    // content.
    const Workbook book =
        read(xlsxParts("<row r=\"1\"><c r=\"A1\"><v>7</v></c></row>"), QStringLiteral("eski.xls"));
    QCOMPARE(sheetLines(book.firstWorksheet()), QStringList{"A1 number 7"});
}

QTEST_GUILESS_MAIN(TestXlsxReader)
#include "tst_xlsxreader.moc"
