// Every file the reader cannot read gives its own Turkish error naming the file: files that
// are missing, empty, cut short, foreign or protected, and record streams damaged on purpose.
#include "BiffStream.h"
#include "Error.h"
#include "XlsFixture.h"
#include "workbook/Workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using namespace garvina;
using namespace garvina::test;

namespace {

// The body of a BOUNDSHEET record: where the sheet's BOF starts in the stream, visible, the sheet
// type (0 a worksheet, 2 a chart), then the name as its length 5, a flag for one byte a character,
// and the letters. Another name would need another length.
QByteArray sheetEntry(quint32 offset, quint8 type) {
    return u32(offset) + u8(0) + u8(type) + u8(5) + u8(0) + "Sayfa";
}

// Workbook globals with the given records between BOF and EOF, then one empty worksheet.
QByteArray biff8Book(const QList<std::pair<quint16, QByteArray>>& records) {
    // 0x0809 is BOF, with 0x0005 for the globals and 0x0010 for a worksheet, and 0x000A is EOF.
    // The worksheet is written whether or not the given records list it, so with no BOUNDSHEET
    // among them the book has a sheet that nothing points to.
    BiffStream s;
    s.record(0x0809, biff8Bof(0x0005));
    for (const auto& [id, body] : records)
        s.record(id, body);
    s.record(0x000A, {});
    s.record(0x0809, biff8Bof(0x0010));
    s.record(0x000A, {});
    return s.bytes();
}

// A BIFF8 book whose one sheet begins at the offset its BOUNDSHEET record gives; without
// sheet records, globals only.
QByteArray bookWithSheetAt(quint32 offset, const std::optional<QByteArray>& sheetRecords) {
    BiffStream s;
    s.record(0x0809, biff8Bof(0x0005));
    s.record(0x0085, sheetEntry(offset, 0));
    // A shared string table with one entry, "x", so 0 is the one valid index.
    s.record(0x00FC, u32(1) + u32(1) + u16(1) + u8(0) + "x");
    s.record(0x000A, {});
    if (!sheetRecords)
        return s.bytes();
    s.record(0x0809, biff8Bof(0x0010));
    // sheetRecords are finished records with their headers, so they are joined on as bytes; the
    // last four bytes are an EOF record of length 0.
    return s.bytes() + *sheetRecords + u16(0x000A) + u16(0);
}

// The offset takes four bytes whatever its value, so the globals can be measured with 0 in its
// place. The result is where a sheet placed right after them begins.
qsizetype globalsSize() { return bookWithSheetAt(0, std::nullopt).size(); }

// False also when fewer bytes were written than given; an empty array counts as written.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A zip archive with the given entries, written by Python's zipfile.
bool writeZip(const QString& path, const QStringList& entries) {
    // With -c, sys.argv[0] is the option itself, so the path is argv[1] and the entries follow. An
    // entry called mimetype gets the OpenDocument spreadsheet type, others a bare XML element.
    const QString script =
        QStringLiteral("import sys, zipfile\n"
                       "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                       "    for name in sys.argv[2:]:\n"
                       "        z.writestr(name, 'application/vnd.oasis.opendocument.spreadsheet'"
                       " if name == 'mimetype' else '<x/>')\n");
    // Waits for Python to end. A program that cannot start or crashes gives a negative result, so
    // 0 alone means that the archive was written. GARVINA_PYTHON must be a string literal for
    // QStringLiteral to take it.
    return QProcess::execute(QStringLiteral(GARVINA_PYTHON),
                             QStringList{"-c", script, path} + entries) == 0;
}

QByteArray truncatedWorkbook(const QString& dir) {
    const QString path = writeWorkbook(Rows{{"Ağaç", 12.5}}, dir, QStringLiteral("whole.xls"));
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // Keeps six tenths: of 5120 bytes, 3072. Multiplying comes first because 6 / 10 in whole
    // numbers is 0.
    return bytes.left(bytes.size() * 6 / 10);
}

QByteArray randomBytes() {
    // The fixed seed gives the same bytes on each run, so the error they lead to stays the same as
    // well.
    QRandomGenerator random(20240513);
    QByteArray bytes(4096, Qt::Uninitialized);
    for (char& b : bytes)
        b = char(random.bounded(256));
    return bytes;
}

} // namespace

