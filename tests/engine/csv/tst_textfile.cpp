// Text files read as the spreadsheet program opens them: the encoding and the separator found
// from the bytes, quoted fields as RFC 4180 has them, each field typed by the regional
// settings, except that codes keep their digits; and every text that cannot be read so is
// refused, naming its line.
#include "Error.h"
#include "SheetLines.h"
#include "workbook/Workbook.h"

#include <QtTest>

using namespace garvina;
using namespace garvina::test;

namespace {

// Reads from memory, so no file has to exist under the name; the name still shows up in error
// messages and as the sheet's name. The locale is passed explicitly, so results do not depend on
// the settings of the machine that runs the tests.
Workbook read(const QByteArray& bytes, const QString& locale = QStringLiteral("tr_TR"),
              const QString& name = QStringLiteral("liste.csv")) {
    return Workbook::fromBytes(bytes, name, {}, Regional::forLocale(locale));
}

// The first sheet as one line for each cell that holds something, such as "B2 number 12.5". Empty
// cells leave no line, which is how the rows below show gaps.
QStringList lines(const QByteArray& bytes, const QString& locale = QStringLiteral("tr_TR")) {
    return sheetLines(read(bytes, locale).firstWorksheet());
}

// Declared ahead because sheets_data calls them before their definitions, which stand in the
// second unnamed namespace further down; both blocks are the same namespace within this file.
void addRecordRows();
void addEncodingRows();
void addSeparatorRows();

// Puts a byte order mark before the text, then two bytes for each code unit: Ş (U+015E) becomes 5E
// 01 in little endian and 01 5E in big endian. It copies units without checking pairs, so a lone
// surrogate gets through, as the refusal of half a pair needs.
QByteArray utf16(const QString& text, bool bigEndian = false) {
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const char high = char(u >> 8), low = char(u & 0xFF);
        bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
    }
    return bytes;
}

} // namespace

// Gives byte arrays to the reader and compares what comes out. fieldTypes varies a single field
// and the locale, sheets varies the layout, encoding and separator of whole files under Turkish
// settings, and refusals expects a WorkbookError with its exact text. Each takes its rows from the
// function of the same name ending in _data.
class TestTextFile : public QObject {
    Q_OBJECT

private slots:
    void fieldTypes_data();
    void fieldTypes();
    void sheets_data();
    void sheets();
    void refusals_data();
    void refusals();
    void sheetIsNamedAfterTheFile();
};

