// Encrypted workbooks from the own writer, in every encryption the reader knows. With the
// default password the spreadsheet program gives a book whose structure is protected, they
// open without asking; with a password of their own they ask for it, refuse a wrong one and
// open with the right one. msoffcrypto-tool, an independent reader, decrypts the RC4 ones to
// the same cells.
#include "CellValuePrinting.h"
#include "Error.h"
#include "XlsFixture.h"
#include "workbook/Workbook.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace garvina;
using namespace garvina::test;

namespace {

struct Kind {
    const char* name;
    Encryption encryption;
    int biff;
    int keyBits;
};

const Kind Kinds[] = {
    {"RC4", Encryption::Rc4, 8, 128},
    {"CryptoAPI 128-bit", Encryption::CryptoApi, 8, 128},
    {"CryptoAPI 40-bit", Encryption::CryptoApi, 8, 40},
    {"XOR BIFF8", Encryption::Xor, 8, 0},
    {"XOR BIFF5", Encryption::Xor, 5, 0},
};

const QString OwnPassword = QStringLiteral("Gizli-123");

// Enough cells that the sheets run over many 1024-byte blocks of the key stream, a text that
// the shared strings continue over CONTINUE records, and a second sheet after the first.
Book contents(int biff) {
    Rows rows{{"Ağaç", 12.5, Cell::date(QDate(2024, 5, 13)), Cell::formulaText("şube"),
               Cell::boolean(true), Cell::error(CellValue::ErrorNA)},
              {QString(9000, QChar(u'ç'))}};
    for (int i = 0; i < 300; ++i)
        rows.append({QStringLiteral("Kod %1").arg(i), i * 0.25});
    Book book{{Sheet{"Sayfa1", rows}, Sheet{"İkinci", {{"ikinci"}}}}};
    book.biff = biff;
    return book;
}

} // namespace

class TestProtected : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void opens_data();
    void opens();
    void refused_data();
    void refused();
    void sameAsIndependentReader_data();
    void sameAsIndependentReader();

private:
    // Written once for all the tests that use it.
    QString protectedBook(const Kind& kind, const QString& password);

    QTemporaryDir dir_;
    QHash<QString, QString> written_;
    QHash<int, QStringList> plainCells_; // by BIFF version
};

QString TestProtected::protectedBook(const Kind& kind, const QString& password) {
    const QString name = QStringLiteral("%1%2.xls")
                             .arg(QString::fromLatin1(kind.name).replace(' ', '_'))
                             .arg(password.isEmpty() ? "" : "-own");
    if (!written_.contains(name)) {
        Book book = contents(kind.biff);
        book.encryption = kind.encryption;
        book.password = password;
        book.keyBits = kind.keyBits;
        written_.insert(name, writeWorkbook(book, dir_.path(), name));
    }
    return written_.value(name);
}

void TestProtected::initTestCase() {
    QVERIFY(dir_.isValid());
    for (int biff : {8, 5}) {
        Book plain = contents(biff);
        // the own writer, as for the encrypted ones: a formula keeps xlwt out
        const QString path =
            writeWorkbook(plain, dir_.path(), QStringLiteral("plain%1.xls").arg(biff));
        QVERIFY(!path.isEmpty());
        plainCells_.insert(biff, cellList(Workbook::open(path).firstWorksheet()));
    }
}

void TestProtected::opens_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("password"); // given to the reader
    QTest::addColumn<int>("biff");
    for (const Kind& kind : Kinds) {
        QTest::addRow("%s, default password", kind.name)
            << protectedBook(kind, {}) << QString() << kind.biff;
        const QString own = protectedBook(kind, OwnPassword);
        QTest::addRow("%s, own password", kind.name) << own << OwnPassword << kind.biff;
    }
}

void TestProtected::opens() {
    QFETCH(QString, path);
    QFETCH(QString, password);
    QFETCH(int, biff);
    QVERIFY(!path.isEmpty());
    const Workbook book = Workbook::open(path, password);
    QCOMPARE(book.sheetNames(), QStringList({"Sayfa1", "İkinci"}));
    const Worksheet& sheet = book.firstWorksheet();
    QCOMPARE(sheet.value(1, 1), CellValue::fromText("Ağaç"));
    QCOMPARE(sheet.value(1, 4), CellValue::fromText("şube"));
    QCOMPARE(sheet.value(302, 2), CellValue::fromNumber(299 * 0.25));
    QCOMPARE(cellList(sheet), plainCells_.value(biff));
}

void TestProtected::refused_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("expected"); // after the quoted path
    for (const Kind& kind : Kinds) {
        const QString path = protectedBook(kind, OwnPassword);
        QTest::addRow("%s, none given", kind.name) << path << QString() << "parola ile korunuyor";
        QTest::addRow("%s, wrong", kind.name)
            << path << QStringLiteral("gizli-123") << "için verilen parola yanlış";
    }
}

void TestProtected::refused() {
    QFETCH(QString, path);
    QFETCH(QString, password);
    QFETCH(QString, expected);
    QVERIFY(!path.isEmpty());
    try {
        Workbook::open(path, password);
        QFAIL("the workbook was read");
    } catch (const WorkbookPasswordError& e) {
        QCOMPARE(e.message(), QLatin1Char('\'') + QDir::toNativeSeparators(path) + "' " + expected);
        QCOMPARE(e.passwordGiven(), !password.isEmpty());
    }
}

void TestProtected::sameAsIndependentReader_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("password");
    for (const Kind& kind : Kinds) {
        if (kind.encryption == Encryption::Xor)
            continue; // msoffcrypto-tool does not know the XOR obfuscation of .xls
        QTest::addRow("%s, default password", kind.name) << protectedBook(kind, {}) << QString();
        QTest::addRow("%s, own password", kind.name)
            << protectedBook(kind, OwnPassword) << OwnPassword;
    }
}

void TestProtected::sameAsIndependentReader() {
    QFETCH(QString, path);
    QFETCH(QString, password);
    QVERIFY(!path.isEmpty());
    QTemporaryDir plainDir;
    const QString plain = decryptedCopy(path, password, plainDir.path());
    QVERIFY(!plain.isEmpty());
    QCOMPARE(cellList(Workbook::open(path, password).firstWorksheet()),
             cellList(Workbook::open(plain).firstWorksheet()));
}

QTEST_GUILESS_MAIN(TestProtected)
#include "tst_protected.moc"
