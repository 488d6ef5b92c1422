// Record streams built byte by byte, for what the generator does not write: the old BIFF2 to
// BIFF4 worksheets, and shared strings split across CONTINUE records at awkward places.
#include "BiffStream.h"
#include "CellValuePrinting.h"
#include "workbook/Workbook.h"

#include <QStringEncoder>
#include <QtTest>

#include <optional>

using namespace garvina;
using namespace garvina::test;

namespace {

QByteArray cp1254(const QString& text) {
    QStringEncoder encoder("windows-1254");
    return encoder.encode(text);
}

// How a BIFF version lays out the records that differ between versions.
struct OldVersion {
    quint16 bof;
    quint16 format;
    quint16 xf; // 0: BIFF2 cells carry their format themselves
    quint16 formula;
    bool biff2;
    bool laterLabel = false; // BIFF2 with the LABEL record of BIFF3 to BIFF5, as others write
};

QByteArray cell(bool biff2, quint16 column, quint8 xf) {
    if (biff2)
        return u16(0) + u16(column) + u8(0) + u8(xf) + u8(0); // attributes: format in the 2nd
    return u16(0) + u16(column) + u16(xf);
}

QByteArray cell(const OldVersion& v, quint16 column, quint8 xf) {
    return cell(v.biff2, column, xf);
}

QByteArray shortText(bool biff2, const QString& text) {
    const QByteArray bytes = cp1254(text);
    return (biff2 ? u8(quint8(bytes.size())) : u16(quint16(bytes.size()))) + bytes;
}

QByteArray shortText(const OldVersion& v, const QString& text) { return shortText(v.biff2, text); }

QByteArray label(const OldVersion& v, quint16 column, const QString& text) {
    const bool biff2Label = v.biff2 && !v.laterLabel;
    return cell(biff2Label, column, 0) + shortText(biff2Label, text);
}

QByteArray oldWorksheet(const OldVersion& v) {
    BiffStream s;
    s.record(v.bof, u16(0) + u16(0x0010) + (v.biff2 ? QByteArray() : u16(0)));
    s.record(0x0042, u16(1254));
    for (const char* code : {"General", "dd.mm.yyyy"})
        s.record(v.format,
                 (v.format == 0x041E ? u16(0) : QByteArray()) + u8(quint8(qstrlen(code))) + code);
    if (!v.biff2) {
        for (quint8 format : {0, 1})
            s.record(v.xf, u8(0) + u8(format) + QByteArray(10, '\0'));
    }
    s.record(v.biff2 && !v.laterLabel ? 0x0004 : 0x0204, label(v, 0, "Ağaç"));
    s.record(v.biff2 ? 0x0003 : 0x0203, cell(v, 1, 0) + f64(12.5));
    s.record(v.biff2 ? 0x0003 : 0x0203, cell(v, 2, 1) + f64(45425));
    if (v.biff2)
        s.record(0x0002, cell(v, 3, 0) + u16(7));
    else
        s.record(0x027E, cell(v, 3, 0) + u32(7 << 2 | 2));
    s.record(v.biff2 ? 0x0005 : 0x0205, cell(v, 4, 0) + u8(1) + u8(0));
    const QByteArray textResult = u8(0) + QByteArray(5, '\0') + u16(0xFFFF);
    s.record(v.formula, cell(v, 5, 0) + textResult + QByteArray(4, '\0'));
    s.record(v.biff2 ? 0x0007 : 0x0207, shortText(v, "abc"));
    s.record(0x000A, {});
    return s.bytes();
}

using Records = QList<std::pair<quint16, QByteArray>>;

QByteArray bofBody(quint16 version, quint16 type) {
    return version == 0x0600 ? biff8Bof(type)
                             : u16(version) + u16(type) + u16(0x0DBB) + u16(0x07CC);
}

// A BIFF5 or BIFF8 workbook of one sheet "Sayfa": globals, then the sheet's records. The
// BOUNDSHEET record points at the sheet, or at pointsAt where given.
QByteArray bookStream(quint16 version, const Records& globals, const Records& sheet,
                      std::optional<quint32> pointsAt = std::nullopt) {
    const QByteArray name = version == 0x0600 ? u8(5) + u8(0) + "Sayfa" : u8(5) + "Sayfa";
    const auto globalsAt = [&](quint32 sheetOffset) {
        BiffStream s;
        s.record(0x0809, bofBody(version, 0x0005));
        s.record(0x0085, u32(sheetOffset) + u8(0) + u8(0) + name);
        for (const auto& [id, body] : globals)
            s.record(id, body);
        s.record(0x000A, {});
        return s.bytes();
    };
    BiffStream cells;
    cells.record(0x0809, bofBody(version, 0x0010));
    for (const auto& [id, body] : sheet)
        cells.record(id, body);
    cells.record(0x000A, {});
    return globalsAt(pointsAt.value_or(quint32(globalsAt(0).size()))) + cells.bytes();
}

// The shared strings, as an SST record and its CONTINUE records, in column A.
QByteArray sharedStringsBook(const QList<QByteArray>& sstFragments, int strings) {
    Records globals{{0x00FC, sstFragments.first()}};
    for (const QByteArray& more : sstFragments.sliced(1))
        globals.append({0x003C, more});
    Records sheet;
    for (int i = 0; i < strings; ++i)
        sheet.append({0x00FD, u16(quint16(i)) + u16(0) + u16(15) + u32(quint32(i))});
    return bookStream(0x0600, globals, sheet);
}

QByteArray address(quint16 column) { return u16(0) + u16(column) + u16(15); }

// LABEL and RSTRING, the text records other writers than Excel use, with formatting runs.
QByteArray textRecordsBook(quint16 version) {
    const bool biff8 = version == 0x0600;
    const auto text = [&](const QString& t) {
        return biff8 ? u16(quint16(t.size())) + u8(1) + utf16(t)
                     : u16(quint16(t.size())) + cp1254(t);
    };
    const QByteArray runs = biff8 ? u16(1) + u16(0) + u16(1) : u8(1) + u8(0) + u8(1);
    return bookStream(version, {{0x0042, u16(biff8 ? 1200 : 1254)}},
                      {{0x0204, address(0) + text("Çiğdem")},
                       {0x00D6, address(1) + text("Işık") + runs},
                       {0x0204, address(2) + text("")}});
}

} // namespace

