// The values the reader gives for generated workbooks, case by case, from each writer:
// xlwt (BIFF8), the project's own BIFF8 writer and its BIFF5 writer (code page 1254).
#include "CellValuePrinting.h"
#include "Error.h"
#include "XlsFixture.h"
#include "workbook/Workbook.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace garvina;
using namespace garvina::test;

namespace {

// One column of a generated book. input is what the writer stores, expected is what the reader has
// to give back, and name becomes part of the test row's tag. The column number is not stored: it
// is the case's place in its list, counted from 1, so one list has to serve both for writing a
// book and for checking it.
struct Case {
    const char* name;
    Cell input;
    CellValue expected;
};

CellValue text(const QString& value) { return CellValue::fromText(value); }
CellValue number(double value) { return CellValue::fromNumber(value); }
CellValue error(quint8 code) { return CellValue::fromError(code); }
CellValue date(int y, int m, int d) { return CellValue::fromDate(QDate(y, m, d)); }
CellValue dateTime(int y, int m, int d, int h, int min, int s) {
    return CellValue::fromDateTime(QDate(y, m, d), QTime(h, min, s));
}
// A time without a date is expected as a date-time on 30 December 1899, which is day 0 of the 1900
// date system. The 1904 cases expect that same day for their time of day.
CellValue timeOfDay(int h, int min, int s) { return dateTime(1899, 12, 30, h, min, s); }

// The order matters at the end of the list. Column 18 is a formatted blank, 19 has no cell, 20 and
// 21 are two adjacent blanks, and "son" stands in column 22, so a reader that miscounts the
// columns a run of blanks covers puts the text in the wrong place. A blank and a missing cell both
// read as an empty CellValue.
QList<Case> plainCases() {
    return {
        {"Turkish letters", "İşçi Ğğ Üü Şş Iı Öö Çç", text("İşçi Ğğ Üü Şş Iı Öö Çç")},
        {"padded text", "  boşluklu  ", text("  boşluklu  ")},
        {"decimal", 12.5, number(12.5)},
        {"whole number", 12, number(12)},
        {"tenth", 0.1, number(0.1)},
        {"negative hundredths", -1234.56, number(-1234.56)},
        {"large", 1e300, number(1e300)},
        {"tiny", 1e-300, number(1e-300)},
        {"true", Cell::boolean(true), CellValue::fromBoolean(true)},
        {"false", Cell::boolean(false), CellValue::fromBoolean(false)},
        {"#NULL!", Cell::error(CellValue::ErrorNull), error(CellValue::ErrorNull)},
        {"#DIV/0!", Cell::error(CellValue::ErrorDiv0), error(CellValue::ErrorDiv0)},
        {"#VALUE!", Cell::error(CellValue::ErrorValue), error(CellValue::ErrorValue)},
        {"#REF!", Cell::error(CellValue::ErrorRef), error(CellValue::ErrorRef)},
        {"#NAME?", Cell::error(CellValue::ErrorName), error(CellValue::ErrorName)},
        {"#NUM!", Cell::error(CellValue::ErrorNum), error(CellValue::ErrorNum)},
        {"#N/A", Cell::error(CellValue::ErrorNA), error(CellValue::ErrorNA)},
        {"formatted blank", Cell::blank(), CellValue()},
        {"no record", Cell(), CellValue()},
        {"formatted blanks side by side", Cell::blank(), CellValue()},
        {"formatted blanks side by side, second", Cell::blank(), CellValue()},
        {"text after a gap", "son", text("son")},
    };
}

// Whether a number is read as a date depends on its format. 45425 with a date format is 13 May
// 2024, but with a general format, or one whose d is quoted, escaped or part of a colour name, it
// stays 45425. Serials outside the calendar stay numbers even with a date format: 9999-12-31 is
// 2958465, so 2958466 and -1 are given back unchanged.
QList<Case> dateCases1900() {
    const QDate may13(2024, 5, 13);
    // The 1900 system counts a 29 February 1900 that never existed. Serial 59 is 28 February, the
    // phantom 60 is expected as 28 February too, and 61 is 1 March. In the rounding case the
    // fraction .57903356481 is about 50028.4999996 seconds, just under the half, yet 13:53:49 is
    // expected, so rounding straight to whole seconds would give :48. 45425.99999999 lacks under a
    // millisecond to midnight and becomes the plain date 14 May.
    return {
        {"built-in 14", Cell::date(may13, "M/D/YY"), date(2024, 5, 13)},
        {"built-in 15", Cell::date(may13, "D-MMM-YY"), date(2024, 5, 13)},
        {"built-in 20, a time", Cell::dateTime({QDate(1899, 12, 30), QTime(6, 15)}, "h:mm"),
         timeOfDay(6, 15, 0)},
        {"built-in 22", Cell::dateTime({may13, QTime(10, 30)}, "M/D/YY h:mm"),
         dateTime(2024, 5, 13, 10, 30, 0)},
        {"built-in 45", Cell::number(0.5 / 24, "mm:ss"), timeOfDay(0, 30, 0)},
        {"built-in 46 past a day", Cell::number(1.5, "[h]:mm:ss"), dateTime(1900, 1, 1, 12, 0, 0)},
        {"custom day first", Cell::date(may13), date(2024, 5, 13)},
        {"custom with a locale section", Cell::date(may13, "[$-41F]d mmmm yyyy"),
         date(2024, 5, 13)},
        {"custom date and time", Cell::dateTime({may13, QTime(23, 59, 59)}, "yyyy-mm-dd hh:mm:ss"),
         dateTime(2024, 5, 13, 23, 59, 59)},
        {"d in quotes is no date", Cell::number(45425, "0 \"days\""), number(45425)},
        {"escaped d is no date", Cell::number(45425, "0\\d"), number(45425)},
        {"colour section is no date", Cell::number(12, "[Red]0.00"), number(12)},
        {"exponent is no date", Cell::number(12, "0.00E+00"), number(12)},
        {"general is no date", Cell::number(45425), number(45425)},
        {"serial 1", Cell::number(1, "DD.MM.YYYY"), date(1900, 1, 1)},
        {"serial 59", Cell::number(59, "DD.MM.YYYY"), date(1900, 2, 28)},
        {"serial 60, the phantom 29 February", Cell::number(60, "DD.MM.YYYY"), date(1900, 2, 28)},
        {"serial 61", Cell::number(61, "DD.MM.YYYY"), date(1900, 3, 1)},
        {"early date-time", Cell::dateTime({QDate(1900, 1, 1), QTime(6, 0)}, "DD.MM.YYYY HH:MM"),
         dateTime(1900, 1, 1, 6, 0, 0)},
        {"last day", Cell::date(QDate(9999, 12, 31)), date(9999, 12, 31)},
        {"after the last day stays a number", Cell::number(2958466, "DD.MM.YYYY"), number(2958466)},
        {"negative stays a number", Cell::number(-1, "DD.MM.YYYY"), number(-1)},
        {"rounded to the second", Cell::number(40293.57903356481, "DD.MM.YYYY hh:mm:ss"),
         dateTime(2010, 4, 25, 13, 53, 49)},
        {"rounded up to midnight", Cell::number(45425.99999999, "DD.MM.YYYY"), date(2024, 5, 14)},
        {"time of day only", Cell::number(0.75, "hh:mm"), timeOfDay(18, 0, 0)},
    };
}

// Serial 0 is 1 January 1904 here, so serial 1 is 2 January. 1904 was a real leap year: 60 days
// after 1 January is 1 March, with no phantom day to correct. The count runs 1462 behind the 1900
// system, which makes 2957003 the last day of 9999 and 2957004 the first serial left as a number.
QList<Case> dateCases1904() {
    return {
        {"date", Cell::date(QDate(2024, 5, 13)), date(2024, 5, 13)},
        {"date-time", Cell::dateTime({QDate(2024, 5, 13), QTime(10, 30)}),
         dateTime(2024, 5, 13, 10, 30, 0)},
        {"serial 1", Cell::number(1, "DD.MM.YYYY"), date(1904, 1, 2)},
        {"no phantom leap day", Cell::number(60, "DD.MM.YYYY"), date(1904, 3, 1)},
        {"time of day only", Cell::number(0.5, "hh:mm"), timeOfDay(12, 0, 0)},
        {"last day", Cell::date(QDate(9999, 12, 31)), date(9999, 12, 31)},
        {"after the last day stays a number", Cell::number(2957004, "DD.MM.YYYY"), number(2957004)},
    };
}

// The results stored with formulas, one of each kind. An empty text result must come back as a
// text of no length. The long result exceeds one record in both formats: 10,000 letters take
// 20,000 bytes in BIFF8, where a record holds 8224, and 10,000 in code page 1254, where a BIFF5
// record holds 2080. The plain text after it shows that the reader resumes at the right record.
QList<Case> formulaCases() {
    const QString longText(10000, QChar(u'ğ'));
    return {
        {"number", Cell::formulaNumber(1.5), number(1.5)},
        {"text", Cell::formulaText("Şirket"), text("Şirket")},
        {"empty text", Cell::formulaText(""), text("")},
        {"long text", Cell::formulaText(longText), text(longText)},
        {"true", Cell::formulaBoolean(true), CellValue::fromBoolean(true)},
        {"false", Cell::formulaBoolean(false), CellValue::fromBoolean(false)},
        {"#DIV/0!", Cell::formulaError(CellValue::ErrorDiv0), error(CellValue::ErrorDiv0)},
        {"#N/A", Cell::formulaError(CellValue::ErrorNA), error(CellValue::ErrorNA)},
        {"#REF!", Cell::formulaError(CellValue::ErrorRef), error(CellValue::ErrorRef)},
        {"date", Cell::formulaNumber(45425).withFormat("DD.MM.YYYY"), date(2024, 5, 13)},
        {"text after the long one", "sonra", text("sonra")},
    };
}

// Strings of 20,000 characters run over several CONTINUE records of the shared strings.
QList<Case> longStringCases() {
    QString ascii;
    QString turkish;
    for (int i = 0; i < 20000; ++i) {
        // The letters run in a cycle instead of repeating one, so a character lost or doubled at a
        // record boundary shifts the rest of the string and the comparison fails.
        ascii += QChar(u'a' + i % 26);
        // ş, ğ and İ lie outside Latin-1, so BIFF8 has to store this text with two bytes a
        // character, 40,000 bytes in all.
        turkish += QStringView(u"şğİüöç").at(i % 6);
    }
    // BIFF8 lets each CONTINUE record state the character width anew, so one string can change
    // from one byte to two on the way. The first 10,000 characters here fit in one byte, the
    // others do not.
    const QString mixed = ascii.left(10000) + turkish.left(10000);
    return {
        {"one byte a character", ascii, text(ascii)},
        {"two bytes a character", turkish, text(turkish)},
        {"one byte, then two", mixed, text(mixed)},
        {"short text after them", "sonra", text("sonra")},
    };
}

// Keeps the order of the list, on which the column numbers in addRows() rest.
QList<Cell> inputsOf(const QList<Case>& cases) {
    QList<Cell> row;
    for (const Case& c : cases)
        row.append(c.input);
    return row;
}

// Xlwt and Biff8 both produce BIFF8 books; what separates them is the extra formula row that
// bookOf() adds.
enum class Writer { Xlwt, Biff8, Biff5 };

// These names end the keys of books_, so the books written in initTestCase() and the rows of
// values_data() find each other through them.
const char* writerName(Writer writer) {
    switch (writer) {
    case Writer::Xlwt: return "xlwt";
    case Writer::Biff8: return "BIFF8";
    case Writer::Biff5: return "BIFF5";
    }
    // None of the three writers gets here; without a return, running off the end of the function
    // would be undefined.
    return "";
}

// A book of one row; the own BIFF8 writer is chosen by a formula in a row of its own.
Book bookOf(const QList<Case>& cases, Writer writer) {
    // The cases fill the first row, the one values() looks in. The formula for the BIFF8 writer
    // goes into row 2 and so cannot move a case's column.
    Rows rows{inputsOf(cases)};
    if (writer == Writer::Biff8)
        rows.append({Cell::formulaNumber(0)});
    Book book{{Sheet{QStringLiteral("Sayfa1"), rows}}};
    book.biff = writer == Writer::Biff5 ? 5 : 8;
    return book;
}

// Adds one test row for each case, tagged like "cells xlwt: decimal". The index goes from 0 to the
// reader's count from 1, and is cast because the column was declared as int and QFETCH needs that
// same type.
void addRows(const QString& book, const QList<Case>& cases) {
    for (qsizetype i = 0; i < cases.size(); ++i)
        QTest::addRow("%s: %s", qPrintable(book), cases[i].name)
            << book << int(i + 1) << cases[i].expected;
}

} // namespace

