// A sheet read row by row gives the cells the sheet read whole gives, whether it is held
// whole first or handed over as it is read, in every format (text files typed alike); rows out of
// order are put in order while the sheet is still held, and refused once rows have gone to the run.
#include "PackageFixture.h"
#include "SheetLines.h"
#include "XlsFixture.h"

#include "CellValue.h"
#include "Error.h"
#include "Regional.h"
#include "sheet/SheetRow.h"
#include "workbook/SheetStream.h"
#include "workbook/Workbook.h"

#include <QTemporaryDir>
#include <QTest>

using namespace garvina;
using namespace garvina::test;

namespace {

constexpr qint64 HandOverAtOnce = 0;
constexpr qint64 HoldWhole = qint64(1) << 30;

// Several batches of rows of every kind of cell, with rows and cells left out.
Rows mixedRows() {
    Rows rows{{"Kod", "Ad", "Tutar", "Tarih", "Zaman", "Evet", "Hata", "Formül"}};
    for (int i = 1; i <= 700; ++i) {
        if (i % 97 == 0) {
            rows.append(QList<Cell>());
            continue;
        }
        QList<Cell> row{Cell::text(QStringLiteral("K%1-ĞÜŞİÖÇ").arg(i)),
                        i % 5 == 0 ? Cell() : Cell::text(QStringLiteral("  ad %1 \t").arg(i)),
                        Cell::number(i * 1.25 - 300),
                        Cell::date(QDate(2024, 5, 13).addDays(i)),
                        Cell::dateTime(QDateTime(QDate(1999, 12, 31), QTime(23, 59, i % 60))),
                        Cell::boolean(i % 2 == 0),
                        Cell::error(i % 3 == 0 ? CellValue::ErrorNA : CellValue::ErrorDiv0),
                        Cell::formulaNumber(i * 0.5)};
        if (i % 7 == 0)
            std::fill(row.begin() + 3, row.end(), Cell());
        rows.append(row);
    }
    return rows;
}

// The cells of rows 1 to lastRow, as cellLine gives them, each row asked in turn.
QStringList streamedLines(SheetStream& sheet, int lastRow) {
    QStringList lines;
    for (int row = 1; row <= lastRow; ++row)
        sheet.row(row)->forEachCell([&](int column, const CellValue& value) {
            lines.append(cellLine(row, column, value));
        });
    return lines;
}

} // namespace

class TestSheetStream : public QObject {
    Q_OBJECT

private slots:
    void asReadWhole_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("dates1904");
        QTest::addColumn<qint64>("readAhead");
        for (const char* name : {"book.xlsx", "book.ods", "book.xls", "book.xlsb", "book.csv"}) {
            QTest::addRow("%s held whole", name) << QString(name) << false << HoldWhole;
            QTest::addRow("%s handed over", name) << QString(name) << false << HandOverAtOnce;
        }
        QTest::addRow("1904 dates, .xlsx") << "book.xlsx" << true << HandOverAtOnce;
        QTest::addRow("1904 dates, .xls") << "book.xls" << true << HandOverAtOnce;
    }
    void asReadWhole() {
        QFETCH(QString, fileName);
        QFETCH(bool, dates1904);
        QFETCH(qint64, readAhead);
        QTemporaryDir dir;
        Book book{{{QStringLiteral("Sayfa1"), mixedRows()}}};
        book.dates1904 = dates1904;
        const QString path = writeWorkbook(book, dir.path(), fileName);
        QVERIFY(!path.isEmpty());
        const Worksheet whole = Workbook::open(path).firstWorksheet();

        SheetStream sheet(path, {}, Regional::system(), readAhead, nullptr);
        sheet.start();
        // a reader that holds its sheet gives it whole, whatever the read-ahead
        QCOMPARE(sheet.complete(), readAhead == HoldWhole || fileName.endsWith(".xls"));
        QCOMPARE(streamedLines(sheet, whole.lastRow() + 2), sheetLines(whole));
        if (sheet.complete()) {
            // asked again from the start, and the cell store made while they were taken
            QCOMPARE(streamedLines(sheet, whole.lastRow() + 2), sheetLines(whole));
            QCOMPARE(sheetLines(sheet.sheet()), sheetLines(whole));
        }
        QVERIFY(sheet.finish());
    }

    // Row 3 before row 2, and a cell of row 1 given again after both.
    void rowsOutOfOrder_data() {
        QTest::addColumn<qint64>("readAhead");
        QTest::addRow("held whole: put in order") << HoldWhole;
        QTest::addRow("handed over: refused") << HandOverAtOnce;
    }
    void rowsOutOfOrder() {
        QFETCH(qint64, readAhead);
        QTemporaryDir dir;
        const QString path =
            writeZip(xlsxParts(QStringLiteral(
                         "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Kod</t></is></c></row>"
                         "<row r=\"3\"><c r=\"A3\"><v>3</v></c></row>"
                         "<row r=\"2\"><c r=\"A2\"><v>2</v></c></row>"
                         "<row r=\"1\"><c r=\"B1\"><v>1</v></c></row>")),
                     dir.path(), QStringLiteral("book.xlsx"));
        QVERIFY(!path.isEmpty());
        SheetStream sheet(path, {}, Regional::system(), readAhead, nullptr);
        sheet.start();
        if (readAhead == HoldWhole) {
            QVERIFY(sheet.complete());
            QCOMPARE(streamedLines(sheet, 4), sheetLines(Workbook::open(path).firstWorksheet()));
            return;
        }
        QVERIFY(!sheet.complete());
        try {
            streamedLines(sheet, 4);
            sheet.finish();
            QFAIL("rows out of order were taken");
        } catch (const WorkbookError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("2. satır 3. satırdan sonra geliyor")),
                     qPrintable(e.message()));
        }
    }

    // The stream gives its failure as the front door words it, naming the file.
    void failuresAsWorkbookGivesThem() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("yok.xlsx"));
        QString expected;
        try {
            Workbook::open(path);
        } catch (const WorkbookError& e) {
            expected = e.message();
        }
        QVERIFY(!expected.isEmpty());
        try {
            SheetStream sheet(path, {}, Regional::system(), HandOverAtOnce, nullptr);
            QFAIL("a missing file was opened");
        } catch (const WorkbookError& e) {
            QCOMPARE(e.message(), expected);
        }
        QFile page(dir.filePath(QStringLiteral("sayfa.xlsx")));
        QVERIFY(page.open(QIODevice::WriteOnly) && page.write("<html><body>1</body></html>") > 0);
        page.close();
        try {
            Workbook::open(page.fileName());
        } catch (const WorkbookError& e) {
            expected = e.message();
        }
        SheetStream sheet(page.fileName(), {}, Regional::system(), HandOverAtOnce, nullptr);
        try {
            sheet.start();
            QFAIL("a web page was read as a workbook");
        } catch (const WorkbookError& e) {
            QCOMPARE(e.message(), expected);
        }
    }
};

QTEST_MAIN(TestSheetStream)
#include "tst_sheetstream.moc"
