// An .xlsx protected by a password (an encrypted package in a compound document) says so
// without a password, says the password is wrong with a wrong one, and opens with the right
// one, or without one where Office's default password protects it; in agile and in standard
// encryption. The fixtures are encrypted by tests/fixtures/encrypt.py and checked there with
// msoffcrypto-tool.
#include "Error.h"
#include "SheetLines.h"
#include "XlsFixture.h"
#include "workbook/Workbook.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace garvina;
using namespace garvina::test;

// Checks the opening of password-protected workbooks against one plain workbook that initTestCase
// writes first. Each row of passwords_data names an encryption method, the password the file is
// encrypted with, the one given to Workbook::open and the error expected. passwords gets the
// matching file from encrypted and opens it. It then compares either the sheet's lines with those
// of the plain file, or the exception with the row's error text.
class TestEncryptedPackage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void passwords_data();
    void passwords();

private:
    QString encrypted(const QString& method, const QString& password);
    QTemporaryDir dir_;
    QString plain_;
};

void TestEncryptedPackage::initTestCase() {
    plain_ = writeWorkbook(Rows{{"Ağaç", 12.5, Cell::date(QDate(2024, 5, 13))}, {"gizli satır"}},
                           dir_.path(), QStringLiteral("acik.xlsx"));
    QVERIFY(!plain_.isEmpty());
}

// The file name is made of method and password, so rows that differ only in the password given
// share one file: the first three agile rows all open agileŞifre1.xlsx, and the script runs once
// for them.
QString TestEncryptedPackage::encrypted(const QString& method, const QString& password) {
    const QString path = QDir(dir_.path()).filePath(method + password + QStringLiteral(".xlsx"));
    if (QFile::exists(path))
        return path;
    QStringList args{QStringLiteral(GARVINA_SOURCE_DIR "/tests/fixtures/encrypt.py")};
    if (method == QLatin1String("standard"))
        args.append(QStringLiteral("--standard"));
    args << password << plain_ << path;
    QProcess p;
    p.start(QStringLiteral(GARVINA_PYTHON), args);
    // Two minutes instead of Qt's default of 30 seconds for the script to end.
    if (!p.waitForFinished(120'000) || p.exitCode() != 0)
        QTest::qFail(qPrintable(QString::fromUtf8(p.readAllStandardError())), __FILE__, __LINE__);
    return path;
}

void TestEncryptedPackage::passwords_data() {
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("encryptedWith");
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("error"); // empty: it opens
    for (const QString method : {"agile", "standard"}) {
        const QByteArray m = method.toUtf8();
        QTest::addRow("%s, no password", m.data()) << method << "Şifre1"
                                                   << ""
                                                   << "parola ile korunuyor";
        // The two passwords differ only in the case of their first letter, so a comparison that
        // ignored case would let this row open.
        QTest::addRow("%s, wrong password", m.data()) << method << "Şifre1"
                                                      << "şifre1"
                                                      << "açılamadı: parola yanlış";
        QTest::addRow("%s, right password", m.data()) << method << "Şifre1"
                                                      << "Şifre1"
                                                      << "";
        QTest::addRow("%s, default password", m.data()) << method << "VelvetSweatshop"
                                                        << ""
                                                        << "";
    }
}

void TestEncryptedPackage::passwords() {
    QFETCH(QString, method);
    QFETCH(QString, encryptedWith);
    QFETCH(QString, given);
    QFETCH(QString, error);
    const QString path = encrypted(method, encryptedWith);
    try {
        const Workbook book = Workbook::open(path, given);
        // Reached only when open did not throw, so a row that expects an error fails here.
        QVERIFY2(error.isEmpty(), "the workbook opened");
        QCOMPARE(sheetLines(book.firstWorksheet()),
                 sheetLines(Workbook::open(plain_).firstWorksheet()));
    } catch (const WorkbookPasswordError& e) {
        QCOMPARE(e.message(), QLatin1Char('\'') + QDir::toNativeSeparators(path) + "' " + error);
        // Tells a missing password from a wrong one: false for the empty password, true for
        // "şifre1".
        QCOMPARE(e.passwordGiven(), !given.isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestEncryptedPackage)
#include "tst_encryptedpackage.moc"
