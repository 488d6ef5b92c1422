// A sweep over a folder of real-world workbooks (found at ../shared/corpus/xls from the
// project's root; skipped where it is absent): every file gives its values or a clear error,
// encrypted ones open with the default password or say they are password protected, those
// whose password is known open with it, and a few known cells read right.
#include "CellValuePrinting.h"
#include "Error.h"
#include "XlsFixture.h"
#include "workbook/Workbook.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace garvina;

namespace {

QDir corpusDir() {
    return QDir(qEnvironmentVariable("GARVINA_SOURCE_DIR") +
                QStringLiteral("/../shared/corpus/xls"));
}

// MANIFEST.tsv: per file whether it has a FILEPASS record, and whether it is damaged on
// purpose (tagged malformed), whereupon its container may fail before FILEPASS is reached.
struct Manifest {
    QSet<QString> encrypted;
    QSet<QString> malformed;
};

Manifest readManifest(const QDir& dir) {
    Manifest manifest;
    QFile file(dir.filePath(QStringLiteral("MANIFEST.tsv")));
    if (!file.open(QIODevice::ReadOnly))
        return manifest;
    const QStringList header = QString::fromUtf8(file.readLine()).trimmed().split('\t');
    const qsizetype path = header.indexOf("repo_path");
    const qsizetype filepass = header.indexOf("filepass");
    const qsizetype tags = header.indexOf("tags");
    while (!file.atEnd()) {
        const QStringList fields = QString::fromUtf8(file.readLine()).chopped(1).split('\t');
        if (fields.size() != header.size())
            continue;
        const QString name = fields[path].section('/', -1);
        if (fields[filepass] == "Y")
            manifest.encrypted.insert(name);
        if (fields[tags].contains("malformed"))
            manifest.malformed.insert(name);
    }
    return manifest;
}

// The forms the reader's errors take, after the quoted file name.
const QRegularExpression ClearError(
    QStringLiteral("^(bozuk: .+|bir Excel çalışma kitabı değil.*|parola ile korunuyor|"
                   "içinde çalışma sayfası yok|okunamayan bir Excel biçiminde \\(.+\\))$"));

// Reads every cell the sheet has, both ways, and checks they agree.
int readAll(const Worksheet& sheet) {
    int cells = 0;
    bool agree = true;
    sheet.forEachCell([&](int row, int column, const CellValue& value) {
        ++cells;
        agree = agree && !value.isEmpty() && row <= sheet.lastRow() &&
                column <= sheet.lastColumn() && sheet.value(row, column) == value;
    });
    return agree ? cells : -1;
}

} // namespace

class TestCorpus : public QObject {
    Q_OBJECT

private slots:
    void sweep_data();
    void sweep();
    void knownCells_data();
    void knownCells();
    void protectedFiles_data();
    void protectedFiles();
    void cleanupTestCase();

private:
    int readable_ = 0;
    int refused_ = 0;
};

void TestCorpus::sweep_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("encrypted");
    QTest::addColumn<bool>("malformed");
    const QDir dir = corpusDir();
    const Manifest manifest = readManifest(dir);
    const QStringList files = dir.entryList({"*.xls"}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        QTest::newRow("no corpus") << QString() << false << false;
    for (const QString& name : files)
        QTest::newRow(qPrintable(name)) << dir.filePath(name) << manifest.encrypted.contains(name)
                                        << manifest.malformed.contains(name);
}

void TestCorpus::sweep() {
    QFETCH(QString, path);
    QFETCH(bool, encrypted);
    QFETCH(bool, malformed);
    if (path.isEmpty())
        QSKIP("no corpus at ../shared/corpus/xls");
    try {
        const Workbook book = Workbook::open(path);
        QVERIFY(!book.sheetNames().isEmpty());
        QVERIFY2(readAll(book.firstWorksheet()) >= 0, "forEachCell and value disagree");
        ++readable_;
    } catch (const WorkbookError& e) {
        const QString quoted = QLatin1Char('\'') + QDir::toNativeSeparators(path) + "' ";
        QVERIFY2(e.message().startsWith(quoted), qPrintable(e.message()));
        const QString reason = e.message().mid(quoted.size());
        QVERIFY2(ClearError.match(reason).hasMatch(), qPrintable(reason));
        if (encrypted && !malformed) {
            QCOMPARE(reason, QStringLiteral("parola ile korunuyor"));
            QVERIFY(dynamic_cast<const WorkbookPasswordError*>(&e));
        }
        ++refused_;
    }
}

