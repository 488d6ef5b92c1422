// Files made to hurt a reader stay harmless: each is refused with its own Turkish error naming
// the file, or read within the grid, before memory or time grows without bound. Foreign files
// and damaged containers get their own clear errors too.
#include "Error.h"
#include "PackageFixture.h"
#include "SheetLines.h"
#include "XlsbRecords.h"
#include "sheet/FileRefusal.h"
#include "workbook/Workbook.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace garvina;
using namespace garvina::test;

namespace {

// For the one worksheet part readWithinTheGrid_data writes by hand; that row has to be read, not
// refused.
const QString MainNamespace =
    QStringLiteral("xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"");

// Shared by the two entity rows: a harmless looking internal entity and one naming a local file
// must fail alike, at the declaration itself.
const QString DoctypeRefused =
    QStringLiteral("bozuk: içindeki '%1' bir belge türü bildirimi (DTD) taşıyor; güvenlik için "
                   "okunmuyor");

// One number cell with the value 1. The attributes carry the repeat count under test; with {} it
// is a single plain cell.
QString odsCell(const QString& attributes) {
    return QStringLiteral("<table:table-cell %1 office:value-type=\"float\" office:value=\"1\"/>")
        .arg(attributes);
}

// Takes the list by value, so the caller's parts stay intact for the next row. A name that is not
// in the list changes nothing, and the test would then open an ordinary workbook and fail.
QList<ZipEntry> withPart(QList<ZipEntry> parts, const QString& name, const ZipEntry& replacement) {
    for (ZipEntry& part : parts)
        if (part.name == name)
            part = replacement;
    return parts;
}

// False when the file cannot be opened or fewer bytes were taken than given; callers check it so
// that no row runs on a file that was not written.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as empty, the same as a file of no bytes.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Where the central directory entry of the named file begins in a zip archive; -1 if nowhere.
qsizetype directoryEntry(const QByteArray& zip, const QString& name) {
    // The signature can also turn up by chance in compressed data, so a hit counts only if the
    // name stored 46 bytes in, with its length at offset 28, is the one sought. Otherwise the
    // search goes on behind the four signature bytes.
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 4))
        if (zip.mid(at + 46, qFromLittleEndian<quint16>(zip.constData() + at + 28)) ==
            name.toUtf8())
            return at;
    return -1;
}

// The archive with a little-endian 32-bit field of a file's directory entry changed.
QByteArray withEntryField(QByteArray zip, const QString& name, int field, quint32 value) {
    // Works on its own copy, so one good archive can serve several rows. If the name has no entry
    // the archive comes back unchanged. The value is a quint32, so exactly four bytes are
    // overwritten and no offset in the archive moves.
    const qsizetype at = directoryEntry(zip, name);
    if (at >= 0)
        qToLittleEndian(value, zip.data() + at + field);
    return zip;
}

// Gives 0 for a missing entry, which cannot be told from a field that really holds 0.
quint32 entryField(const QByteArray& zip, const QString& name, int field) {
    const qsizetype at = directoryEntry(zip, name);
    return at < 0 ? 0 : qFromLittleEndian<quint32>(zip.constData() + at + field);
}

// Offsets from the start of a directory entry, as entryField and withEntryField expect; both
// fields are 32 bits wide.
constexpr int CrcField = 16;
constexpr int LocalHeaderField = 42;

// The parts written into a folder and zipped there by Info-ZIP's zip with a password.
QString zipWithPassword(const QList<ZipEntry>& parts, const QString& dir, const QString& name) {
    // Only the text of each part is written, so parts with a repeated body would come out
    // incomplete. An empty result means that a file could not be written or that zip did not
    // start, finish in a minute or succeed.
    const QString folder = QDir(dir).filePath(name + QStringLiteral(".parts"));
    for (const ZipEntry& part : parts) {
        const QString path = QDir(folder).filePath(part.name);
        QDir().mkpath(QFileInfo(path).path());
        if (!writeFile(path, part.text.toUtf8()))
            return {};
    }
    QProcess zip;
    // Zipping "." from inside the folder keeps the names relative, such as xl/workbook.xml, and
    // "../" puts the archive beside the folder rather than into itself.
    zip.setWorkingDirectory(folder);
    zip.start(QStringLiteral("zip"), {"-q", "-r", "-P", "gizli", "../" + name, "."});
    if (!zip.waitForFinished(60000) || zip.exitCode() != 0)
        return {};
    return QDir(dir).filePath(name);
}

} // namespace