void TestTextFile::fieldTypes_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected"); // the sheet line of B1

    const QString tr = QStringLiteral("tr_TR");
    const QString en = QStringLiteral("en_US");
    // Whatever does not fit the locale's pattern exactly must stay text. In Turkish the dot
    // separates groups of three digits, so "1.250" is 1250, while "12.5" and "1.2345" are text.
    // Leading zeros and a sixteenth digit also keep a field as text, since a number would lose
    // them: a double is sure to keep only 15 significant digits. A time without a date falls on
    // 1899-12-30, day zero of the serial dates.
    const QList<std::tuple<const char*, QString, QString, QString>> cases{
        {"decimal comma", tr, "12,5", "number 12.5"},
        {"thousands dot", tr, "1.250,75", "number 1250.75"},
        {"groups without decimals", tr, "1.250", "number 1250"},
        {"negative", tr, "-0,5", "number -0.5"},
        {"plus sign", tr, "+7", "number 7"},
        {"spaces around", tr, "  12  ", "number 12"},
        {"leading decimal comma", tr, ",5", "number 0.5"},
        {"zero", tr, "0", "number 0"},
        {"percent before, as Turkish shows it", tr, "%12", "number 0.12"},
        {"percent after", tr, "12,5%", "number 0.125"},
        {"exponent with its sign", tr, "1,5E+3", "number 1500"},
        {"15 significant digits", tr, "123456789012345", "number 123456789012345"},
        {"decimal point in Turkish", tr, "12.5", "text 12.5"},
        {"group of four", tr, "1.2345", "text 1.2345"},
        {"leading zero", tr, "00042", "text 00042"},
        {"phone number", tr, "05321234567", "text 05321234567"},
        {"leading zero before a comma", tr, "00,5", "text 00,5"},
        {"negative leading zero", tr, "-007", "text -007"},
        {"16 significant digits", tr, "1234567890123456", "text 1234567890123456"},
        {"card number in groups", tr, "4.111.111.111.111.111", "text 4.111.111.111.111.111"},
        {"exponent without a sign: a code", tr, "12E5", "text 12E5"},
        {"short date", tr, "13.05.2024", "date 2024-05-13"},
        {"short date, one digit each", tr, "3.5.2024", "date 2024-05-03"},
        {"date and time", tr, "13.05.2024 10:30", "datetime 2024-05-13 10:30:00"},
        {"date and time with seconds", tr, "2.01.2024 10:30:15", "datetime 2024-01-02 10:30:15"},
        {"time of day", tr, "10:30", "datetime 1899-12-30 10:30:00"},
        {"two-digit year", tr, "13.05.24", "text 13.05.24"},
        {"day and month only: no date", tr, "13.05", "text 13.05"},
        {"no such day", tr, "29.02.2023", "text 29.02.2023"},
        {"before 1900", tr, "31.12.1899", "text 31.12.1899"},
        {"no such hour", tr, "25:10", "text 25:10"},
        {"boolean", tr, "DOĞRU", "bool TRUE"},
        {"boolean in small letters", tr, "yanlış", "bool FALSE"},
        {"English boolean in Turkish", tr, "TRUE", "text TRUE"},
        {"error", tr, "#N/A", "error #N/A"},
        {"Turkish error", tr, "#SAYI/0!", "error #DIV/0!"},
        {"Turkish not applicable", tr, "#YOK", "error #N/A"},
        {"formula stays text", tr, "=1+2", "text =1+2"},
        {"text", tr, "Ağaç İşçiliği", "text Ağaç İşçiliği"},
        {"spaces only", tr, "   ", "text    "},
        {"US number", en, "1,250.75", "number 1250.75"},
        {"US date", en, "5/13/2024", "date 2024-05-13"},
        {"Turkish date in the US", en, "13.05.2024", "text 13.05.2024"},
        {"US boolean", en, "true", "bool TRUE"},
        {"Turkish error in the US", en, "#YOK", "text #YOK"},
    };
    for (const auto& [name, locale, field, expected] : cases)
        QTest::newRow(name) << locale << field << expected;
}

void TestTextFile::fieldTypes() {
    QFETCH(QString, locale);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    // quoted, so that no separator of the field splits it
    const QString quoted = QLatin1Char('"') + field + QLatin1Char('"');
    // The tab makes two columns, with the field under test in B1. Quotes do not turn a field into
    // text: "12,5" in quotes is still expected as a number. The field itself must hold no quote,
    // because none is doubled here.
    QCOMPARE(lines(("A\t" + quoted + "\r\n").toUtf8(), locale),
             QStringList({"A1 text A", "B1 " + expected}));
}

// The columns have to be added before the helpers run, since each helper only adds rows that fill
// these two.
void TestTextFile::sheets_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");
    addRecordRows();
    addEncodingRows();
    addSeparatorRows();
}

void TestTextFile::sheets() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    QCOMPARE(lines(bytes), expected);
}