class TestBiffStreams : public QObject {
    Q_OBJECT

private slots:
    void oldWorksheets_data();
    void oldWorksheets();
    void sharedStringsSplit();
    void textRecords_data();
    void textRecords();
    void sharedStringsOddities_data();
    void sharedStringsOddities();
    void sheetFoundInOrder_data();
    void sheetFoundInOrder();
    void brokenPairs_data();
    void brokenPairs();
    void numbersThatAreNone_data();
    void numbersThatAreNone();
    void formulasWithoutResults_data();
    void formulasWithoutResults();
};

void TestBiffStreams::oldWorksheets_data() {
    QTest::addColumn<QByteArray>("stream");
    QTest::newRow("BIFF2") << oldWorksheet({0x0009, 0x001E, 0, 0x0006, true});
    QTest::newRow("BIFF2 with a later LABEL")
        << oldWorksheet({0x0009, 0x001E, 0, 0x0006, true, true});
    QTest::newRow("BIFF3") << oldWorksheet({0x0209, 0x001E, 0x0243, 0x0206, false});
    QTest::newRow("BIFF4") << oldWorksheet({0x0409, 0x041E, 0x0443, 0x0406, false});
}

// A bare worksheet stream, in the code page it names, takes its sheet name from the file.
void TestBiffStreams::oldWorksheets() {
    QFETCH(QByteArray, stream);
    const Workbook book = Workbook::fromBytes(stream, QStringLiteral("eski.xls"));
    QCOMPARE(book.sheetNames(), QStringList{"eski"});
    const Worksheet& sheet = book.firstWorksheet();
    QCOMPARE(sheet.name(), QStringLiteral("eski"));
    QCOMPARE(sheet.value(1, 1), CellValue::fromText("Ağaç"));
    QCOMPARE(sheet.value(1, 2), CellValue::fromNumber(12.5));
    QCOMPARE(sheet.value(1, 3), CellValue::fromDate(QDate(2024, 5, 13)));
    QCOMPARE(sheet.value(1, 4), CellValue::fromNumber(7));
    QCOMPARE(sheet.value(1, 5), CellValue::fromBoolean(true));
    QCOMPARE(sheet.value(1, 6), CellValue::fromText("abc"));
    QCOMPARE(sheet.lastColumn(), 6);
}

// Formatting runs and a phonetic block that go on in the next record, characters that go on
// with another width after a new option byte, and characters that begin in the next record.
void TestBiffStreams::sharedStringsSplit() {
    const QList<QByteArray> sst{
        u32(5) + u32(5) + u16(4) + u8(0x09) + u16(2) + utf16("Ağaç") + u16(0) + u16(1),
        u16(2) + u16(0) + u16(4) + u8(0x05) + u32(6) + utf16("Şube") + "\1\2\3",
        "\4\5\6" + u16(8) + u8(0x00) + "abcdef",
        u8(0x01) + utf16("şğ") + u16(3) + u8(0x00),
        u8(0x00) + "xyz" + u16(3) + u8(0x00) + "son",
    };
    const Workbook book = Workbook::fromBytes(sharedStringsBook(sst, 5), QStringLiteral("sst.xls"));
    const QStringList expected{"Ağaç", "Şube", "abcdefşğ", "xyz", "son"};
    for (int row = 1; row <= expected.size(); ++row)
        QCOMPARE(book.firstWorksheet().value(row, 1), CellValue::fromText(expected[row - 1]));
}

