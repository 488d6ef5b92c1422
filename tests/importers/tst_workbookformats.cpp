// Each import kind reads the same sheet from .xlsx and from .ods as from .xls: the same rows
// written, the same failure lines and count, on every test database. The sheets hold what
// differs between the formats' files: numbers stored as text, dates and times, empty and
// error cells, formula results and Turkish letters.
#include "ImportHarness.h"
#include "ImportKinds.h"

#include "CellValue.h"

#include <QTest>

using namespace garvina;
using namespace garvina::test;

namespace {

struct KindCase {
    QString kind;
    int keyColumn; // from 0
    QStringList tables;
};

const QList<KindCase> Kinds = {
    {"cari", 0, {"CARI"}},   {"stok", 2, {"STOK", "PARACTIP", "NEWSTOK"}},
    {"iscilik", 0, {"FRT"}}, {"arac", 1, {"ARAC"}},
    {"fiyat", 1, {"STOK"}},
};

// Twelve cells of many kinds, the key at keyColumn.
QList<Cell> dataRow(int keyColumn, const Cell& key, int i) {
    QList<Cell> row{Cell::text(QStringLiteral("Ağaç İşçiliği %1").arg(i)),
                    Cell::text(QStringLiteral("0%1").arg(i * 7)), // a number stored as text
                    Cell::number(12.5 + i),
                    Cell::date(QDate(2024, 5, 13).addDays(i)),
                    Cell(),
                    Cell::error(CellValue::ErrorNA),
                    Cell::text(QStringLiteral("1.234,5")),
                    Cell::formulaText(QStringLiteral("Şişli/İstanbul")),
                    Cell::number(2000 + i),
                    Cell::dateTime(QDateTime(QDate(2024, 1, 2), QTime(10, 30))),
                    Cell::boolean(i % 2 == 0),
                    Cell::formulaNumber(i * 0.25)};
    row[keyColumn] = key;
    return row;
}

Rows sheetKeyedBy(int keyColumn) {
    Rows rows{QList<Cell>(12, Cell::text(QStringLiteral("Başlık")))};
    const QList<Cell> keys{
        Cell::text(QStringLiteral("K-ĞÜŞ")),     Cell::number(1001),
        Cell::text(QStringLiteral("  0042  ")),  Cell::error(CellValue::ErrorDiv0),
        Cell::text(QString(40, u'İ')),           Cell::text(QStringLiteral("K-ĞÜŞ")),
        Cell::formulaText(QStringLiteral("F-1"))};
    for (int i = 0; i < keys.size(); ++i)
        rows.append(dataRow(keyColumn, keys[i], i));
    rows.append(dataRow(keyColumn, Cell(), 99)); // the first empty key ends the rows
    rows.append(dataRow(keyColumn, Cell::text("never read"), 100));
    return rows;
}

// What one run left: its outcome, the result window, and the tables it wrote.
struct RunRecord {
    RunOutcome outcome;
    QStringList lines;
    QString header;
    int count;
    QList<QList<QVariantList>> tables;

    bool operator==(const RunRecord& o) const {
        return outcome.dataRows == o.outcome.dataRows &&
               outcome.transferred == o.outcome.transferred && outcome.failed == o.outcome.failed &&
               lines == o.lines && header == o.header && count == o.count && tables == o.tables;
    }
};

QString describe(const RunRecord& r) {
    QString text = QStringLiteral("rows %1 transferred %2 failed %3 count %4\n")
                       .arg(r.outcome.dataRows)
                       .arg(r.outcome.transferred)
                       .arg(r.outcome.failed)
                       .arg(r.count);
    text += r.lines.join(QLatin1Char('\n'));
    for (const auto& table : r.tables)
        for (const QVariantList& row : table) {
            QStringList fields;
            for (const QVariant& v : row)
                fields.append(v.isNull() ? QStringLiteral("NULL") : v.toString());
            text += QLatin1Char('\n') + fields.join(QLatin1Char('|'));
        }
    return text;
}

} // namespace

class TestWorkbookFormats : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void sameRowsAsXls_data();
    void sameRowsAsXls();

private:
    RunRecord runFrom(const TestServer& server, const KindCase& kind, const QString& format);
    QTemporaryDir dir_;
    QHash<QString, QString> workbooks_; // kind and format -> path
};

void TestWorkbookFormats::initTestCase() {
    QVERIFY(dir_.isValid());
    for (const KindCase& kind : Kinds)
        for (const QString format : {"xls", "xlsx", "ods"}) {
            const QString name = kind.kind + QLatin1Char('.') + format;
            const QString path = writeWorkbook(sheetKeyedBy(kind.keyColumn), dir_.path(), name);
            QVERIFY(!path.isEmpty());
            workbooks_.insert(name, path);
        }
    // the stock items whose prices the price update sets, read from .xls by every run
    workbooks_.insert(QStringLiteral("seed"), workbooks_.value(QStringLiteral("stok.xls")));
}

RunRecord TestWorkbookFormats::runFrom(const TestServer& server, const KindCase& kind,
                                       const QString& format) {
    ImportHarness h(server);
    h.exec(QStringLiteral("INSERT INTO NEWSTOK(YENINO) VALUES(500)"));
    if (kind.kind == QLatin1String("fiyat")) {
        const KindCase stok = Kinds.at(1);
        h.runFile(*importKindNamed(stok.kind), workbooks_.value(QStringLiteral("seed")));
    }
    RunRecord record;
    record.outcome =
        h.runFile(*importKindNamed(kind.kind), workbooks_.value(kind.kind + '.' + format));
    record.lines = h.result.lines;
    record.header = h.result.header;
    record.count = h.result.count;
    for (const QString& table : kind.tables)
        record.tables.append(h.select(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table)));
    return record;
}

void TestWorkbookFormats::sameRowsAsXls_data() {
    QTest::addColumn<TestServer>("server");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("format");
    for (const TestServer& server : testServers())
        for (int k = 0; k < Kinds.size(); ++k)
            for (const QString format : {"xlsx", "ods"})
                newServerRow(server, Kinds[k].kind + QLatin1Char(' ') + format) << k << format;
}

void TestWorkbookFormats::sameRowsAsXls() {
    QFETCH(TestServer, server);
    QFETCH(int, kind);
    QFETCH(QString, format);
    const RunRecord fromXls = runFrom(server, Kinds[kind], QStringLiteral("xls"));
    const RunRecord fromFormat = runFrom(server, Kinds[kind], format);
    QVERIFY2(fromXls.outcome.dataRows == 7, qPrintable(describe(fromXls)));
    QVERIFY2(fromFormat == fromXls,
             qPrintable(QStringLiteral("from .%1:\n%2\nfrom .xls:\n%3")
                            .arg(format, describe(fromFormat), describe(fromXls))));
}

QTEST_MAIN(TestWorkbookFormats)
#include "tst_workbookformats.moc"