void TestCorpus::knownCells_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<CellValue>("expected");
    const auto text = &CellValue::fromText;
    const CellValue y2000 = CellValue::fromDate(QDate(2000, 1, 1));
    QTest::newRow("1900 date system") << "1900DateWindowing.xls" << 1 << 1 << y2000;
    QTest::newRow("1904 date system") << "1904DateWindowing.xls" << 1 << 1 << y2000;
    QTest::newRow("stream named BOOK")
        << "BOOK_in_capitals.xls" << 1 << 1
        << text("301. Exposures by Counterparty and Agreement Detail");
    QTest::newRow("stream named WORKBOOK") << "WORKBOOK_in_capitals.xls" << 2 << 2
                                           << text("Inventarliste für GALIPLAN Aktien Global AMI*");
    QTest::newRow("BIFF5 in a Book stream")
        << "testEXCEL_95.xls" << 1 << 1
        << text("Sample Excel Worksheet - Numbers and their Squares");
    QTest::newRow("BIFF4 worksheet") << "testEXCEL_4.xls" << 5 << 10 << text("Percentage of");
    QTest::newRow("BIFF3 worksheet") << "testEXCEL_3.xls" << 2 << 3 << text("California");
}

void TestCorpus::knownCells() {
    QFETCH(QString, file);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(CellValue, expected);
    const QString path = corpusDir().filePath(file);
    if (!QFile::exists(path))
        QSKIP("no corpus at ../shared/corpus/xls");
    QCOMPARE(Workbook::open(path).firstWorksheet().value(row, column), expected);
}

// Encrypted workbooks that open: with the default password, without asking, or with the
// password known for them. Where msoffcrypto-tool decrypts them, its copy gives the same
// cells; the XOR obfuscation, which it does not know, is checked by known cells.
void TestCorpus::protectedFiles_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("compareDecrypted");
    QTest::addColumn<int>("row"); // a known cell, where not compared
    QTest::addColumn<int>("column");
    QTest::addColumn<CellValue>("expected");
    QTest::newRow("RC4, default password") << "50833.xls"
                                           << "" << true << 0 << 0 << CellValue();
    QTest::newRow("RC4, password") << "password.xls"
                                   << "password" << true << 0 << 0 << CellValue();
    QTest::newRow("XOR BIFF8, password") << "xor-encryption-abc.xls"
                                         << "abc" << false << 3 << 1 << CellValue::fromNumber(3);
    QTest::newRow("XOR BIFF5, default password")
        << "60284.xls"
        << "" << false << 3 << 2 << CellValue::fromText("PI PAD Attenuator (ver 3.2)");
}

void TestCorpus::protectedFiles() {
    QFETCH(QString, file);
    QFETCH(QString, password);
    QFETCH(bool, compareDecrypted);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(CellValue, expected);
    const QString path = corpusDir().filePath(file);
    if (!QFile::exists(path))
        QSKIP("no corpus at ../shared/corpus/xls");
    const Workbook book = Workbook::open(path, password);
    if (!compareDecrypted) {
        QCOMPARE(book.firstWorksheet().value(row, column), expected);
        return;
    }
    QTemporaryDir dir;
    const QString plain = test::decryptedCopy(path, password, dir.path());
    QVERIFY(!plain.isEmpty());
    QCOMPARE(cellList(book.firstWorksheet()), cellList(Workbook::open(plain).firstWorksheet()));
}

void TestCorpus::cleanupTestCase() {
    if (readable_ + refused_ > 0)
        qInfo("%d workbooks gave their values, %d a clear error", readable_, refused_);
}

QTEST_GUILESS_MAIN(TestCorpus)
#include "tst_corpus.moc"
