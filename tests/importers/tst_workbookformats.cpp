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

Rows sheet(int keyColumn) {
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
    void formulasWithoutResults_data();
    void formulasWithoutResults();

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
            const QString path = writeWorkbook(sheet(kind.keyColumn), dir_.path(), name);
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

void TestWorkbookFormats::formulasWithoutResults_data() {
    QTest::addColumn<TestServer>("server");
    QTest::addColumn<QString>("format");
    for (const TestServer& server : testServers())
        for (const QString format : {"xls", "xlsx", "ods"})
            newServerRow(server, format) << format;
}

// Formulas as xlwt, openpyxl and odfpy write them, without their results: each cell a column
// reads is named, written empty; in the key column the data end there, and the notice says
// why and what to do.
void TestWorkbookFormats::formulasWithoutResults() {
    QFETCH(TestServer, server);
    QFETCH(QString, format);
    ImportHarness h(server);
    const Rows rows{
        {"İşçilik Kod", "Marka Kod", "Model Kod", "Açıklama", "Birim Fiyat", "Süre"},
        {"01010", "GRV", "M1", Cell::formula("1+1"), Cell::formula("2*3"), 1.5},
        {"01020", "GRV", "M1", "Fren", 100, 2},
        {Cell::formula("1+2"), "GRV", "M1"},
        {"01040", "GRV", "M1"},
    };
    const QString path = writeWorkbook(rows, h.folder(), "formüller." + format);
    QVERIFY(!path.isEmpty());
    const RunOutcome outcome = h.runFile(*importKindNamed(QStringLiteral("iscilik")), path);
    const QString resave =
        QStringLiteral("çalışma kitabını hesap tablosu programında açıp kaydedin");
    QCOMPARE(h.result.notices,
             (QStringList{
                 "Satır 2: Açıklama hücresindeki formülün sonucu dosyada kayıtlı değil; boş "
                 "yazıldı (sonuçların dosyaya yazılması için " +
                     resave + ")",
                 "Satır 2: Birim Fiyat hücresindeki formülün sonucu dosyada kayıtlı değil; boş "
                 "yazıldı (sonuçların dosyaya yazılması için " +
                     resave + ")",
                 "Satır 4: İşçilik Kod hücresindeki formülün sonucu dosyada kayıtlı değil; "
                 "veriler bu satırda bitmiş sayıldı, bu satır ve sonrası aktarılmadı. Sonuçların "
                 "dosyaya yazılması için " +
                     resave + ", sonra yeniden aktarın."}));
    QCOMPARE(outcome.dataRows, 2);
    QCOMPARE(outcome.transferred, 2);
    QCOMPARE(h.result.lines, QStringList());
    QCOMPARE(h.select("SELECT FRT_KODU, FRT_ADI, BIRIM_FIYAT_TL, FRT_ZAMAN FROM FRT ORDER BY 1"),
             (QList<QVariantList>{{"01010", "", QVariant(), 1.5}, {"01020", "Fren", 100.0, 2.0}}));
}

QTEST_MAIN(TestWorkbookFormats)
#include "tst_workbookformats.moc"