// Qt Test runs each _data function before the test of the same name and then calls that test once
// for each row. The _data functions write their files into dir_, and the rows pass on only paths,
// so the directory has to live as long as the test object.
class TestHostileFiles : public QObject {
    Q_OBJECT

private slots:
    void refused_data();
    void refused();
    void compressedByteChanged();
    void readWithinTheGrid_data();
    void readWithinTheGrid();
    void encryptedCorpusWorkbook();

private:
    QString path(const QString& name) const { return QDir(dir_.path()).filePath(name); }
    // Removes itself and all the files in it when the test object is destroyed.
    QTemporaryDir dir_;
};

// Each row is a file and the message expected for it, without the quoted path that refused() puts
// in front. Archives are built whole by the fixture, or built, read back and damaged at a known
// byte.
void TestHostileFiles::refused_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected"); // after the quoted path
    const QString sheet = QStringLiteral("xl/worksheets/sheet1.xml");
    const QString strings = QStringLiteral("xl/sharedStrings.xml");
    // A sound workbook whose only cell points at shared string 0, so both the sheet and the string
    // table matter to reading it and either can be swapped for a hostile part.
    const QList<ZipEntry> book =
        xlsxParts("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>", "<si><t>x</t></si>");

    // 200 MB of spaces in a file of about 200 kB
    const QString bomb = writeZip(
        withPart(book, sheet,
                 {sheet, "<worksheet><sheetData>", " ", 200 << 20, "</sheetData></worksheet>"}),
        dir_.path(), "bomba.xlsx");
    // The message gives both sizes, so the size of the packed file is taken from disk. The
    // unpacked one is 200 << 20 = 209,715,200 bytes, shown as 209,7 MB in decimal units.
    QTest::newRow("zip bomb") << bomb
                              << QStringLiteral(
                                     "okunamadı: içindeki '%1' %2'lık dosyadan 209,7 MB'a "
                                     "açılıyor; bir ZIP bombası olabilir")
                                     .arg(sheet, sheet::sizeText(QFileInfo(bomb).size()));
    // Each level multiplies by ten: a is 10 characters, b 100, c 1,000, and the text 8,000. That
    // is small enough to expand, so the row passes only if the declaration is refused, whatever
    // its size.
    const QString laughs = QStringLiteral(
        "<?xml version=\"1.0\"?><!DOCTYPE sst [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
        "\"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
        "<sst><si><t>&c;&c;&c;&c;&c;&c;&c;&c;</t></si></sst>");
    QTest::newRow("entity expansion")
        << writeZip(withPart(book, strings, {strings, laughs}), dir_.path(), "kahkaha.xlsx")
        << DoctypeRefused.arg(strings);
    const QString external = QStringLiteral(
        "<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
        "<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>&e;</t></is></c></row></sheetData>"
        "</worksheet>");
    QTest::newRow("external entity")
        << writeZip(withPart(book, sheet, {sheet, external}), dir_.path(), "dis.xlsx")
        << DoctypeRefused.arg(sheet);
    // The <a> tags are never closed. The depth limit has to strike on the way in, before the
    // mismatched </sheetData> at the end could give another error.
    QTest::newRow("deep nesting")
        << writeZip(withPart(book, sheet,
                             {sheet, "<worksheet><sheetData>", "<a>", 100000, "</sheetData>"}),
                    dir_.path(), "derin.xlsx")
        << QStringLiteral("bozuk: içindeki '%1' öğeleri 256 kattan derin iç içe").arg(sheet);
    // Cutting the columns to the grid is not enough here: 1,048,576 rows of 256 columns are still
    // 268 million filled cells, so the count itself must be limited.
    QTest::newRow("repeats filling memory")
        << writeZip(
               odsParts(QStringLiteral("<table:table-row table:number-rows-repeated=\"1048576\">%1"
                                       "</table:table-row>")
                            .arg(odsCell("table:number-columns-repeated=\"16384\""))),
               dir_.path(), "tekrar.ods")
        << QStringLiteral("okunamadı: ilk sayfasında 32 milyondan fazla dolu hücre var; bu kadarı "
                          "belleğe sığmaz");

    // The workbook part is only two bytes long and ends inside its first record; the content types
    // and relationships before it are there so that the reader gets that far.
    QTest::newRow("binary workbook cut off")
        << writeZip({{"[Content_Types].xml", "<Types/>"},
                     {"_rels/.rels",
                      "<Relationships><Relationship Id=\"r\" Type=\"http://schemas.openxmlformats."
                      "org/officeDocument/2006/relationships/officeDocument\" "
                      "Target=\"xl/workbook.bin\"/></Relationships>"},
                     {"xl/workbook.bin", "\x83\x01"}},
                    dir_.path(), "ikili.xlsb")
        << QStringLiteral("bozuk: içindeki 'xl/workbook.bin' okunamıyor: bir kaydı yarıda "
                          "kesilmiş");
    // A zip archive keeps its directory at the end, so the first half alone has no list of
    // contents.
    const QByteArray whole = readFile(writeZip(book, dir_.path(), "butun.xlsx"));
    QVERIFY(writeFile(path("kesik.xlsx"), whole.left(whole.size() / 2)));
    QTest::newRow("zip cut short")
        << path("kesik.xlsx")
        << QStringLiteral("bozuk: ZIP arşivinin içindekiler listesi okunamıyor");
    QByteArray garbled = readFile(writeZip(book, dir_.path(), "bozuk.xlsx"));
    // The first match is the local header, since the directory comes last. The name is 24
    // characters long, so this is the byte after it, where the compressed data starts if the
    // header has no extra field.
    const qsizetype at =
        garbled.indexOf("xl/worksheets/sheet1.xml") + 24; // its local header's name
    // Deflate reads the lowest bits first, and 0xFF there announces a block of the reserved type,
    // so inflating fails at once instead of yielding wrong bytes.
    for (qsizetype i = at; i < at + 40; ++i)
        garbled[i] = char(0xFF);
    QVERIFY(writeFile(path("bozuk.xlsx"), garbled));
    QTest::newRow("entry garbled")
        << path("bozuk.xlsx")
        << QStringLiteral("bozuk: içindeki '%1' açılamıyor (sıkıştırılmış veri bozuk)").arg(sheet);
    const QByteArray good = readFile(writeZip(book, dir_.path(), "saglam.xlsx"));
    // The string table's entry is pointed at the sheet's local header, so two directory entries
    // claim the same bytes.
    QVERIFY(
        writeFile(path("ustuste.xlsx"), withEntryField(good, strings, LocalHeaderField,
                                                       entryField(good, sheet, LocalHeaderField))));
    QTest::newRow("entries over each other")
        << path("ustuste.xlsx")
        << QStringLiteral("bozuk: ZIP arşivinde iki dosyanın verisi üst üste biniyor");
    const QString crcRefused =
        QStringLiteral("bozuk: içindeki '%1' bozulmuş (CRC-32 denetimi tutmuyor)").arg(sheet);
    // Only the checksum in the directory is changed, by its lowest bit; the data still inflates
    // without error, so nothing but the comparison can catch it.
    QVERIFY(writeFile(path("crc.xlsx"), withEntryField(good, sheet, CrcField,
                                                       entryField(good, sheet, CrcField) ^ 1)));
    QTest::newRow("stored CRC wrong") << path("crc.xlsx") << crcRefused;
    const QList<ZipEntry> number = xlsxParts("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
    // Stored without compression, so the sheet's text can be found and replaced in the archive.
    // The new text has the same length, which keeps all sizes and offsets valid and leaves the CRC
    // as the only thing that disagrees.
    QByteArray changed = readFile(writeZip(number, dir_.path(), "duz.xlsx", true));
    changed.replace("<v>1</v>", "<v>7</v>");
    QVERIFY(writeFile(path("degismis.xlsx"), changed));
    QTest::newRow("a digit changed in a stored part") << path("degismis.xlsx") << crcRefused;
    // ZIP passwords hide the contents but not the names, so the message can still name the part.
    QTest::newRow("zip password")
        << zipWithPassword(book, dir_.path(), "sifreli.xlsx")
        << QStringLiteral("parola ile korunuyor: içindeki '_rels/.rels' ZIP parolasıyla "
                          "şifrelenmiş; bu şifreleme açılamıyor");
    // Excel holds 64,000 cell formats; a million each cost memory and are no workbook's
    QTest::newRow("a million cell formats")
        << writeZip(repeatedAt(xlsxParts("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>", {},
                                         "<cellXfs>@@</cellXfs>"),
                               "@@", "<xf/>", (1 << 20) + 1),
                    dir_.path(), "bicimler.xlsx")
        << QStringLiteral("bozuk: içindeki 'xl/styles.xml' 1 milyondan fazla biçim tanımlıyor");
    // A record with a body of 16 zero bytes, two from u16 and 14 after them, repeated 1,048,577
    // times in place of the marker.
    const QByteArray binaryXf = xlsb::record(0x2F, xlsb::u16(0) + QByteArray(14, '\0'));
    QTest::newRow("a million binary cell formats")
        << writeZip(repeatedBytesAt(xlsb::xlsbParts(xlsb::record(0x00, xlsb::u32(0)), {}, {}, "@@"),
                                    "@@", binaryXf, (1 << 20) + 1),
                    dir_.path(), "bicimler.xlsb")
        << QStringLiteral("bozuk: içindeki 'xl/styles.bin' 1 milyondan fazla biçim tanımlıyor");
    // The styles part is added to the ordinary parts rather than replacing one, and its count is
    // again one more than 1 << 20.
    QTest::newRow("a million .ods styles")
        << writeZip(odsParts("<table:table-row>" + odsCell({}) + "</table:table-row>") +
                        QList<ZipEntry>{
                            {"styles.xml",
                             "<office:document-styles xmlns:office=\"urn:oasis:names:tc:"
                             "opendocument:xmlns:office:1.0\" xmlns:style=\"urn:oasis:names:tc:"
                             "opendocument:xmlns:style:1.0\"><office:styles>",
                             "<style:style style:family=\"table-cell\"/>", (1 << 20) + 1,
                             "</office:styles></office:document-styles>"}},
                    dir_.path(), "bicemler.ods")
        << QStringLiteral("bozuk: 1 milyondan fazla biçem (stil) tanımlıyor");
    QVERIFY(writeFile(path("bos.xlsx"), {}));
    QTest::newRow("empty") << path("bos.xlsx") << QStringLiteral("boş bir dosya");
    // The zero bytes are refused although the name promises text.
    QVERIFY(writeFile(path("liste.csv"), QByteArray(64, '\0')));
    QTest::newRow("binary named .csv")
        << path("liste.csv")
        << QStringLiteral("bir metin ya da CSV dosyası değil: 1. satırında metinde bulunmayan bir "
                          "bayt var (0x00)");
    QVERIFY(writeFile(path("tablo.xls"),
                      "<html><body><table><tr><td>1</td></tr></table></body></html>"));
    QTest::newRow("html saved as .xls")
        << path("tablo.xls") << QStringLiteral("bir Excel çalışma kitabı değil (bir HTML sayfası)");
    QTest::newRow("other zip") << writeZip({{"readme.txt", "merhaba"}}, dir_.path(), "arsiv.xlsx")
                               << QStringLiteral("bir Excel çalışma kitabı değil (bir ZIP arşivi)");
    // 3 << 30 does not fit an int, hence the qint64. The size is 3,221,225,472 bytes, or 3,2 GB,
    // and nothing is written, so the refusal can rest on the size alone.
    QFile huge(path("buyuk.xlsx"));
    QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(3) << 30)); // sparse
    huge.close();
    QTest::newRow("3 GB") << path("buyuk.xlsx")
                          << QStringLiteral(
                                 "çok büyük (3,2 GB); bir çalışma kitabı en çok 2,1 GB olabilir");
}