// initTestCase() writes and opens the shared books once, and values() then looks up single cells
// in them. The other tests write a book of their own into the same directory, so their file names
// must differ from the shared ones.
class TestWorkbook : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void values_data();
    void values();
    void firstSheetInSheetOrder_data();
    void firstSheetInSheetOrder();
    void usedRange();
    void emptyFirstSheet();
    void otherWritersFaults_data();
    void otherWritersFaults();

private:
    void write(const QString& name, const Book& book);

    // Removes the directory with the books in it when destroyed. Being declared before books_, it
    // outlives the workbooks read from there.
    QTemporaryDir dir_;
    // By names such as "dates BIFF5", put together in the same way in initTestCase() and
    // values_data().
    QHash<QString, Workbook> books_;
};

// Writes a book, opens it and keeps it under its name. QVERIFY and QFAIL return from this helper
// alone, so after a failure initTestCase() goes on with the next book, but the failure is recorded
// and Qt Test then runs none of the tests.
void TestWorkbook::write(const QString& name, const Book& book) {
    // replace() changes the string it is called on, so it works on a copy: "cells xlwt" is stored
    // as cells_xlwt.xls and keeps its space as a key.
    const QString path = writeWorkbook(book, dir_.path(), QString(name).replace(' ', '_') + ".xls");
    QVERIFY(!path.isEmpty());
    try {
        books_.insert(name, Workbook::open(path));
    } catch (const Error& e) {
        QFAIL(e.what());
    }
}

