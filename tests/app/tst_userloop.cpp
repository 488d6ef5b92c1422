// A user's round on the command line, end to end: a template per kind, an import whose failed
// rows go into a workbook, the rows corrected there with openpyxl as a user would, and the
// corrected file imported as it stands.
#include "CellValue.h"
#include "ImportKinds.h"
#include "OpenpyxlBook.h"
#include "ProgramRun.h"
#include "TestDatabases.h"
#include "XlsFixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace garvina;
using namespace garvina::test;

namespace {

// The order matters: later checks address these as columns 1 to 6, and the columns added to a
// failures workbook follow from 7.
const Rows labourHeader = {
    {"İşçilik Kod", "Marka Kod", "Model Kod", "Açıklama", "Birim Fiyat", "Süre"}};

// Printed even when no row failed, so it is part of the expected output of successful runs too.
const QString labourListHeader =
    QStringLiteral("Aktarılamayan Kayıtların MARKA KOD,İŞÇİLİK KOD ları :");

// The workbook comes last, and callers append further options such as --failures after it.
QStringList importArguments(const TestServer& server, const QString& database, const QString& kind,
                            const QString& book) {
    return {"--server", server.server, "--user", server.user, "--database",
            database,   "--kind",      kind,     book};
}

// Without a server the password is an empty string, which is enough for templates and usage
// errors, as these need no database.
ProgramResult run(const QStringList& arguments, const TestServer* server = nullptr) {
    return runProgram(arguments, programEnvironment(server ? server->password : QString()));
}

} // namespace