void TestBiffStreams::textRecords_data() {
    QTest::addColumn<QByteArray>("stream");
    QTest::newRow("BIFF8") << textRecordsBook(0x0600);
    QTest::newRow("BIFF5") << textRecordsBook(0x0500);
}

void TestBiffStreams::textRecords() {
    QFETCH(QByteArray, stream);
    const Workbook book = Workbook::fromBytes(stream, QStringLiteral("metin.xls"));
    QCOMPARE(book.sheetNames(), QStringList{"Sayfa"});
    QCOMPARE(book.firstWorksheet().value(1, 1), CellValue::fromText("Çiğdem"));
    QCOMPARE(book.firstWorksheet().value(1, 2), CellValue::fromText("Işık"));
    QCOMPARE(book.firstWorksheet().value(1, 3), CellValue::fromText(""));
}

// Tables other writers write and the spreadsheet program reads: an empty CONTINUE record
// after the table or inside a string, a count of 0 for a table that holds strings.
void TestBiffStreams::sharedStringsOddities_data() {
    QTest::addColumn<QList<QByteArray>>("sst");
    QTest::addColumn<QStringList>("expected");
    const QByteArray strings = u16(4) + u8(0) + "agac" + u16(3) + u8(1) + utf16("Işk");
    const QStringList two{"agac", "Işk"};
    QTest::newRow("empty CONTINUE after")
        << QList<QByteArray>{u32(2) + u32(2) + strings, {}} << two;
    QTest::newRow("empty CONTINUE inside a string")
        << QList<QByteArray>{u32(3) + u32(3) + strings + u16(3) + u8(0) + "so", {}, u8(0) + "n"}
        << QStringList{"agac", "Işk", "son"};
    QTest::newRow("count of 0") << QList<QByteArray>{u32(0) + u32(0) + strings} << two;
    QTest::newRow("count of 0, continued")
        << QList<QByteArray>{u32(0) + u32(0) + strings.left(10), u8(1) + strings.mid(10)} << two;
}

void TestBiffStreams::sharedStringsOddities() {
    QFETCH(QList<QByteArray>, sst);
    QFETCH(QStringList, expected);
    const Workbook book = Workbook::fromBytes(sharedStringsBook(sst, int(expected.size())),
                                              QStringLiteral("sst.xls"));
    for (int row = 1; row <= expected.size(); ++row)
        QCOMPARE(book.firstWorksheet().value(row, 1), CellValue::fromText(expected[row - 1]));
}

// A BOUNDSHEET record that points elsewhere than the sheet's BOF: the sheet is the first
// substream after the globals, as the spreadsheet program finds it.
void TestBiffStreams::sheetFoundInOrder_data() {
    QTest::addColumn<quint32>("pointsAt");
    const quint32 rightPlace =
        quint32(bookStream(0x0600, {}, {}).size() - 2 * 4 - biff8Bof(0x0010).size());
    QTest::newRow("into its BOF") << rightPlace + 2;
    QTest::newRow("into the globals") << quint32(10);
    QTest::newRow("beyond the stream") << quint32(0xFFFFFF00);
}

void TestBiffStreams::sheetFoundInOrder() {
    QFETCH(quint32, pointsAt);
    const QByteArray stream =
        bookStream(0x0600, {}, {{0x0204, address(0) + u16(4) + u8(0) + "Yeri"}}, pointsAt);
    const Workbook book = Workbook::fromBytes(stream, QStringLiteral("yer.xls"));
    QCOMPARE(book.firstWorksheet().value(1, 1), CellValue::fromText("Yeri"));
}

// Half of a UTF-16 pair without its other half is stored as U+FFFD, whatever engine takes
// it; a whole pair stays, also where CONTINUE records split it.
void TestBiffStreams::brokenPairs_data() {
    QTest::addColumn<QList<QByteArray>>("sst");
    QTest::addColumn<QString>("expected");
    const auto chars = [](std::initializer_list<char16_t> units) {
        QByteArray out;
        for (char16_t u : units)
            out += u16(u);
        return out;
    };
    const QByteArray head = u32(1) + u32(1);
    QTest::newRow("high half, then a letter")
        << QList<QByteArray>{head + u16(2) + u8(1) + chars({0xD800, u'a'})}
        << QStringLiteral("\uFFFDa");
    QTest::newRow("low half alone")
        << QList<QByteArray>{head + u16(2) + u8(1) + chars({u'a', 0xDC00})}
        << QStringLiteral("a\uFFFD");
    QTest::newRow("high half at the end")
        << QList<QByteArray>{head + u16(1) + u8(1) + chars({0xD83D})} << QStringLiteral("\uFFFD");
    QTest::newRow("whole pair") << QList<QByteArray>{head + u16(2) + u8(1) +
                                                     chars({0xD83D, 0xDE00})}
                                << QStringLiteral("\U0001F600");
    QTest::newRow("pair split by CONTINUE")
        << QList<QByteArray>{head + u16(2) + u8(1) + chars({0xD83D}), u8(1) + chars({0xDE00})}
        << QStringLiteral("\U0001F600");
}