void TestWorkbook::initTestCase() {
    QVERIFY(dir_.isValid());
    for (Writer writer : {Writer::Xlwt, Writer::Biff8, Writer::Biff5}) {
        const QString name = writerName(writer);
        write("cells " + name, bookOf(plainCases(), writer));
        write("dates " + name, bookOf(dateCases1900(), writer));
    }
    for (Writer writer : {Writer::Xlwt, Writer::Biff8}) {
        Book book = bookOf(dateCases1904(), writer);
        // The flag has to be set before the book is written. 13 May 2024 is serial 43963 in a 1904
        // book and 45425 in a 1900 one, and the expected date is the same.
        book.dates1904 = true;
        write(QStringLiteral("1904 dates ") + writerName(writer), book);
        write(QStringLiteral("long strings ") + writerName(writer),
              bookOf(longStringCases(), writer));
    }
    write("formulas BIFF8", bookOf(formulaCases(), Writer::Biff8));
    write("formulas BIFF5", bookOf(formulaCases(), Writer::Biff5));
}

// Has to name the same books with the same case lists as initTestCase(). A book missing there
// fails in values(), and another list would check columns against values never written to them.
void TestWorkbook::values_data() {
    QTest::addColumn<QString>("book");
    QTest::addColumn<int>("column");
    QTest::addColumn<CellValue>("expected");
    for (Writer writer : {Writer::Xlwt, Writer::Biff8, Writer::Biff5}) {
        const QString name = writerName(writer);
        addRows("cells " + name, plainCases());
        addRows("dates " + name, dateCases1900());
    }
    for (Writer writer : {Writer::Xlwt, Writer::Biff8}) {
        addRows(QStringLiteral("1904 dates ") + writerName(writer), dateCases1904());
        addRows(QStringLiteral("long strings ") + writerName(writer), longStringCases());
    }
    addRows("formulas BIFF8", formulaCases());
    addRows("formulas BIFF5", formulaCases());
}