namespace {

// How bytes are cut into records and fields. A line break inside quotes belongs to the field and
// is shown as \n in the expected line.
void addRecordRows() {
    QTest::newRow("quoted separator, quote and line break")
        << QByteArray("a;\"b;c\";\"say \"\"hi\"\"\";\"one\r\ntwo\"\r\nx;y;z;w\r\n")
        << QStringList{"A1 text a", "B1 text b;c", "C1 text say \"hi\"", "D1 text one\\ntwo",
                       "A2 text x", "B2 text y",   "C2 text z",          "D2 text w"};
    // Text after the closing quote is joined to the quoted part: "ab" followed by c gives abc.
    QTest::newRow("text after the closing quote")
        << QByteArray("\"ab\"c;d\r\n") << QStringList{"A1 text abc", "B1 text d"};
    // A quote opens a quoted field only at the field's start; later it is an ordinary character,
    // as in a size in inches.
    QTest::newRow("quote inside an unquoted field")
        << QByteArray("5\" vida;d\r\n") << QStringList{"A1 text 5\" vida", "B1 text d"};
    // The blank line still counts as a row, so c lands in A3 and not in A2.
    QTest::newRow("blank line is an empty row")
        << QByteArray("a;b\r\n\r\nc;d\r\n")
        << QStringList{"A1 text a", "B1 text b", "A3 text c", "B3 text d"};
    QTest::newRow("line feeds, no break at the end")
        << QByteArray("a;b\nc;d")
        << QStringList{"A1 text a", "B1 text b", "A2 text c", "B2 text d"};
    QTest::newRow("carriage returns alone")
        << QByteArray("a;b\rc;d\r")
        << QStringList{"A1 text a", "B1 text b", "A2 text c", "B2 text d"};
    QTest::newRow("empty fields stay empty")
        << QByteArray(";b;\r\n;;\r\n") << QStringList{"B1 text b"};
    // The sep= line is used up and gives no row, so the next line becomes row 1. The comma it
    // names wins over the semicolon: "a;1,5" splits into "a;1" and 5.
    QTest::newRow("separator named on the first line")
        << QByteArray("sep=,\r\na;1,5\r\n") << QStringList{"A1 text a;1", "B1 number 5"};
    // The byte 0x1A is accepted as the last one of the file; in the middle of a file it is
    // refused, as refusals_data shows.
    QTest::newRow("end-of-file mark of old programs")
        << QByteArray("a;b\r\n\x1A") << QStringList{"A1 text a", "B1 text b"};
    // No separator occurs at all, which means one column and not an error.
    QTest::newRow("one column") << QByteArray("Kod\r\nA1\r\n")
                                << QStringList{"A1 text Kod", "A2 text A1"};
    QByteArray ragged = "a;b;c\r\n";
    for (int i = 0; i < 20; ++i)
        ragged += "x;y;z\r\n";
    ragged += "short\r\n"; // past the lines the separator is found from
    QStringList raggedLines{"A1 text a", "B1 text b", "C1 text c"};
    for (int i = 2; i <= 21; ++i)
        raggedLines << QStringLiteral("A%1 text x").arg(i) << QStringLiteral("B%1 text y").arg(i)
                    << QStringLiteral("C%1 text z").arg(i);
    raggedLines << "A22 text short";
    QTest::newRow("shorter line further down") << ragged << raggedLines;
    // as many bytes as a cell's characters can take, in UTF-8 and between quotes
    const QString euros(32767, u'€');
    // 32,767 characters of three bytes each are 98,301 bytes, so a limit counted in bytes would
    // refuse a field that fits.
    QTest::newRow("a cell's length of three-byte characters")
        << ("\"" + euros.toUtf8() + "\"\r\n") << QStringList{"A1 text " + euros};
    // Each doubled quote stands for one character: 65,534 bytes between the outer quotes come out
    // as 32,767 quotes, just within the limit.
    QTest::newRow("a cell's length of doubled quotes")
        << ("\"" + QByteArray("\"\"").repeated(32767) + "\"\r\n")
        << QStringList{"A1 text " + QString(32767, u'"')};
}

// The same text in several encodings has to give the same four cells, so the rows share one
// expected list.
void addEncodingRows() {
    const QString text = QStringLiteral("Şişli\tİĞÜ\r\nçğı\t12,5\r\n");
    const QStringList expected{"A1 text Şişli", "B1 text İĞÜ", "A2 text çğı", "B2 number 12.5"};

    // 0xDE could start a two-byte UTF-8 character, but 0x69 after it cannot continue one, so the
    // bytes are no UTF-8 and are read as Windows-1254.
    QTest::newRow("Windows-1254") << QByteArray(
                                         "\xDE\x69\xFEli;\xDD\xD0\xDC\r\n\xE7\xF0\xFD;12,5\r\n")
                                  << expected;
    QTest::newRow("UTF-8 with a byte order mark")
        << "\xEF\xBB\xBF" + QString(text).replace(u'\t', u';').toUtf8() << expected;
    QTest::newRow("UTF-8 without one") << QString(text).replace(u'\t', u';').toUtf8() << expected;
    QTest::newRow("UTF-16 LE, tabs") << utf16(text) << expected;
    QTest::newRow("UTF-16 BE") << utf16(text, true) << expected;
    // The literal is split after \x93 because the letter a is a hexadecimal digit and would
    // otherwise become part of the escape.
    QTest::newRow("Windows-1254 punctuation") << QByteArray("\x93"
                                                            "a\x94;\x80\r\n")
                                              << QStringList{"A1 text “a”", "B1 text €"};
    // a Turkish capital followed by a symbol is a valid UTF-8 pair, but one among many letters
    QTest::newRow("Windows-1254 that looks like UTF-8 once")
        << QByteArray("\xDE\xB0;\xE7\xF0\xFD\xFE\r\n") << QStringList{"A1 text Ş°", "B1 text çğış"};
}

// A separator qualifies when it cuts the first lines into equal numbers of fields; among those
// that do, the one giving more fields wins.
void addSeparatorRows() {
    QTest::newRow("semicolons with decimal commas")
        << QByteArray("Kod;Fiyat\r\nA;12,5\r\nB;1.250,75\r\n")
        << QStringList{"A1 text Kod",    "B1 text Fiyat", "A2 text A",
                       "B2 number 12.5", "A3 text B",     "B3 number 1250.75"};
    // Commas inside quotes do not count, so every line has two fields.
    QTest::newRow("commas, quoted decimal commas")
        << QByteArray("Kod,Fiyat\nA,\"12,5\"\nB,\"1,5\"\n")
        << QStringList{"A1 text Kod",    "B1 text Fiyat", "A2 text A",
                       "B2 number 12.5", "A3 text B",     "B3 number 1.5"};
    // Commas and semicolons each cut the first line into one field and the second into two; only
    // the tab gives two on both.
    QTest::newRow("tabs with commas and semicolons in texts")
        << QByteArray("Kod\tAd\r\nA\tVida, 8 mm; paslanmaz\r\n")
        << QStringList{"A1 text Kod", "B1 text Ad", "A2 text A", "B2 text Vida, 8 mm; paslanmaz"};
    // Semicolons give three fields on both lines and commas two, so the commas stay in the text
    // and in the decimal number 2.3.
    QTest::newRow("the one that gives more fields")
        << QByteArray("a;b,c;d\r\n1;2,3;4\r\n")
        << QStringList{"A1 text a",   "B1 text b,c",   "C1 text d",
                       "A2 number 1", "B2 number 2.3", "C2 number 4"};
    QTest::newRow("a tie goes to the semicolon")
        << QByteArray("a;b,c\r\n1;2,3\r\n")
        << QStringList{"A1 text a", "B1 text b,c", "A2 number 1", "B2 number 2.3"};
}

} // namespace

