// A workbook costs what it can deliver, however few its bytes: each file here once took
// gigabytes or minutes to read. Memory is bounded by reading it with less address space than it
// once needed; the work by a watchdog far above what it takes; a stop asked while reading ends
// the read at once.
#include "Error.h"
#include "PackageFixture.h"
#include "ProgramRun.h"
#include "TestDatabases.h"
#include "XlsbRecords.h"
#include "sheet/CellTextBuffer.h"
#include "workbook/Workbook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

using namespace garvina;
using namespace garvina::test;

namespace {

// Far less than any of these files once needed, and enough for the cells each can deliver.
constexpr qint64 AddressSpaceMb = 256;
// 32 million shared strings are 128 MB of offsets: enough for them, and less than a tenth of
// what they once needed.
constexpr qint64 SharedStringsMb = 512;

const QString Marker = QStringLiteral("@@");
const QString SheetPart = QStringLiteral("xl/worksheets/sheet1.xml");

QString firstLineOf(const QString& path) {
    QFile file(path);
    QString line =
        file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readLine(200)) : QString();
    if (line.endsWith(u'\n'))
        line.chop(1);
    return line;
}

ZipEntry padding(qint64 megabytes) {
    return {.name = QStringLiteral("dolgu.bin"), .text = {}, .randomBytes = megabytes << 20};
}

QString stringCell(const QString& attributes, const QString& content) {
    return QStringLiteral("<table:table-cell office:value-type=\"string\" %1><text:p>%2</text:p>"
                          "</table:table-cell>")
        .arg(attributes, content);
}

// Data styles whose every condition applies the next style, 20 ways at each of 16 levels, and
// none shows a date: followed once for every way to reach the last, that is 20^16 times.
QList<ZipEntry> branchingStyles() {
    QString styles;
    for (int level = 0; level < 16; ++level) {
        styles += QStringLiteral("<number:number-style style:name=\"N%1\">").arg(level);
        for (int i = 0; i < 20; ++i)
            styles += QStringLiteral("<style:map style:condition=\"value()&gt;%1\" "
                                     "style:apply-style-name=\"N%2\"/>")
                          .arg(i)
                          .arg(level + 1);
        styles += QStringLiteral("</number:number-style>");
    }
    QList<ZipEntry> parts = odsParts(
        QStringLiteral("<table:table-row><table:table-cell table:style-name=\"sayi\" "
                       "office:value-type=\"float\" office:value=\"45425\"/></table:table-row>"));
    parts.append(
        {QStringLiteral("styles.xml"),
         QStringLiteral(
             "<office:document-styles "
             "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
             "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
             "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\"><office:styles>"
             "%1<number:number-style style:name=\"N16\"/><style:style style:name=\"sayi\" "
             "style:family=\"table-cell\" style:data-style-name=\"N0\"/></office:styles>"
             "</office:document-styles>")
             .arg(styles)});
    return parts;
}

// 200,000 sheets, each naming the last of 200,001 relationships.
QList<ZipEntry> manySheets() {
    const QString types =
        QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
    QList<ZipEntry> parts = xlsxParts(QStringLiteral("<row><c><v>1</v></c></row>"));
    for (ZipEntry& part : parts) {
        if (part.name == u"xl/workbook.xml")
            part = {part.name,
                    QStringLiteral("<workbook xmlns=\"http://schemas.openxmlformats.org/"
                                   "spreadsheetml/2006/main\" xmlns:r=\"%1\"><sheets>")
                        .arg(types),
                    QStringLiteral("<sheet name=\"S\" sheetId=\"1\" r:id=\"son\"/>"), 200000,
                    QStringLiteral("</sheets></workbook>")};
        else if (part.name == u"xl/_rels/workbook.xml.rels")
            part = {part.name,
                    QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/"
                                   "package/2006/relationships\">"),
                    QStringLiteral("<Relationship Id=\"g\" Type=\"%1/chartsheet\" "
                                   "Target=\"chartsheets/g.xml\"/>")
                        .arg(types),
                    200000,
                    QStringLiteral("<Relationship Id=\"son\" Type=\"%1/worksheet\" "
                                   "Target=\"worksheets/sheet1.xml\"/></Relationships>")
                        .arg(types)};
    }
    return parts;
}

