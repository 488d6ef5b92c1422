// A sweep over the real-world .xlsx, .xlsm and .ods workbooks at ../shared/corpus (skipped
// where it is absent): every file gives its values or a clear error. And for each trio, one
// sheet that LibreOffice wrote as .xls, .xlsx and .ods, the three give the same cells, but for
// what LibreOffice itself writes differently.
#include "CellValuePrinting.h"
#include "Error.h"
#include "workbook/Workbook.h"

#include <QDir>
#include <QMap>
#include <QRegularExpression>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace garvina;

namespace {

QDir corpusDir(const QString& folder) {
    return QDir(qEnvironmentVariable("GARVINA_SOURCE_DIR") + QStringLiteral("/../shared/corpus/") +
                folder);
}

const QRegularExpression ClearError(QStringLiteral(
    "^(bozuk: .+|bir Excel çalışma kitabı değil.*|parola ile korunuyor|içinde çalışma sayfası yok|"
    "okunamayan bir Excel biçiminde \\(.+\\)|okunamadı: .+|boş bir dosya)$"));

using Cells = QMap<std::pair<int, int>, CellValue>;

Cells cellsOf(const Worksheet& sheet) {
    Cells cells;
    sheet.forEachCell([&](int row, int column, const CellValue& v) {
        cells.insert({row, column}, v);
    });
    return cells;
}

// Whether LibreOffice wrote the .xls cell a as b: numbers to 15 significant digits, booleans
// as the numbers 0 and 1, empty texts left out of .ods.
bool sameAsWritten(const CellValue& a, const CellValue& b) {
    if (a == b)
        return true;
    if (a.kind == CellValue::Kind::Number && b.kind == CellValue::Kind::Number)
        return std::abs(a.number - b.number) <=
               1e-14 * std::max(std::abs(a.number), std::abs(b.number));
    if (a.kind == CellValue::Kind::Boolean && b.kind == CellValue::Kind::Number)
        return b.number == (a.boolean ? 1 : 0);
    return a.kind == CellValue::Kind::Text && a.text.isEmpty() && b.isEmpty();
}

// How QCOMPARE would show the value, cut short.
QString shown(const CellValue& value) {
    const std::unique_ptr<char[]> text(toString(value));
    return QString::fromUtf8(text.get()).left(60);
}

// The cells where the two differ, but for how LibreOffice writes them; at most a few shown.
QStringList differences(const Cells& xls, const Cells& other) {
    QStringList out;
    QList<std::pair<int, int>> keys = xls.keys() + other.keys();
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (const auto& key : keys) {
        const CellValue a = xls.value(key);
        const CellValue b = other.value(key);
        if (!sameAsWritten(a, b))
            out.append(QStringLiteral("R%1C%2: %3 / %4")
                           .arg(key.first)
                           .arg(key.second)
                           .arg(shown(a), shown(b)));
    }
    return out;
}

// Trios where LibreOffice wrote other values than the .xls holds.
const QMap<QString, QString> WrittenOtherwise{
    {"46368", "LibreOffice wrote a text of more than 32,767 characters cut short"},
    {"StringContinueRecords", "LibreOffice computed TODAY() anew when it wrote the files"},
    {"at.gv.land-oberoesterreich.www_cps_rde_xbcr_SID-4A1B954F-5C07F98E_ooe_stat_download_bp10",
     "LibreOffice wrote formula cells shown as dates with the General format"},
    {"61300", "the .xls is damaged; LibreOffice wrote what it could recover of it"},
};

} // namespace

class TestFormatCorpus : public QObject {
    Q_OBJECT

private slots:
    void sweep_data();
    void sweep();
    void trios_data();
    void trios();
    void cleanupTestCase();

private:
    int readable_ = 0;
    int refused_ = 0;
    int trios_ = 0;
    int agreeing_ = 0;
};

void TestFormatCorpus::sweep_data() {
    QTest::addColumn<QString>("path");
    bool any = false;
    for (const QString folder : {"xlsx", "ods"}) {
        const QDir dir = corpusDir(folder);
        for (const QString& name :
             dir.entryList({"*.xlsx", "*.xlsm", "*.ods"}, QDir::Files, QDir::Name)) {
            QTest::newRow(qPrintable(folder + QLatin1Char('/') + name)) << dir.filePath(name);
            any = true;
        }
    }
    if (!any)
        QTest::newRow("no corpus") << QString();
}

void TestFormatCorpus::sweep() {
    QFETCH(QString, path);
    if (path.isEmpty())
        QSKIP("no corpus at ../shared/corpus");
    try {
        const Workbook book = Workbook::open(path);
        QVERIFY(!book.sheetNames().isEmpty());
        const Worksheet& sheet = book.firstWorksheet();
        bool agree = true;
        sheet.forEachCell([&](int row, int column, const CellValue& value) {
            agree = agree && !value.isEmpty() && row <= sheet.lastRow() &&
                    column <= sheet.lastColumn() && sheet.value(row, column) == value;
        });
        QVERIFY2(agree, "forEachCell and value disagree");
        ++readable_;
    } catch (const WorkbookError& e) {
        const QString quoted = QLatin1Char('\'') + QDir::toNativeSeparators(path) + "' ";
        QVERIFY2(e.message().startsWith(quoted), qPrintable(e.message()));
        const QString reason = e.message().mid(quoted.size());
        QVERIFY2(ClearError.match(reason).hasMatch(), qPrintable(reason));
        ++refused_;
    }
}

void TestFormatCorpus::trios_data() {
    QTest::addColumn<QString>("name");
    const QStringList names = corpusDir("xlsx").entryList({"lo-*.xlsx"}, QDir::Files, QDir::Name);
    for (const QString& file : names) {
        const QString name = file.mid(3).chopped(5);
        if (corpusDir("xls").exists(name + ".xls") &&
            corpusDir("ods").exists("lo-" + name + ".ods"))
            QTest::newRow(qPrintable(name)) << name;
    }
    if (names.isEmpty())
        QTest::newRow("no corpus") << QString();
}

void TestFormatCorpus::trios() {
    QFETCH(QString, name);
    if (name.isEmpty())
        QSKIP("no corpus at ../shared/corpus");
    ++trios_;
    Cells xls;
    try {
        xls = cellsOf(Workbook::open(corpusDir("xls").filePath(name + ".xls")).firstWorksheet());
    } catch (const WorkbookError&) {
        // read as empty: what LibreOffice recovered of a damaged file then differs
    }
    const Cells xlsx = cellsOf(
        Workbook::open(corpusDir("xlsx").filePath("lo-" + name + ".xlsx")).firstWorksheet());
    const Cells ods =
        cellsOf(Workbook::open(corpusDir("ods").filePath("lo-" + name + ".ods")).firstWorksheet());
    const QStringList found = differences(xls, xlsx) + differences(xls, ods);
    if (found.isEmpty())
        ++agreeing_;
    if (WrittenOtherwise.contains(name))
        QEXPECT_FAIL("", qPrintable(WrittenOtherwise.value(name)), Continue);
    QVERIFY2(found.isEmpty(), qPrintable(found.mid(0, 4).join(QLatin1Char('\n'))));
}

void TestFormatCorpus::cleanupTestCase() {
    if (readable_ + refused_ > 0)
        qInfo("%d workbooks gave their values, %d a clear error", readable_, refused_);
    if (trios_ > 0)
        qInfo("%d of %d trios give the same cells in .xls, .xlsx and .ods", agreeing_, trios_);
}

QTEST_GUILESS_MAIN(TestFormatCorpus)
#include "tst_formatcorpus.moc"