void TestBiffStreams::brokenPairs() {
    QFETCH(QList<QByteArray>, sst);
    QFETCH(QString, expected);
    const Workbook book =
        Workbook::fromBytes(sharedStringsBook(sst, 1), QStringLiteral("yarım.xls"));
    QCOMPARE(book.firstWorksheet().value(1, 1), CellValue::fromText(expected));
}

// A number record holding no number (NaN, infinity), as the spreadsheet shows it: #NUM!.
void TestBiffStreams::numbersThatAreNone_data() {
    QTest::addColumn<double>("number");
    QTest::newRow("NaN") << qQNaN();
    QTest::newRow("infinity") << qInf();
    QTest::newRow("minus infinity") << -qInf();
}

void TestBiffStreams::numbersThatAreNone() {
    QFETCH(double, number);
    const QByteArray formula = address(1) + f64(number) + u16(0) + u32(0) + u16(0);
    const Workbook book = Workbook::fromBytes(
        bookStream(0x0600, {}, {{0x0203, address(0) + f64(number)}, {0x0006, formula}}),
        QStringLiteral("sayı.xls"));
    QCOMPARE(book.firstWorksheet().value(1, 1), CellValue::fromError(CellValue::ErrorNum));
    QCOMPARE(book.firstWorksheet().value(1, 2), CellValue::fromError(CellValue::ErrorNum));
}

namespace {

// A FORMULA record in row 1 with the result's 8 bytes, its option flags and its chain field.
std::pair<quint16, QByteArray> formula(quint16 column, const QByteArray& result, quint16 flags,
                                       quint32 chain) {
    return {0x0006, address(column) + result + u16(flags) + u32(chain) + u16(0)};
}

QByteArray notANumber(quint8 type) { return u8(type) + QByteArray(5, '\0') + u16(0xFFFF); }

} // namespace

// A formula whose result the file does not hold reads as such: a text result whose STRING
// record never comes, a result of no known type, and the empty text that writers computing
// no formulas leave in every formula. The spreadsheet programs' empty texts stay empty texts.
void TestBiffStreams::formulasWithoutResults_data() {
    QTest::addColumn<Records>("sheet");
    QTest::addColumn<CellValue>("first"); // A1
    const auto number = std::pair<quint16, QByteArray>{0x0203, address(1) + f64(7)};
    const CellValue none = CellValue::noResult();
    QTest::newRow("text without its STRING, another cell next")
        << Records{formula(0, notANumber(0), 0, 0), number} << none;
    QTest::newRow("text without its STRING at the end")
        << Records{formula(0, notANumber(0), 0, 0)} << none;
    QTest::newRow("text with its STRING")
        << Records{formula(0, notANumber(0), 0, 0), {0x0207, u16(2) + u8(0) + "ab"}, number}
        << CellValue::fromText("ab");
    QTest::newRow("a result of no known type")
        << Records{formula(0, notANumber(9), 0x0002, 0xFE000011)} << none;
    QTest::newRow("every formula the empty text, no flags, no chain")
        << Records{formula(0, notANumber(3), 0, 0), formula(1, notANumber(3), 0, 0)} << none;
    QTest::newRow("the empty text beside a stored result")
        << Records{formula(0, notANumber(3), 0, 0), formula(1, f64(2), 0, 0)}
        << CellValue::fromText(QString());
    QTest::newRow("the empty text with a chain field")
        << Records{formula(0, notANumber(3), 0, 0xFF000027)} << CellValue::fromText(QString());
    QTest::newRow("the empty text with calculation flags")
        << Records{formula(0, notANumber(3), 0x0002, 0)} << CellValue::fromText(QString());
}

void TestBiffStreams::formulasWithoutResults() {
    QFETCH(Records, sheet);
    QFETCH(CellValue, first);
    const Workbook book =
        Workbook::fromBytes(bookStream(0x0600, {}, sheet), QStringLiteral("formül.xls"));
    QCOMPARE(book.firstWorksheet().value(1, 1), first);
}

QTEST_GUILESS_MAIN(TestBiffStreams)
#include "tst_biffstreams.moc"