// A text file of head, body repeated times, and tail, written piece by piece.
bool writeRepeated(const QString& path, const QByteArray& head, const QByteArray& body,
                   qint64 times, const QByteArray& tail) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(head) < 0)
        return false;
    const qint64 perPiece = std::max<qint64>(1, (1 << 20) / body.size());
    const QByteArray piece = body.repeated(qsizetype(std::min(perPiece, times)));
    for (qint64 left = times; left > 0; left -= perPiece)
        if (file.write(left >= perPiece ? piece : body.repeated(qsizetype(left))) < 0)
            return false;
    return file.write(tail) >= 0;
}

QList<ZipEntry> sharedStrings(const QString& body, qint64 times) {
    return repeatedAt(
        xlsxParts(QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"), Marker),
        Marker, body, times);
}

// The same in .xlsb: A1 the first of times empty shared strings.
QList<ZipEntry> emptyBinaryStrings(qint64 times) {
    using namespace xlsb;
    const QByteArray marker = Marker.toLatin1();
    const QByteArray a1 = record(0x00, u32(0)) + record(0x07, cell(0) + u32(0));
    return repeatedBytesAt(xlsbParts(a1, marker), marker, record(0x13, richText({})), times);
}

} // namespace

class TestReadingCost : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void boundedMemory_data();
    void boundedMemory();
    void memoryRunsOut();
    void textsCutToACell_data();
    void textsCutToACell();
    void stopRequestEndsRead_data();
    void stopRequestEndsRead();

private:
    QString write(const QList<ZipEntry>& parts, const QString& name) {
        return writeZip(parts, dir_.path(), name);
    }
    QString writeText(const QString& name, const QByteArray& head, const QByteArray& body,
                      qint64 times, const QByteArray& tail) {
        const QString path = QDir(dir_.path()).filePath(name);
        if (!writeRepeated(path, head, body, times, tail))
            QTest::qFail("cannot write the text file", __FILE__, __LINE__);
        return path;
    }
    QTemporaryDir dir_;
    QHash<QString, QString> files_;
};

void TestReadingCost::initTestCase() {
    // once 2 kB of text for each repeat
    files_["repeated text"] =
        write(odsParts(QStringLiteral("<table:table-row table:number-rows-repeated=\"200\">%1"
                                      "</table:table-row>")
                           .arg(stringCell(QStringLiteral("table:number-columns-repeated=\"10\""),
                                           QString(100000, u'a')))),
              "tekrar.ods");
    // once 130 MB for one cell
    files_["spaces multiplied"] =
        write(repeatedAt(odsParts(QStringLiteral("<table:table-row>%1</table:table-row>")
                                      .arg(stringCell({}, Marker))),
                         Marker, QStringLiteral("<text:s text:c=\"65536\"/>"), 1000),
              "bosluk.ods");
    files_["branching data styles"] = write(branchingStyles(), "kosul.ods");
    // once six times the text's size, in a file of 60 kB
    files_["one long shared string"] =
        write(repeatedAt(xlsxParts(QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
                                                  "</row>"),
                                   QStringLiteral("<si><t>") + Marker + "</t></si>"),
                         Marker, QStringLiteral("a"), 60 << 20),
              "uzun-metin.xlsx");
    files_["one long inline string"] = write(
        repeatedAt(xlsxParts(QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>") +
                             Marker + "</t></is></c></row>"),
                   Marker, QStringLiteral("a"), 60 << 20),
        "satir-ici.xlsx");
    files_["shared strings past the cells"] =
        write(sharedStrings(QStringLiteral("<si/>"), (qint64(32) << 20) + 1) << padding(1),
              "bos-metinler.xlsx");
    files_["200,000 sheets"] = write(manySheets(), "sayfalar.xlsx");
    // held whole while its tag is not closed
    files_["one long attribute"] =
        write(repeatedAt(xlsxParts(QStringLiteral("<row r=\"1\"><c r=\"A1\" x=\"") + Marker +
                                   "\"><v>1</v></c></row>"),
                         Marker, QStringLiteral("a"), 100 << 20)
                  << padding(1),
              "uzun-nitelik.xlsx");
    files_["slow .ods"] = write(slowOdsParts(), "yavas.ods");
    files_["slow .xlsx"] =
        write(sharedStrings(QStringLiteral("<si/>"), 20000000) << padding(1), "yavas.xlsx");
    // once 24 bytes for each empty text, and its copy
    files_["binary shared strings past the cells"] =
        write(emptyBinaryStrings((qint64(32) << 20) + 1) << padding(2), "bos-metinler.xlsb");
    files_["slow .xlsb"] = write(emptyBinaryStrings(30000000) << padding(1), "yavas.xlsb");
    // once 24 bytes of memory for each separator
    files_["separators alone"] = writeText("ayiricilar.csv", "x", ";", 24 << 20, "\n");
    // one field of 128 MB, read to its end before it is refused
    files_["slow .csv"] = writeText("yavas.csv", "a\n\"", "ğ", 64 << 20, "\"\n");
}

