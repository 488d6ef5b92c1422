#pragma once

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

namespace garvina::test {

// One cell of a fixture workbook, written by tests/fixtures/xlsgen.py.
class Cell {
public:
    Cell() = default;          // no record at all
    Cell(const char* text);    // NOLINT: rows read like the sheet
    Cell(const QString& text); // NOLINT
    Cell(double number);       // NOLINT
    Cell(int number);          // NOLINT

    static Cell text(const QString& text);
    static Cell number(double value, const QString& format = {});
    static Cell date(QDate date, const QString& format = QStringLiteral("DD.MM.YYYY"));
    static Cell dateTime(const QDateTime& value,
                         const QString& format = QStringLiteral("DD.MM.YYYY HH:MM:SS"));
    static Cell boolean(bool value);
    static Cell error(quint8 code); // CellValue::ErrorNA and the like
    static Cell blank();            // a formatted cell without a value
    // A formula with its cached result (number, text, boolean or error).
    static Cell formulaNumber(double cached);
    static Cell formulaText(const QString& cached);
    static Cell formulaBoolean(bool cached);
    static Cell formulaError(quint8 code);
    // A formula without its result, as its writer leaves every formula (xlwt, openpyxl,
    // odfpy); an .xls book of one is written by xlwt.
    static Cell formula(const QString& formula);

    // The same cell shown in a number format of its own (a formula's date, say).
    Cell withFormat(const QString& format) const;

    const QJsonObject& json() const { return json_; }

private:
    explicit Cell(QJsonObject json) : json_(std::move(json)) {}
    QJsonObject json_;
};

using Rows = QList<QList<Cell>>; // rows[0] is row 1

struct Sheet {
    QString name = QStringLiteral("Sayfa1");
    Rows rows;
};

// How a book is encrypted: RC4 with keys by MD5, RC4 CryptoAPI (SHA-1), XOR obfuscation.
enum class Encryption { None, Rc4, CryptoApi, Xor };

struct Book {
    QList<Sheet> sheets;
    bool dates1904 = false;
    int biff = 8;        // 8, or 5 for Excel 5/95 with 8-bit strings
    int codepage = 1254; // BIFF5 only
    int activeSheet = 0; // the sheet the file marks active
    Encryption encryption = Encryption::None;
    QString password = {}; // empty: the spreadsheet program's default, which opens without asking
    int keyBits = 128;     // CryptoAPI only, 40 to 128
    // What other writers get wrong: "sst-count-zero", "sst-empty-continue",
    // "sheet-offset-wrong" (see tests/fixtures/xlsgen.py)
    QStringList quirks = {};
    // Of a .csv or .txt: "noktali-virgul", "csv-utf8", "unicode-metin" or "virgul-utf8" (see
    // tests/fixtures/textgen.py)
    QString textExport = {};
};

// Writes the workbook into dir under fileName and returns its path. Fails the current test
// (QFAIL-style, via QTest::qFail) and returns an empty text when the generator fails.
QString writeWorkbook(const Book& book, const QString& dir,
                      const QString& fileName = QStringLiteral("book.xls"));
// A workbook of one sheet "Sayfa1".
QString writeWorkbook(const Rows& rows, const QString& dir,
                      const QString& fileName = QStringLiteral("book.xls"));

// A labour sheet of `count` data rows keyed F1, F2, … under brand GRV and model M1: long enough,
// its writes slowed down, for a stop or a fault to meet a run in the middle.
Rows manyLabourRows(int count);

// The encrypted workbook at path decrypted into dir by msoffcrypto-tool, an independent
// reader, with password (empty: the spreadsheet program's default); empty where it fails.
QString decryptedCopy(const QString& path, const QString& password, const QString& dir);

} // namespace garvina::test

Q_DECLARE_METATYPE(garvina::test::Cell)
Q_DECLARE_METATYPE(garvina::test::Rows)
