// xls-dump prints a fixture's cells exactly, and for an unreadable workbook its error and 2.
#include "CellValue.h"
#include "XlsFixture.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace garvina;
using namespace garvina::test;

namespace {

// What one run of the tool left behind. An exitCode of -1 marks a run that gave no usable exit
// code, and err then holds QProcess's own error text instead of what the tool printed.
struct Run {
    int exitCode;
    QString out;
    QString err;
};

// Runs the tool to its end and collects both output streams, decoded as UTF-8 since the cells and
// messages hold Turkish letters. The folder comes from the environment at run time, so
// GARVINA_BINARY_DIR must be set for the test to find the binary.
Run xlsDump(const QStringList& arguments) {
    QProcess process;
    process.start(qEnvironmentVariable("GARVINA_BINARY_DIR") + QStringLiteral("/bin/xls-dump"),
                  arguments);
    // False both when the tool cannot be started and when it is still running after 60 seconds.
    if (!process.waitForFinished(60'000))
        return {-1, {}, process.errorString()};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

class TestXlsDump : public QObject {
    Q_OBJECT

private slots:
    void printsCells();
    void unreadableWorkbook();
    void workbookBehindAClosedFolder();

private:
    QTemporaryDir dir_;
};

void TestXlsDump::printsCells() {
    // Tab, carriage return, line feed and backslash would break or blur a tab-separated line if
    // printed raw. The numbers check that 0.1 keeps its short form and that 1e300 is not written
    // out in full.
    const Rows rows{
        {"a\tb", "c\r\nd", "e\\f", 12, 0.1, -0.5, 1e300},
        {Cell::date(QDate(2024, 5, 13)), Cell::dateTime({QDate(2024, 5, 13), QTime(10, 30, 5)}),
         Cell::boolean(true), Cell::boolean(false), Cell::error(CellValue::ErrorNA), Cell::blank(),
         "Şişli"},
    };
    const QString path = writeWorkbook(rows, dir_.path());
    QVERIFY(!path.isEmpty());
    const Run run = xlsDump({path});
    // Compared before the exit code, so that a failing run shows its error text first.
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    // Rows and columns count from 1. Control characters come out as escapes: the real tab in the
    // first cell is expected as a backslash and a "t". The blank sixth cell of row 2 prints no
    // line, so the columns go from 5 to 7.
    QCOMPARE(run.out, QStringLiteral("1\t1\ttext\ta\\tb\n"
                                     "1\t2\ttext\tc\\r\\nd\n"
                                     "1\t3\ttext\te\\\\f\n"
                                     "1\t4\tnumber\t12\n"
                                     "1\t5\tnumber\t0.1\n"
                                     "1\t6\tnumber\t-0.5\n"
                                     "1\t7\tnumber\t1e+300\n"
                                     "2\t1\tdate\t2024-05-13\n"
                                     "2\t2\tdatetime\t2024-05-13 10:30:05\n"
                                     "2\t3\tbool\tTRUE\n"
                                     "2\t4\tbool\tFALSE\n"
                                     "2\t5\terror\t#N/A\n"
                                     "2\t7\ttext\tŞişli\n"));
}

void TestXlsDump::unreadableWorkbook() {
    // A name in the temporary folder that no test creates.
    const QString missing = dir_.filePath(QStringLiteral("yok.xls"));
    const Run run = xlsDump({missing});
    QCOMPARE(run.exitCode, 2);
    // An error leaves standard output empty, so a reader of the output gets no partial cells.
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err, "Hata: '" + missing + "' bulunamadı\n");
}

// A workbook in a folder the user may not enter is not "not found": it says what is wrong.
void TestXlsDump::workbookBehindAClosedFolder() {
    const QString tool =
        qEnvironmentVariable("GARVINA_BINARY_DIR") + QStringLiteral("/bin/xls-dump");
    // Root is needed to switch to another user with runuser. Running "test -x" as that user shows
    // whether it can reach and execute the tool at all; if runuser itself is missing, execute
    // gives a nonzero result and the test is skipped too.
    if (::geteuid() != 0 ||
        QProcess::execute("runuser", {"-u", "nobody", "--", "test", "-x", tool}) != 0)
        QSKIP("needs root, and the tool where another user can run it");
    // A folder of its own, so that closing it does not touch dir_, which the other tests use.
    QTemporaryDir closed;
    const QString book = writeWorkbook(Rows{{"A"}}, closed.path());
    // The folder belongs to root, so owner-only permissions leave "nobody" without the right to
    // enter it, although the workbook inside exists.
    QFile::setPermissions(closed.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcess process;
    process.start("runuser", {"-u", "nobody", "--", tool, book});
    QVERIFY(process.waitForFinished(60'000));
    QCOMPARE(process.exitCode(), 2);
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
             "Hata: '" + book + "' açılamadı: bulunduğu klasöre girme izni yok\n");
}

QTEST_GUILESS_MAIN(TestXlsDump)
#include "tst_xlsdump.moc"
