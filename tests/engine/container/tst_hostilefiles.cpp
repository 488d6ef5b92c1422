// Files made to hurt a reader stay harmless: each is refused with its own Turkish error naming
// the file, or read within the grid, before memory or time grows without bound. Foreign files
// and damaged containers get their own clear errors too.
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

const QString DoctypeRefused =
    QStringLiteral("bozuk: içindeki '%1' bir belge türü bildirimi (DTD) taşıyor; güvenlik için "
                   "okunmuyor");

QString odsCell(const QString& attributes) {
    return QStringLiteral("<table:table-cell %1 office:value-type=\"float\" office:value=\"1\"/>")
        .arg(attributes);
}

QList<ZipEntry> withPart(QList<ZipEntry> parts, const QString& name, const ZipEntry& replacement) {
    for (ZipEntry& part : parts)
        if (part.name == name)
            part = replacement;
    return parts;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestHostileFiles : public QObject {
    Q_OBJECT

private slots:
    void refused_data();
    void refused();
    void readWithinTheGrid_data();
    void readWithinTheGrid();
    void encryptedCorpusWorkbook();

private:
    QString path(const QString& name) const { return QDir(dir_.path()).filePath(name); }
    QTemporaryDir dir_;
};

void TestHostileFiles::refused_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected"); // after the quoted path
    const QString sheet = QStringLiteral("xl/worksheets/sheet1.xml");
    const QString strings = QStringLiteral("xl/sharedStrings.xml");
    const QList<ZipEntry> book =
        xlsxParts("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>", "<si><t>x</t></si>");

    // 200 MB of spaces in a file of about 200 kB
    const QString bomb = writeZip(
        withPart(book, sheet,
                 {sheet, "<worksheet><sheetData>", " ", 200 << 20, "</sheetData></worksheet>"}),
        dir_.path(), "bomba.xlsx");
    QTest::newRow("zip bomb") << bomb
                              << QStringLiteral(
                                     "okunamadı: içindeki '%1' %2 MB'lık dosyadan 201 MB'a "
                                     "açılıyor; bir ZIP bombası olabilir")
                                     .arg(sheet)
                                     .arg((QFileInfo(bomb).size() + (1 << 20) - 1) >> 20);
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
    QTest::newRow("deep nesting")
        << writeZip(withPart(book, sheet,
                             {sheet, "<worksheet><sheetData>", "<a>", 100000, "</sheetData>"}),
                    dir_.path(), "derin.xlsx")
        << QStringLiteral("bozuk: içindeki '%1' öğeleri 256 kattan derin iç içe").arg(sheet);
    QTest::newRow("repeats filling memory")
        << writeZip(
               odsParts(QStringLiteral("<table:table-row table:number-rows-repeated=\"1048576\">%1"
                                       "</table:table-row>")
                            .arg(odsCell("table:number-columns-repeated=\"16384\""))),
               dir_.path(), "tekrar.ods")
        << QStringLiteral("okunamadı: ilk sayfasında 32 milyondan fazla dolu hücre var; bu kadarı "
                          "belleğe sığmaz");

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
    const QByteArray whole = readFile(writeZip(book, dir_.path(), "butun.xlsx"));
    QVERIFY(writeFile(path("kesik.xlsx"), whole.left(whole.size() / 2)));
    QTest::newRow("zip cut short")
        << path("kesik.xlsx")
        << QStringLiteral("bozuk: ZIP arşivinin içindekiler listesi okunamıyor");
    QByteArray garbled = readFile(writeZip(book, dir_.path(), "bozuk.xlsx"));
    const qsizetype at =
        garbled.indexOf("xl/worksheets/sheet1.xml") + 24; // its local header's name
    for (qsizetype i = at; i < at + 40; ++i)
        garbled[i] = char(0xFF);
    QVERIFY(writeFile(path("bozuk.xlsx"), garbled));
    QTest::newRow("entry garbled")
        << path("bozuk.xlsx")
        << QStringLiteral("bozuk: içindeki '%1' açılamıyor (sıkıştırılmış veri bozuk ya da eksik)")
               .arg(sheet);
    QVERIFY(writeFile(path("bos.xlsx"), {}));
    QTest::newRow("empty") << path("bos.xlsx") << QStringLiteral("boş bir dosya");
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
    QFile huge(path("buyuk.xlsx"));
    QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(3) << 30)); // sparse
    huge.close();
    QTest::newRow("3 GB") << path("buyuk.xlsx")
                          << QStringLiteral(
                                 "çok büyük (3,2 GB); bir çalışma kitabı en çok 2,1 GB olabilir");
}

void TestHostileFiles::refused() {
    QFETCH(QString, file);
    QFETCH(QString, expected);
    try {
        Workbook::open(file);
        QFAIL("the workbook was read");
    } catch (const WorkbookError& e) {
        QCOMPARE(e.message(), QLatin1Char('\'') + QDir::toNativeSeparators(file) + "' " + expected);
    }
}

void TestHostileFiles::readWithinTheGrid_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("cells");
    QTest::addColumn<int>("lastRow");
    QTest::addColumn<int>("lastColumn");
    const QString sheet = QStringLiteral("xl/worksheets/sheet1.xml");
    QTest::newRow("a million columns in .xlsx")
        << writeZip(
               withPart(xlsxParts({}), sheet,
                        {sheet, "<worksheet><sheetData><row>", "<c><v>1</v></c>", 1000000,
                         "</row><row><c r=\"XFD2\"><v>2</v></c><c r=\"ZZZZ2\"><v>3</v></c></row>"
                         "</sheetData></worksheet>"}),
               dir_.path(), "genis.xlsx")
        << 256 << 1 << 256;
    QTest::newRow("a million columns in .ods")
        << writeZip(odsParts("<table:table-row>" +
                             odsCell("table:number-columns-repeated=\"1000000\"") +
                             "</table:table-row>"),
                    dir_.path(), "genis.ods")
        << 256 << 1 << 256;
    QTest::newRow("absurd repeat counts")
        << writeZip(odsParts("<table:table-row table:number-rows-repeated=\"99999999999999999999\">"
                             "<table:table-cell table:number-columns-repeated=\"99999999999\"/>"
                             "</table:table-row><table:table-row>" +
                             odsCell({}) + "</table:table-row>"),
                    dir_.path(), "sacma.ods")
        << 0 << 0 << 0;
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
    sheet.forEachCell([&](int, int, const CellValue&) { ++count; });
    QCOMPARE(count, cells);
    QCOMPARE(sheet.lastRow(), lastRow);
    QCOMPARE(sheet.lastColumn(), lastColumn);
}

void TestHostileFiles::encryptedCorpusWorkbook() {
    const QString file =
        QStringLiteral(GARVINA_SOURCE_DIR "/../shared/corpus/xlsx/protected_passtika.xlsx");
    if (!QFile::exists(file))
        QSKIP("no corpus at ../shared/corpus/xlsx");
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
    QCOMPARE(Workbook::open(file, QStringLiteral("tika")).firstWorksheet().value(1, 1),
             CellValue::fromText(QStringLiteral("This is an Encrypted Excel spreadsheet.")));
}

QTEST_GUILESS_MAIN(TestHostileFiles)
#include "tst_hostilefiles.moc"