// files() opens real paths, and streams() hands record bytes to the reader without a file. Both
// compare the whole message, so a change of wording in the reader has to be made here too.
class TestWorkbookErrors : public QObject {
    Q_OBJECT

private slots:
    void files_data();
    void files();
    void streams_data();
    void streams();

private:
    QString path(const QString& name) const { return QDir(dir_.path()).filePath(name); }
    QTemporaryDir dir_;
};

// Creates the files as well as the rows, since each row carries just a path and the message
// expected for it.
void TestWorkbookErrors::files_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected"); // after the quoted path
    QVERIFY(dir_.isValid());

    QTest::newRow("missing") << path("yok.xls") << "bulunamadı";
    QDir(dir_.path()).mkdir("klasor.xls");
    QTest::newRow("directory") << path("klasor.xls") << "bir dosya değil, bir klasör";
    // A device is neither a file nor a folder. The row is left out on systems without this path.
    if (QFileInfo(QStringLiteral("/dev/null")).exists())
        QTest::newRow("device") << QStringLiteral("/dev/null") << "bir dosya değil";

    const QList<std::pair<const char*, QByteArray>> files{
        {"bos.xls", {}},
        {"kesik.xls", truncatedWorkbook(dir_.path())},
        {"rastgele.xls", randomBytes()},
        {"sayfa.xls",
         "<!DOCTYPE html>\n<html><body><table><tr><td>1</td></tr></table></body></html>"},
        {"xml.xls", "<?xml version=\"1.0\"?>\n<Workbook xmlns=\"urn:schemas-microsoft-com:office:"
                    "spreadsheet\"></Workbook>"},
    };
    for (const auto& [name, bytes] : files)
        QVERIFY(writeFile(path(name), bytes));
    // The archives differ in their entry names: the first two look like xlsx and ods and are
    // expected to lack sheets, the third is refused as a plain ZIP archive.
    QVERIFY(writeZip(path("yeni.xls"), {"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml"}));
    QVERIFY(writeZip(path("acik.xls"), {"mimetype", "content.xml", "META-INF/manifest.xml"}));
    QVERIFY(writeZip(path("arsiv.xls"), {"readme.txt"}));

    QTest::newRow("empty") << path("bos.xls") << "boş bir dosya";
    QTest::newRow("truncated") << path("kesik.xls")
                               << "bozuk: dosya eksik, sonu kesilmiş görünüyor";
    QTest::newRow("random bytes") << path("rastgele.xls") << "bir Excel çalışma kitabı değil";
    // read by what they hold, whatever the name says: these hold no sheet
    QTest::newRow("xlsx") << path("yeni.xls") << "içinde çalışma sayfası yok";
    QTest::newRow("ods") << path("acik.xls") << "içinde çalışma sayfası yok";
    QTest::newRow("other zip") << path("arsiv.xls")
                               << "bir Excel çalışma kitabı değil (bir ZIP arşivi)";
    QTest::newRow("html") << path("sayfa.xls")
                          << "bir Excel çalışma kitabı değil (bir HTML sayfası)";
    QTest::newRow("xml") << path("xml.xls") << "bir Excel çalışma kitabı değil (bir XML dosyası)";

    // A book without sheets from the writer must give the same message as the hollow xlsx and ods
    // files.
    QVERIFY(!writeWorkbook(Book{}, dir_.path(), QStringLiteral("sayfasiz.xls")).isEmpty());
    QTest::newRow("no sheets") << path("sayfasiz.xls") << "içinde çalışma sayfası yok";
}