void TestWorkbook::values() {
    QFETCH(QString, book);
    QFETCH(int, column);
    QFETCH(CellValue, expected);
    // operator[] of a QHash adds a default value for an unknown key, so a wrong name is stopped
    // here and not read as an empty workbook.
    QVERIFY(books_.contains(book));
    QCOMPARE(books_[book].firstWorksheet().value(1, column), expected);
}

// xlwt and BIFF8 share the version number 8, so ownWriter tells them apart.
void TestWorkbook::firstSheetInSheetOrder_data() {
    QTest::addColumn<int>("biff");
    QTest::addColumn<bool>("ownWriter");
    QTest::newRow("xlwt") << 8 << false;
    QTest::newRow("BIFF8") << 8 << true;
    QTest::newRow("BIFF5") << 5 << true;
}

// The third sheet is marked active; the first in order is read, and only it.
void TestWorkbook::firstSheetInSheetOrder() {
    QFETCH(int, biff);
    QFETCH(bool, ownWriter);
    Rows first{{"Müşteri"}};
    // The formula keeps xlwt from being chosen. It also adds a second cell, which is why the texts
    // expected at the end depend on ownWriter.
    if (ownWriter)
        first.append({Cell::formulaText("ilk")});
    Book book{
        {Sheet{"Müşteriler", first}, Sheet{"İkinci", {{"ikinci"}}}, Sheet{"Üçüncü", {{"üçüncü"}}}}};
    book.biff = biff;
    // Counted from 0, so 2 marks "Üçüncü".
    book.activeSheet = 2;
    const QString path =
        writeWorkbook(book, dir_.path(), QStringLiteral("sheets%1%2.xls").arg(biff).arg(ownWriter));
    QVERIFY(!path.isEmpty());
    const Workbook workbook = Workbook::open(path);
    QCOMPARE(workbook.sheetNames(), QStringList({"Müşteriler", "İkinci", "Üçüncü"}));
    const Worksheet& sheet = workbook.firstWorksheet();
    QCOMPARE(sheet.name(), QStringLiteral("Müşteriler"));
    QCOMPARE(sheet.value(1, 1), text("Müşteri"));
    QStringList texts;
    // Collecting all the visited cells shows that none of the other sheets' texts got in, which
    // looking up single cells would not.
    sheet.forEachCell([&](int, int, const CellValue& v) { texts << v.text; });
    QCOMPARE(texts, ownWriter ? QStringList({"Müşteri", "ilk"}) : QStringList({"Müşteri"}));
}