void TestReadingCost::boundedMemory_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("output"); // the first line of standard output, or of the error
    QTest::addColumn<qint64>("addressSpaceMb");
    const QString longText = QString(sheet::CellTextBuffer::MaxLength, u'a');
    QTest::newRow("repeated text") << files_["repeated text"] << 0
                                   << QStringLiteral("1\t1\ttext\t") + longText << AddressSpaceMb;
    QTest::newRow("spaces multiplied")
        << files_["spaces multiplied"] << 0
        << QStringLiteral("1\t1\ttext\t") + QString(sheet::CellTextBuffer::MaxLength, u' ')
        << AddressSpaceMb;
    QTest::newRow("branching data styles")
        << files_["branching data styles"] << 0 << QStringLiteral("1\t1\tnumber\t45425")
        << AddressSpaceMb;
    QTest::newRow("one long shared string")
        << files_["one long shared string"] << 0 << QStringLiteral("1\t1\ttext\t") + longText
        << AddressSpaceMb;
    QTest::newRow("one long inline string")
        << files_["one long inline string"] << 0 << QStringLiteral("1\t1\ttext\t") + longText
        << AddressSpaceMb;
    for (const auto& [name, part] :
         {std::pair{"shared strings past the cells", "xl/sharedStrings.xml"},
          std::pair{"binary shared strings past the cells", "xl/sharedStrings.bin"}})
        QTest::newRow(name) << files_[name] << 2
                            << QStringLiteral("Hata: '%1' okunamadı: içindeki paylaşılan metin "
                                              "tablosu ('%2') 32 milyondan fazla metin tutuyor; "
                                              "bu kadarı belleğe sığmaz")
                                   .arg(files_[name], part)
                            << SharedStringsMb;
    QTest::newRow("200,000 sheets")
        << files_["200,000 sheets"] << 0 << QStringLiteral("1\t1\tnumber\t1") << AddressSpaceMb;
    QTest::newRow("one long attribute")
        << files_["one long attribute"] << 2
        << QStringLiteral("Hata: '%1' bozuk: içindeki 'xl/worksheets/sheet1.xml' okunamıyor (bir "
                          "etiket ya da açıklama 32 MB'tan uzun, satır 1)")
               .arg(files_["one long attribute"])
        << AddressSpaceMb;
    QTest::newRow("separators alone")
        << files_["separators alone"] << 0 << QStringLiteral("1\t1\ttext\tx") << AddressSpaceMb;
}