// The line number in each message is part of what is tested, so most inputs put the fault on a
// line after the first.
void TestTextFile::refusals_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected"); // after the quoted file name

    // Semicolons give 3, 3 and 2 fields; the message names the first line and the first one that
    // differs from it.
    QTest::newRow("no consistent separator")
        << QByteArray("Kod;Ad;Fiyat\r\nA;Vida;12,5\r\nB;Somun\r\n")
        << "okunamadı: sütun ayırıcısı bulunamadı; ilk satırlar ne noktalı virgülle, ne "
           "sekmeyle, ne virgülle aynı sayıda sütuna bölünüyor (1. satırda 3, 3. satırda 2 sütun)";
    // 299 and 300 repeats after the first field make 300 and 301 fields, so the lines differ only
    // at the far right and fields have to be counted that far.
    QTest::newRow("no consistent separator past the stored columns")
        << "a" + QByteArray(";a").repeated(299) + "\r\nb" + QByteArray(";b").repeated(300) + "\r\n"
        << "okunamadı: sütun ayırıcısı bulunamadı; ilk satırlar ne noktalı virgülle, ne "
           "sekmeyle, ne virgülle aynı sayıda sütuna bölünüyor (1. satırda 300, 2. satırda 301 "
           "sütun)";
    QTest::newRow("binary from the start")
        << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)
        << "bir metin ya da CSV dosyası değil: 2. satırında metinde bulunmayan bir bayt var (0x1a)";
    QTest::newRow("binary after a text head")
        << QByteArray("a;b\r\nc;d\r\ne;\0f\r\n", 15)
        << "bir metin ya da CSV dosyası değil: 3. satırında metinde bulunmayan bir bayt var (0x00)";
    // 0xC3 needs a continuation byte and 0x28 is none. The mark has already settled the encoding,
    // so the text is not tried as Windows-1254 instead.
    QTest::newRow("UTF-8 with a byte order mark, and a byte that is not")
        << QByteArray("\xEF\xBB\xBF"
                      "a;b\r\nc;\xC3\x28\r\n")
        << "okunamadı: 2. satırında UTF-8 olarak okunamayan bir bayt var (0xc3)";
    // With so many valid pairs before it, one stray byte is an error in a UTF-8 text and no sign
    // of Windows-1254, which would turn all the other letters into wrong ones.
    QTest::newRow("UTF-8 for the most part")
        << QByteArray("Şişli;İĞÜ\r\nçğı;\xFE\r\n")
        << "okunamadı: 2. satırında UTF-8 olarak okunamayan bir bayt var (0xfe)";
    // 0xFE on the first line is never valid in UTF-8, so the file is taken as Windows-1254, where
    // 0x81 has no character.
    QTest::newRow("byte Windows-1254 does not have")
        << QByteArray("a;\xFE\r\nb;\x81\r\n")
        << "okunamadı: 2. satırında Windows-1254 (Türkçe) olarak okunamayan bir bayt var (0x81)";
    // 0xD800 is the first half of a surrogate pair, and the x after it is no second half.
    QTest::newRow("UTF-16 half a pair")
        << utf16(QStringLiteral("a\tb\r\nc\t") + QChar(0xD800) + QStringLiteral("x\r\n"))
        << "okunamadı: 2. satırında UTF-16 olarak okunamayan bir karakter var (0xd800)";
    QTest::newRow("UTF-16 odd byte at the end")
        << utf16(QStringLiteral("a\tb\r\n")) + "x"
        << "okunamadı: 2. satırında UTF-16 olarak okunamayan bir karakter var (0xd800)";
    QTest::newRow("quote left open")
        << QByteArray("a;b\r\nc;\"d\r\ne;f\r\n")
        << "okunamadı: 2. satırında açılan tırnak dosyanın sonuna kadar kapanmıyor";
    // One character more than a cell holds, against the 32,767 that addRecordRows expects to be
    // read.
    QTest::newRow("field longer than a cell holds")
        << "a;b\r\nc;" + QByteArray(32768, 'x') + "\r\n"
        << "okunamadı: 2. satırındaki bir alan 32.767 karakterden uzun; bir hücre en çok 32.767 "
           "karakter tutar";
    QTest::newRow("field far longer, quoted")
        << "a;b\r\nc;\"" + QByteArray(200000, 'x') + "\"\r\n"
        << "okunamadı: 2. satırındaki bir alan 32.767 karakterden uzun; bir hücre en çok 32.767 "
           "karakter tutar";
    // One line more than the 1,048,576 rows of a sheet; the message names the first line that does
    // not fit.
    QTest::newRow("more lines than a sheet holds")
        << QByteArray("a\n").repeated(1048577)
        << "okunamadı: 1.048.577. satırından sonrası sayfaya sığmıyor; bir sayfa en çok "
           "1.048.576 satır tutar";
}

// The messages begin with the default name that read gives the bytes, so rows hold only what
// follows it. A file that is read without an exception fails the row.
void TestTextFile::refusals() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    try {
        read(bytes);
        QFAIL("the file was read");
    } catch (const WorkbookError& e) {
        QCOMPARE(e.message(), "'liste.csv' " + expected);
    }
}

// Only the base name is kept: the directory and the extension are dropped, and the space stays.
void TestTextFile::sheetIsNamedAfterTheFile() {
    const Workbook book =
        read("a;b\r\n", QStringLiteral("tr_TR"), QStringLiteral("dir/Fiyat Listesi.txt"));
    QCOMPARE(book.sheetNames(), QStringList{"Fiyat Listesi"});
    QCOMPARE(book.firstWorksheet().name(), QStringLiteral("Fiyat Listesi"));
}

QTEST_GUILESS_MAIN(TestTextFile)
#include "tst_textfile.moc"