void TestWorkbookErrors::files() {
    QFETCH(QString, path);
    QFETCH(QString, expected);
    // Another type of exception is not caught here and does not count as the expected refusal.
    try {
        Workbook::open(path);
        QFAIL("the workbook was read");
    } catch (const WorkbookError& e) {
        QCOMPARE(e.message(), QLatin1Char('\'') + QDir::toNativeSeparators(path) + "' " + expected);
    }
}

void TestWorkbookErrors::streams_data() {
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QString>("expected"); // after 'bozuk.xls'
    // A cell in row 0 and column 0 with format 15 and string index 0. Its first six bytes are used
    // again below with index 7, which the table of one string does not have.
    const QByteArray textCell = u16(0) + u16(0) + u16(15) + u32(0);
    const quint32 sheetAt = quint32(globalsSize());

    // 0x0409 is the BOF of BIFF4, where a sheet can stand alone without globals, so short streams
    // are enough. The record here claims 100 bytes and has three; the next one holds two of the 14
    // bytes a NUMBER record needs.
    QTest::newRow("record past the end") << BiffStream()
                                                .record(0x0409, u16(0) + u16(0x10) + u16(0))
                                                .rawRecord(0x0203, 100, "abc")
                                                .bytes()
                                         << "bozuk: bir kayıt, çalışma kitabının sonunu aşıyor";
    QTest::newRow("record shorter than its fields")
        << BiffStream().record(0x0409, u16(0) + u16(0x10) + u16(0)).record(0x0203, u16(0)).bytes()
        << "bozuk: bir kayıt, içinde olması gereken bilgiden kısa";
    QTest::newRow("no EOF") << BiffStream().record(0x0409, u16(0) + u16(0x10) + u16(0)).bytes()
                            << "bozuk: çalışma kitabı yarıda bitiyor (EOF kaydı yok)";
    QTest::newRow("shared string beyond the table")
        << bookWithSheetAt(sheetAt, BiffStream().record(0x00FD, textCell.left(6) + u32(7)).bytes())
        << "bozuk: bir hücre, paylaşılan metin tablosunda olmayan bir metne başvuruyor";
    QTest::newRow("sheet nowhere") << bookWithSheetAt(0xFFFFFF00u, std::nullopt)
                                   << "bozuk: 'Sayfa' sayfası gösterdiği yerde değil";
    // The string claims two characters of two bytes each, but its record ends after a single byte,
    // in the middle of the first character.
    QTest::newRow("character split between records")
        << biff8Book({{0x0085, sheetEntry(0, 0)},
                      {0x00FC, u32(1) + u32(1) + u16(2) + u8(1) + "a"},
                      {0x003C, "bc"}})
        << "bozuk: bir metin karakteri iki kayıt arasında bölünmüş";
    QTest::newRow("no sheets") << biff8Book({}) << "içinde çalışma sayfası yok";
    QTest::newRow("chart sheet only")
        << biff8Book({{0x0085, sheetEntry(0, 2)}}) << "içinde çalışma sayfası yok";
    QTest::newRow("FILEPASS") << biff8Book({{0x002F, u16(0) + u16(0x1234) + u16(0x5678)}})
                              << "parola ile korunuyor";
    QTest::newRow("Excel 4.0 workbook")
        << BiffStream().record(0x0409, u16(0) + u16(0x0100) + u16(0)).record(0x000A, {}).bytes()
        << "okunamayan bir Excel biçiminde (Excel 4.0 çok sayfalı çalışma kitabı)";
}

void TestWorkbookErrors::streams() {
    QFETCH(QByteArray, stream);
    QFETCH(QString, expected);
    try {
        // The name serves for the message, as no such file exists. No password is given, so the
        // FILEPASS stream must be refused as protected.
        Workbook::fromBytes(stream, QStringLiteral("bozuk.xls"));
        QFAIL("the workbook was read");
    } catch (const WorkbookError& e) {
        QCOMPARE(e.message(), "'bozuk.xls' " + expected);
    }
}

QTEST_GUILESS_MAIN(TestWorkbookErrors)
#include "tst_workbookerrors.moc"