// One byte changed in a part's compressed data: the part is refused as damaged, whether
// inflating fails or gives other bytes than those written.
void TestHostileFiles::compressedByteChanged() {
    const QString sheet = QStringLiteral("xl/worksheets/sheet1.xml");
    QString rows;
    for (int row = 1; row <= 200; ++row)
        rows += QStringLiteral("<row r=\"%1\"><c r=\"A%1\"><v>%1</v></c></row>").arg(row);
    // The changed byte must lie in the data, not in a header, so its place is worked out from the
    // archive's own fields.
    QByteArray zip = readFile(writeZip(xlsxParts(rows), dir_.path(), "sikistirilmis.xlsx"));
    const quint32 header = entryField(zip, sheet, LocalHeaderField);
    // A local header has 30 bytes before the name, with the lengths of the name and of the extra
    // field at 26 and 28. For this 24 character name and no extra field the data begins at header
    // + 54.
    const qsizetype data = header + 30 + qFromLittleEndian<quint16>(zip.constData() + header + 26) +
                           qFromLittleEndian<quint16>(zip.constData() + header + 28);
    // Field 20 of the directory entry is the compressed size, so this is the middle of the sheet's
    // data.
    const qsizetype middle = data + entryField(zip, sheet, 20) / 2;
    // Flipping a bit always gives a different byte, whatever was there.
    zip[middle] = char(zip[middle] ^ 0x10);
    QVERIFY(writeFile(path("bir-bayt.xlsx"), zip));
    try {
        Workbook::open(path("bir-bayt.xlsx"));
        QFAIL("the workbook was read");
    } catch (const WorkbookError& e) {
        // Only the start is compared, because the rest depends on whether inflating fails or the
        // checksum does not match.
        QVERIFY2(
            e.message().startsWith(
                QStringLiteral("'%1' bozuk: içindeki '%2' ").arg(path("bir-bayt.xlsx"), sheet)),
            qPrintable(e.message()));
    }
}