// The used range counts formatted blanks; beyond it, and before row and column 1, is empty.
void TestWorkbook::usedRange() {
    // C1 sets the last column, 3, and the number in B4 the last row, 4. Between them lie a gap in
    // B1, an empty row 2 and a formatted blank in B3.
    const Rows rows{{"A1", Cell(), "C1"}, {}, {Cell(), Cell::blank()}, {Cell(), 7}};
    const QString path = writeWorkbook(rows, dir_.path(), QStringLiteral("range.xls"));
    QVERIFY(!path.isEmpty());
    const Workbook book = Workbook::open(path);
    const Worksheet& sheet = book.firstWorksheet();
    QCOMPARE(sheet.lastRow(), 4);
    QCOMPARE(sheet.lastColumn(), 3);
    QCOMPARE(sheet.value(1, 3), text("C1"));
    QCOMPARE(sheet.value(4, 2), number(7));
    // In order: the gap, the formatted blank, one row and one column past the range, row 0, column
    // 0, both negative, the last cell a BIFF8 sheet can have, and a pair whose product, 2 to the
    // 60th, would overflow an int used as a cell index.
    for (const auto& [row, column] : {std::pair{1, 2},
                                      {3, 2},
                                      {5, 1},
                                      {1, 4},
                                      {0, 1},
                                      {1, 0},
                                      {-1, -1},
                                      {65536, 256},
                                      {1 << 30, 1 << 30}})
        QCOMPARE(sheet.value(row, column), CellValue());
    QList<std::pair<int, int>> visited;
    sheet.forEachCell([&](int row, int column, const CellValue&) {
        visited.append({row, column});
    });
    // Cells come row by row and from left to right, without B1 and the blank B3. The extra
    // parentheses are needed because the commas inside the braces would otherwise split the
    // macro's arguments.
    QCOMPARE(visited, (QList<std::pair<int, int>>{{1, 1}, {1, 3}, {4, 2}}));
}

