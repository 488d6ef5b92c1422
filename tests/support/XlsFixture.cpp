/*
 * Builds workbook files for tests by describing them as JSON and letting a Python generator write
 * them. Each Cell carries its own small JSON description, which the book's description gathers by
 * row and sheet; writeWorkbook stores that beside the target and runs the generator on it. A
 * further helper decrypts a finished workbook through Python's msoffcrypto.
 */
#include "XlsFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTest>

namespace garvina::test {

namespace {

// The shape shared by cells with a value: kind n, 12.5 and format 0.00 give t = n, v = 12.5, fmt =
// 0.00. Without a format the key is left out.
QJsonObject typed(const char* kind, const QJsonValue& value, const QString& format = {}) {
    QJsonObject cell{{QStringLiteral("t"), QLatin1String(kind)}, {QStringLiteral("v"), value}};
    if (!format.isEmpty())
        cell.insert(QStringLiteral("fmt"), format);
    return cell;
}

QJsonArray rowsJson(const Rows& rows) {
    QJsonArray out;
    for (const QList<Cell>& row : rows) {
        QJsonArray cells;
        // A cell with no description becomes a JSON null, which keeps its place so that the cells
        // after it stay in their columns. It differs from Cell::blank(), which is described as a
        // cell of its own.
        for (const Cell& cell : row)
            cells.append(cell.json().isEmpty() ? QJsonValue() : QJsonValue(cell.json()));
        out.append(cells);
    }
    return out;
}

// No encryption gives a JSON null; every other case must set the method, which is used after the
// switch.
QJsonValue encryptionJson(const Book& book) {
    const char* method = nullptr;
    switch (book.encryption) {
    case Encryption::None: return QJsonValue();
    case Encryption::Rc4: method = "rc4"; break;
    case Encryption::CryptoApi: method = "cryptoapi"; break;
    case Encryption::Xor: method = "xor"; break;
    }
    return QJsonObject{{QStringLiteral("method"), QLatin1String(method)},
                       {QStringLiteral("password"), book.password},
                       {QStringLiteral("keybits"), book.keyBits}};
}

QJsonObject bookJson(const Book& book) {
    QJsonArray sheets;
    for (const Sheet& sheet : book.sheets)
        sheets.append(QJsonObject{{QStringLiteral("name"), sheet.name},
                                  {QStringLiteral("rows"), rowsJson(sheet.rows)}});
    return QJsonObject{{QStringLiteral("biff"), book.biff},
                       {QStringLiteral("dates1904"), book.dates1904},
                       {QStringLiteral("codepage"), book.codepage},
                       {QStringLiteral("active"), book.activeSheet},
                       {QStringLiteral("encryption"), encryptionJson(book)},
                       {QStringLiteral("quirks"), QJsonArray::fromStringList(book.quirks)},
                       {QStringLiteral("export"), book.textExport},
                       {QStringLiteral("sheets"), sheets}};
}

// qFail records the failure but does not leave the calling function, so callers here return by
// themselves. The place reported is this line, not the test's.
void fail(const QString& message) { QTest::qFail(qPrintable(message), __FILE__, __LINE__); }

} // namespace

Cell::Cell(const char* text) : Cell(QString::fromUtf8(text)) {}
Cell::Cell(const QString& text) : json_(typed("s", text)) {}
Cell::Cell(double number) : json_(typed("n", number)) {}
// Goes through double, so 5 and 5.0 give the same description.
Cell::Cell(int number) : Cell(double(number)) {}

// Works on a copy and replaces any earlier format. Unlike typed(), it stores an empty format too.
Cell Cell::withFormat(const QString& format) const {
    QJsonObject json = json_;
    json.insert(QStringLiteral("fmt"), format);
    return Cell(json);
}

Cell Cell::text(const QString& text) { return Cell(text); }
Cell Cell::number(double value, const QString& format) { return Cell(typed("n", value, format)); }
Cell Cell::date(QDate date, const QString& format) {
    return Cell(typed("d", date.toString(u"yyyy-MM-dd"), format));
}
Cell Cell::dateTime(const QDateTime& value, const QString& format) {
    // Milliseconds are written only when there are some: 10:30:00 ends in 10:30:00, a quarter of a
    // second later in 10:30:00.250. No time zone is written.
    const QString text =
        value.toString(value.time().msec() ? u"yyyy-MM-ddTHH:mm:ss.zzz" : u"yyyy-MM-ddTHH:mm:ss");
    return Cell(typed("dt", text, format));
}
Cell Cell::boolean(bool value) { return Cell(typed("b", value)); }
Cell Cell::error(quint8 code) { return Cell(typed("e", int(code))); }
Cell Cell::blank() { return Cell(QJsonObject{{QStringLiteral("t"), QStringLiteral("blank")}}); }
// These four describe a formula by its cached result alone, with a kind for each result type;
// formula() gives the formula's text and no result.
Cell Cell::formulaNumber(double cached) { return Cell(typed("fn", cached)); }
Cell Cell::formulaText(const QString& cached) { return Cell(typed("fs", cached)); }
Cell Cell::formulaBoolean(bool cached) { return Cell(typed("fb", cached)); }
Cell Cell::formulaError(quint8 code) { return Cell(typed("fe", int(code))); }
Cell Cell::formula(const QString& formula) { return Cell(typed("f", formula)); }

// Returns the workbook's path, or an empty text after marking the test as failed, so the caller
// must check before going on. The description stays beside the workbook: a.xls leaves a.xls.json.
QString writeWorkbook(const Book& book, const QString& dir, const QString& fileName) {
    const QString path = QDir(dir).filePath(fileName);
    const QString descriptionPath = path + QStringLiteral(".json");
    QFile description(descriptionPath);
    if (!description.open(QIODevice::WriteOnly) ||
        description.write(QJsonDocument(bookJson(book)).toJson()) < 0) {
        fail(QStringLiteral("cannot write %1").arg(descriptionPath));
        return {};
    }
    // Closing flushes the buffered JSON; the generator could otherwise read an incomplete file.
    description.close();

    QProcess generator;
    generator.start(QStringLiteral(GARVINA_PYTHON),
                    {QStringLiteral(GARVINA_FIXTURE_GENERATOR), descriptionPath, path});
    // Waits up to five minutes. False also covers a generator that never started, which
    // errorString() then explains; the exit code means something only after a normal exit.
    const bool finished = generator.waitForFinished(300'000);
    if (!finished || generator.exitStatus() != QProcess::NormalExit || generator.exitCode() != 0) {
        fail(QStringLiteral("the fixture generator failed for %1: %2%3")
                 .arg(path, generator.errorString(),
                      QString::fromUtf8(generator.readAllStandardError())));
        return {};
    }
    return path;
}

QString writeWorkbook(const Rows& rows, const QString& dir, const QString& fileName) {
    return writeWorkbook(Book{{Sheet{QStringLiteral("Sayfa1"), rows}}}, dir, fileName);
}

// Returns count + 1 rows, the header first: a count of 2 adds F1 and F2. Only the first three of
// the six columns are filled.
Rows manyLabourRows(int count) {
    Rows rows = {{"İşçilik Kod", "Marka Kod", "Model Kod", "Açıklama", "Birim Fiyat", "Süre"}};
    for (int i = 1; i <= count; ++i)
        rows.append({QStringLiteral("F%1").arg(i), "GRV", "M1"});
    return rows;
}

QString decryptedCopy(const QString& path, const QString& password, const QString& dir) {
    const QString out = QDir(dir).filePath(QStringLiteral("plain-") + QFileInfo(path).fileName());
    // Paths and password reach the script as arguments, not pasted into its text, so they need no
    // quoting.
    const QString script =
        QStringLiteral("import sys, msoffcrypto\n"
                       "with open(sys.argv[1], 'rb') as f, open(sys.argv[3], 'wb') as out:\n"
                       "    book = msoffcrypto.OfficeFile(f)\n"
                       "    book.load_key(password=sys.argv[2])\n"
                       "    book.decrypt(out)\n");
    // Excel's well-known default password, with which it opens an encrypted file without asking.
    const QString key = password.isEmpty() ? QStringLiteral("VelvetSweatshop") : password;
    const int status =
        QProcess::execute(QStringLiteral(GARVINA_PYTHON), {"-c", script, path, key, out});
    // Any failure, even Python not starting, gives an empty path. Unlike writeWorkbook it does not
    // fail the test, leaving that to the caller.
    return status == 0 ? out : QString();
}

} // namespace garvina::test