void TestHostileFiles::refused() {
    QFETCH(QString, file);
    QFETCH(QString, expected);
    try {
        Workbook::open(file);
        QFAIL("the workbook was read");
    } catch (const WorkbookError& e) {
        // The whole message is compared, so an error for the wrong reason fails the row too. The
        // path is shown with the platform's own separators.
        QCOMPARE(e.message(), QLatin1Char('\'') + QDir::toNativeSeparators(file) + "' " + expected);
    }
}

// These files are opened without an error, but only what lies within 256 columns and 1,048,576
// rows may arrive. A sheet without cells has 0 as its last row and column.
void TestHostileFiles::readWithinTheGrid_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("cells");
    QTest::addColumn<int>("lastRow");
    QTest::addColumn<int>("lastColumn");
    const QString sheet = QStringLiteral("xl/worksheets/sheet1.xml");
    // The first row's cells carry no reference and are placed by counting, so 256 of the million
    // remain. XFD2 and ZZZZ2 name columns past the grid, so row 2 stays empty and the last row is
    // 1.
    QTest::newRow("a million columns in .xlsx")
        << writeZip(
               withPart(xlsxParts({}), sheet,
                        {sheet, "<worksheet " + MainNamespace + "><sheetData><row>",
                         "<c><v>1</v></c>", 1000000,
                         "</row><row><c r=\"XFD2\"><v>2</v></c><c r=\"ZZZZ2\"><v>3</v></c></row>"
                         "</sheetData></worksheet>"}),
               dir_.path(), "genis.xlsx")
        << 256 << 1 << 256;
    // rows come in order: past the grid's last row, and after the cells, nothing is read
    QTest::newRow("past the grid's last row")
        << writeZip(xlsxParts("<row r=\"1\"><c><v>1</v></c></row><row r=\"1048577\"><c><v>2</v>"
                              "</c></row><row><c><<<"),
                    dir_.path(), "sonsuz.xlsx")
        << 1 << 1 << 1;
    // The malformed tags come after the closed sheetData; an error here would mean that the reader
    // went on past the cells.
    QTest::newRow("after the cells")
        << writeZip(xlsxParts("<row r=\"1\"><c><v>1</v></c></row></sheetData><<<"), dir_.path(),
                    "artik.xlsx")
        << 1 << 1 << 1;
    QTest::newRow("a million columns in .ods")
        << writeZip(odsParts("<table:table-row>" +
                             odsCell("table:number-columns-repeated=\"1000000\"") +
                             "</table:table-row>"),
                    dir_.path(), "genis.ods")
        << 256 << 1 << 256;
    // The row count exceeds 64 bits. It must act as a huge count that pushes the next row off the
    // grid; taken as 1, it would leave that row's cell in row 2 and give one cell instead of none.
    QTest::newRow("absurd repeat counts")
        << writeZip(odsParts("<table:table-row table:number-rows-repeated=\"99999999999999999999\">"
                             "<table:table-cell table:number-columns-repeated=\"99999999999\"/>"
                             "</table:table-row><table:table-row>" +
                             odsCell({}) + "</table:table-row>"),
                    dir_.path(), "sacma.ods")
        << 0 << 0 << 0;
    // The two million rows are cut at the grid's end. One column of them stays far below the 32
    // million cells at which the file would be refused.
    QTest::newRow("a million rows of one value")
        << writeZip(odsParts("<table:table-row table:number-rows-repeated=\"2000000\">" +
                             odsCell({}) + "</table:table-row>"),
                    dir_.path(), "uzun.ods")
        << 1048576 << 1048576 << 1;
}