// An empty first sheet is still the first: the reader must not go on to "Dolu". Rows and columns
// count from 1, so a last row and column of 0 mean that there are no cells.
void TestWorkbook::emptyFirstSheet() {
    const Book book{{Sheet{"Boş", {}}, Sheet{"Dolu", {{"x"}}}}};
    const QString path = writeWorkbook(book, dir_.path(), QStringLiteral("emptyfirst.xls"));
    QVERIFY(!path.isEmpty());
    const Workbook workbook = Workbook::open(path);
    QCOMPARE(workbook.firstWorksheet().name(), QStringLiteral("Boş"));
    QCOMPARE(workbook.firstWorksheet().lastRow(), 0);
    QCOMPARE(workbook.firstWorksheet().lastColumn(), 0);
    QCOMPARE(workbook.firstWorksheet().value(1, 1), CellValue());
}

// What other writers get wrong and the spreadsheet program reads all the same.
void TestWorkbook::otherWritersFaults_data() {
    // The quirk tells the writer which fault to put in, and names the file as well.
    QTest::addColumn<QString>("quirk");
    QTest::newRow("shared strings counted as none") << "sst-count-zero";
    QTest::newRow("empty CONTINUE after the shared strings") << "sst-empty-continue";
    QTest::newRow("sheet offsets pointing into the BOF") << "sheet-offset-wrong";
}

void TestWorkbook::otherWritersFaults() {
    QFETCH(QString, quirk);
    // 9000 letters of two bytes are 18,000 bytes, more than one record holds, so the shared
    // strings really do run on into CONTINUE records. The second sheet gives the reader more than
    // one sheet offset to cope with.
    Book book{{Sheet{"Birinci", {{"Ağaç", 12.5}, {QString(9000, QChar(u'ş'))}}},
               Sheet{"İkinci", {{"ikinci"}}}}};
    book.quirks = {quirk};
    const QString path = writeWorkbook(book, dir_.path(), quirk + ".xls");
    QVERIFY(!path.isEmpty());
    const Workbook workbook = Workbook::open(path);
    QCOMPARE(workbook.sheetNames(), QStringList({"Birinci", "İkinci"}));
    const Worksheet& sheet = workbook.firstWorksheet();
    QCOMPARE(sheet.value(1, 1), text("Ağaç"));
    QCOMPARE(sheet.value(1, 2), number(12.5));
    QCOMPARE(sheet.value(2, 1), text(QString(9000, QChar(u'ş'))));
}

// Runs with a QCoreApplication, so no display is needed. The moc file is included after it because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestWorkbook)
#include "tst_workbook.moc"