// Each test works in its own temporary directory, and those that import create a company database
// first, so no test relies on rows left by another. Tests with a _data partner run once per row,
// either over argument variants or over the test servers.
class TestUserLoop : public QObject {
    Q_OBJECT

private slots:
    // --template KIND FILE (--sablon in Turkish) writes the kind's header row, ".xlsx" added
    // where the name lacks it; nothing on either output.
    void templateWritten_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("written");
        QTest::newRow("by name") << "--template"
                                 << "cari"
                                 << "cari.xlsx"
                                 << "cari.xlsx";
        QTest::newRow("by number, no extension") << "--template"
                                                 << "3"
                                                 << "arac"
                                                 << "arac.xlsx";
        // The extension is recognised in upper case: the name stays FIYAT.XLSX and does not become
        // FIYAT.XLSX.xlsx.
        QTest::newRow("Turkish option, upper case") << "--sablon"
                                                    << "fiyat"
                                                    << "FIYAT.XLSX"
                                                    << "FIYAT.XLSX";
    }
    void templateWritten() {
        QFETCH(QString, option);
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QString, written);
        QTemporaryDir dir;
        const ProgramResult r = run({option, kind, dir.filePath(name)});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QString());
        QCOMPARE(r.err, QString());
        // Comparing the full listing shows both that the name is right and that no second or
        // temporary file was left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{written});
        const auto book = readWithOpenpyxl(dir.filePath(written));
        QVERIFY(book);
        // The kind is looked up from the same text the program was given, so "3" has to resolve
        // just as a name does. The result is dereferenced unchecked, so every data row must name a
        // known kind.
        const ImportKind& chosen = *importKindNamed(kind);
        // Columns count from 1 here, as in openpyxl, and row 1 is the header row.
        for (const Column& column : chosen.columns)
            QCOMPARE(book->front().cell(1, column.column).value.toString(), column.header);
    }

    void templateUsageErrors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no kind") << QStringList{"--template"};
        QTest::newRow("unknown kind") << QStringList{"--template", "musteri", "a.xlsx"};
        QTest::newRow("no file") << QStringList{"--sablon", "cari"};
    }
    void templateUsageErrors() {
        QFETCH(QStringList, arguments);
        const ProgramResult r = run(arguments);
        // Wrong arguments end with 64, whereas a file that cannot be created ends with 2, as the
        // next test expects.
        QCOMPARE(r.status, 64);
        QVERIFY2(r.err.startsWith("Hata: "), qPrintable(r.err));
    }

    void templateIntoAMissingFolder() {
        QTemporaryDir dir;
        const ProgramResult r = run({"--template", "stok", dir.filePath("yok/stok.xlsx")});
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.startsWith(QStringLiteral("Hata: Cannot create file \"%1\". ")
                                      .arg(dir.filePath("yok/stok.xlsx"))),
                 qPrintable(r.err));
        // The missing folder must not be created on the way to the error either.
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    // A template imports as nothing: count 0, exit 0, the tally alone on standard error.
    void templateImportsAsNothing_data() { addServerRows("sablon"); }
    void templateImportsAsNothing() {
        QFETCH(TestServer, server);
        const QString database = createCompanyDatabase(server, "sablon");
        QTemporaryDir dir;
        const QString path = dir.filePath("iscilik.xlsx");
        // The input is the program's own template, so this fails if the written headers and the
        // expected layout ever drift apart.
        QCOMPARE(run({"--template", "iscilik", path}).status, 0);
        const ProgramResult r = run(importArguments(server, database, "iscilik", path), &server);
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, labourListHeader + "\nBaşarıyla Aktarılan Kayıt Sayısı : 0\n");
        QCOMPARE(r.err, QStringLiteral("Okunan: 0 satır; aktarılan: 0; aktarılamayan: 0\n"));
    }

    // Row 1 of another kind is told on standard error, and the script goes on.
    void wrongLayoutWarnsAndGoesOn_data() {
        QTest::addColumn<TestServer>("server");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("warning"); // empty: none
        // Each server gets the same labour book twice, once imported as customers and once as
        // labour, so that the warning is shown to depend on the chosen kind.
        for (const TestServer& server : testServers()) {
            newServerRow(server, "labour as customers")
                << "cari"
                << "Uyarı: Başlıklar İşçilik Tanımları düzenine benziyor; Cari Tanımları olarak "
                   "aktarılıyor.";
            newServerRow(server, "labour as labour") << "iscilik" << QString();
        }
    }
    void wrongLayoutWarnsAndGoesOn() {
        QFETCH(TestServer, server);
        QFETCH(QString, kind);
        QFETCH(QString, warning);
        const QString database = createCompanyDatabase(server, "duzen");
        QTemporaryDir dir;
        // Only the first three columns are filled. That is enough for both kinds to take the two
        // rows, so the runs differ only in what they say on standard error.
        const QString book = writeWorkbook(
            labourHeader + Rows{{"F1", "GRV", "M1"}, {"F2", "GRV", "M1"}}, dir.path());
        const ProgramResult r = run(importArguments(server, database, kind, book), &server);
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.endsWith("Başarıyla Aktarılan Kayıt Sayısı : 2\n"));
        const QStringList said = r.err.split(u'\n', Qt::SkipEmptyParts);
        // The tally is always the last line. A warning adds one line before it, hence two lines
        // with a warning and one without.
        QCOMPARE(said.size(), warning.isEmpty() ? 1 : 2);
        if (!warning.isEmpty())
            QCOMPARE(said.front(), warning);
        QCOMPARE(said.back(), QStringLiteral("Okunan: 2 satır; aktarılan: 2; aktarılamayan: 0"));
    }

    // Import, the failures workbook, two rows corrected in it, the corrected file imported as
    // it stands: every row is in the database once, as the user meant it.
    void theLoop_data() { addServerRows("tur"); }
    void theLoop() {
        QFETCH(TestServer, server);
        const QString database = createCompanyDatabase(server, "tur");
        QTemporaryDir dir;
        // The header is sheet row 1, so these are rows 2 to 6. Row 3 repeats the key of row 2 and
        // row 5 has an error value as its model: these two fail and the other three go in. The
        // price "12,5" and the code "00042" are text on purpose, to show that a decimal comma and
        // leading zeros survive the whole round.
        const QString book = writeWorkbook(
            labourHeader +
                Rows{
                    {"F1", "GRV", "M1", "bir", 10, 1},
                    {"F1", "GRV", "M1", "bir tekrar", "12,5", 2},
                    {"F2", "GRV", "M1", "iki", 20, 2},
                    {"00042", "GRV", Cell::error(CellValue::ErrorNA), "modeli yok", 30, 3},
                    {"F3", "GRV", "M1", "üç", 40, 4},
                },
            dir.path());
        const QString failures = dir.filePath("hatalar.xlsx");
        const ProgramResult first = run(importArguments(server, database, "iscilik", book) +
                                            QStringList{"--failures", failures},
                                        &server);
        QCOMPARE(first.status, 1);
        // Failures are numbered in the order they occur, not by sheet row: the repeated F1 from
        // row 3 is number 1 and 00042 from row 5 is number 2.
        QCOMPARE(first.out, labourListHeader + "\n1-->GRV--F1\n2-->GRV--00042\n"
                                               "Başarıyla Aktarılan Kayıt Sayısı : 3\n");
        QVERIFY2(first.err.endsWith("Okunan: 5 satır; aktarılan: 3; aktarılamayan: 2\n"),
                 qPrintable(first.err));

        const auto written = readWithOpenpyxl(failures);
        QVERIFY(written);
        const BookSheet& sheet = written->front();
        // The header and the two failed rows; rows that were imported are not copied.
        QCOMPARE(sheet.lastRow(), 3);
        // Column 7, the first after the labour columns, holds the row number in the original
        // sheet: 3 for the repeated F1 and 5 for 00042.
        QCOMPARE(sheet.cell(2, 7).value.toInt(), 3);
        QCOMPARE(sheet.cell(3, 7).value.toInt(), 5);
        // Cells come back as the user typed them. If "12,5" had been converted or "00042" turned
        // into the number 42, the second import would start from different data.
        QCOMPARE(sheet.cell(2, 4).value.toString(), QStringLiteral("bir tekrar"));
        QCOMPARE(sheet.cell(2, 5).value.toString(), QStringLiteral("12,5"));
        QCOMPARE(sheet.cell(3, 1).value.toString(), QStringLiteral("00042"));
        QCOMPARE(sheet.cell(3, 3).type, QStringLiteral("f")); // the error, as a formula
        // Column 8 must say something for each failed row; the wording is left open, as it is not
        // what this test is about.
        QVERIFY(!sheet.cell(2, 8).value.toString().isEmpty());
        QVERIFY(!sheet.cell(3, 8).value.toString().isEmpty());
        // Column 9 carries warnings apart from the failure text. For 00042 the warning begins with
        // the name of the column that holds the error value.
        QCOMPARE(sheet.cell(1, 9).value.toString(), QStringLiteral("Uyarı"));
        QVERIFY2(sheet.cell(3, 9).value.toString().startsWith(QStringLiteral("Model Kod ")),
                 qPrintable(sheet.cell(3, 9).value.toString()));

        // The user gives the repeated row a code of its own and the other row its model.
        QVERIFY(editWithOpenpyxl(failures, {{2, 1, "F1B"}, {3, 3, "M2"}}));
        // The file still has the added columns 7 to 9. They must not disturb the import: both rows
        // go in, and standard error below has the tally alone, without a layout warning.
        const ProgramResult again =
            run(importArguments(server, database, "iscilik", failures), &server);
        QCOMPARE(again.status, 0);
        QCOMPARE(again.out, labourListHeader + "\nBaşarıyla Aktarılan Kayıt Sayısı : 2\n");
        QCOMPARE(again.err, QStringLiteral("Okunan: 2 satır; aktarılan: 2; aktarılamayan: 0\n"));

        auto db = openDatabase(server, database);
        // The five source rows are all present, three from the first run and two from the second.
        // The text price "12,5" is stored as 12.5, and 00042 keeps its zeros and sorts first.
        QCOMPARE(selectRows(*db, "SELECT FRT_KODU, MODEL_KODU, FRT_ADI, BIRIM_FIYAT_TL, FRT_ZAMAN "
                                 "FROM FRT ORDER BY FRT_KODU"),
                 (QList<QVariantList>{{"00042", "M2", "modeli yok", 30.0, 3.0},
                                      {"F1", "M1", "bir", 10.0, 1.0},
                                      {"F1B", "M1", "bir tekrar", 12.5, 2.0},
                                      {"F2", "M1", "iki", 20.0, 2.0},
                                      {"F3", "M1", "üç", 40.0, 4.0}}));
    }

    // A failures workbook where the run could not write its rows: its folder is checked before
    // the run, as the text list's is.
    void failuresWorkbookInAMissingFolder() {
        // One server is enough, since the run is expected to stop before it writes a row.
        const TestServer server = testServers().front();
        const QString database = createCompanyDatabase(server, "klasor");
        QTemporaryDir dir;
        const QString book = writeWorkbook(labourHeader + Rows{{"F1", "GRV", "M1"}}, dir.path());
        const ProgramResult r = run(importArguments(server, database, "iscilik", book) +
                                        QStringList{"--failures", dir.filePath("yok/hatalar.xlsx")},
                                    &server);
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.startsWith("Hata: ") && r.err.contains("hatalar.xlsx'"), qPrintable(r.err));
        auto db = openDatabase(server, database);
        // The one row in the book is importable, so a count of 0 shows that the folder was checked
        // before the import and not when the failures were to be written.
        QCOMPARE(selectValue(*db, "SELECT COUNT(*) FROM FRT").toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TestUserLoop)
#include "tst_userloop.moc"