void TestHostileFiles::readWithinTheGrid() {
    QFETCH(QString, file);
    QFETCH(int, cells);
    QFETCH(int, lastRow);
    QFETCH(int, lastColumn);
    const Worksheet sheet = Workbook::open(file).firstWorksheet();
    int count = 0;
    // Counts the cells actually visited, which the last row and column alone would not show.
    sheet.forEachCell([&](int, int, const CellValue&) { ++count; });
    QCOMPARE(count, cells);
    QCOMPARE(sheet.lastRow(), lastRow);
    QCOMPARE(sheet.lastColumn(), lastColumn);
}

void TestHostileFiles::encryptedCorpusWorkbook() {
    const QString file =
        QStringLiteral(GARVINA_SOURCE_DIR "/../shared/corpus/xlsx/protected_passtika.xlsx");
    // The corpus lies outside the source directory, so a checkout without it skips this test
    // rather than failing.
    if (!QFile::exists(file))
        QSKIP("no corpus at ../shared/corpus/xlsx");
    // No password and a wrong one must be told apart, both by the flag and by the message, so that
    // a caller knows whether to ask or to ask again.
    for (const QString& password : {QString(), QStringLiteral("yanlis")}) {
        try {
            Workbook::open(file, password);
            QFAIL("the workbook was read");
        } catch (const WorkbookPasswordError& e) {
            QCOMPARE(e.passwordGiven(), !password.isEmpty());
            QVERIFY2(
                e.message().endsWith(password.isEmpty() ? "parola ile korunuyor" : "parola yanlış"),
                qPrintable(e.message()));
        }
    }
    // With the right password the same file opens, which shows that the refusals above came from
    // the password and not from the file. Rows and columns count from 1.
    QCOMPARE(Workbook::open(file, QStringLiteral("tika")).firstWorksheet().value(1, 1),
             CellValue::fromText(QStringLiteral("This is an Encrypted Excel spreadsheet.")));
}

QTEST_GUILESS_MAIN(TestHostileFiles)
#include "tst_hostilefiles.moc"