void TestReadingCost::boundedMemory() {
    if (addressSanitizer())
        QSKIP("the address sanitizer needs more address space than any limit here");
    QFETCH(QString, file);
    QFETCH(int, status);
    QFETCH(QString, output);
    QFETCH(qint64, addressSpaceMb);
    const QString out = QDir(dir_.path()).filePath(QStringLiteral("cikti.txt"));
    // the watchdog: each of these once took minutes or for ever
    const ProgramResult result = runWithin(addressSpaceMb, dumpPath(), {file}, out, 60000);
    QCOMPARE(result.status, status);
    const QString first = status == 0 ? firstLineOf(out) : result.err.trimmed();
    QCOMPARE(first.left(100), output.left(100));
}

// A run that needs more memory than it may have ends as every refusal does, never aborts.
void TestReadingCost::memoryRunsOut() {
    if (addressSanitizer())
        QSKIP("the address sanitizer needs more address space than any limit here");
    // The last row first: a sheet whose rows come out of order is held whole, and a million
    // rows of 30 cells do not fit.
    const QString marker = QStringLiteral("@rows@");
    const QString cells = QString(QStringLiteral("<c><v>1</v></c>")).repeated(30);
    const QString book =
        write(repeatedAt(xlsxParts(QStringLiteral("<row r=\"1048576\">%1</row>"
                                                  "<row r=\"1\">%1</row>%2")
                                       .arg(cells, marker)),
                         marker, QStringLiteral("<row>%1</row>").arg(cells), 1048574),
              "cok-hucre.xlsx");
    const TestServer server = testServers().first();
    const QString database = createCompanyDatabase(server, QStringLiteral("bellek"));
    const ProgramResult result =
        runWithin(AddressSpaceMb, programPath(),
                  {"--server", server.server, "--database", database, "--kind", "stok", book},
                  QDir(dir_.path()).filePath(QStringLiteral("rapor.txt")));
    QCOMPARE(result.status, 2);
    QCOMPARE(result.err, QStringLiteral("Hata: '%1' okunamadı: bellek yetmiyor\n").arg(book));
}

void TestReadingCost::textsCutToACell_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("cells");
    for (const char* name :
         {"repeated text", "spaces multiplied", "one long shared string", "one long inline string"})
        QTest::newRow(name) << files_[name] << (QByteArray(name) == "repeated text" ? 2000 : 1);
}

void TestReadingCost::textsCutToACell() {
    QFETCH(QString, file);
    QFETCH(int, cells);
    int count = 0;
    Workbook::open(file).firstWorksheet().forEachCell([&](int, int, const CellValue& value) {
        ++count;
        QCOMPARE(value.text.size(), sheet::CellTextBuffer::MaxLength);
    });
    QCOMPARE(count, cells);
}

void TestReadingCost::stopRequestEndsRead_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow(".ods") << files_["slow .ods"];
    QTest::newRow(".xlsx") << files_["slow .xlsx"];
    QTest::newRow(".xlsb") << files_["slow .xlsb"];
    QTest::newRow(".csv") << files_["slow .csv"];
}

// The window's "&Kapat" and the signals set the run's stop request; the read ends at once.
void TestReadingCost::stopRequestEndsRead() {
    QFETCH(QString, file);
    std::atomic_bool stop{false};
    std::atomic<std::chrono::steady_clock::time_point> stopped{};
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stopped = std::chrono::steady_clock::now();
        stop = true;
    });
    try {
        Workbook::open(file, {}, Regional::system(), &stop);
        stopper.join();
        QFAIL("the read went on to its end");
    } catch (const WorkbookReadStopped& e) {
        stopper.join();
        const auto latency = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - stopped.load())
                                 .count();
        QCOMPARE(e.message(), QStringLiteral("'%1' okunurken durduruldu").arg(file));
        QVERIFY2(latency < 1000, qPrintable(QStringLiteral("%1 ms").arg(latency)));
    }
}

QTEST_GUILESS_MAIN(TestReadingCost)
#include "tst_readingcost.moc"
