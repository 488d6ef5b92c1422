/*
 * Checks how a CellValue becomes text and whether that text can be read back. displayText builds
 * the text from the Regional's settings, and the read-back tests hand it to toFloat or toDate with
 * the same Regional, so both directions must agree on separators and date order. The other tests
 * cover error values, which throw CellError and give no text, the trimming and cutting of text,
 * and the settings of the two locales used here.
 */
#include "CellText.h"
#include "Conversions.h"
#include "Error.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace garvina;

// addColumn and QFETCH pass values through Qt's meta-type system, which needs this declaration
// before the first use and outside any namespace.
Q_DECLARE_METATYPE(garvina::CellValue)

class TestCellText : public QObject {
    Q_OBJECT

private slots:
    void displayTexts_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<CellValue>("value");
        QTest::addColumn<QString>("expected");
        const auto number = &CellValue::fromNumber;
        QTest::newRow("empty") << "tr_TR" << CellValue() << "";
        // displayText keeps the outer blanks; removing them is left to trimControls.
        QTest::newRow("text as it is") << "tr_TR" << CellValue::fromText("  Şişli ") << "  Şişli ";
        QTest::newRow("whole number") << "tr_TR" << number(18) << "18";
        QTest::newRow("phone as number") << "tr_TR" << number(1234567890) << "1234567890";
        QTest::newRow("15 digits") << "tr_TR" << number(123456789012345.0) << "123456789012345";
        QTest::newRow("tr decimal") << "tr_TR" << number(12.5) << "12,5";
        QTest::newRow("en decimal") << "en_US" << number(12.5) << "12.5";
        QTest::newRow("no group separator") << "en_US" << number(1234567.25) << "1234567.25";
        QTest::newRow("negative") << "tr_TR" << number(-0.1) << "-0,1";
        QTest::newRow("zero") << "tr_TR" << number(0) << "0";
        // The sum is stored as 0.30000000000000004, and rounding to 15 significant digits gives
        // 0.3.
        QTest::newRow("15 significant digits") << "en_US" << number(0.1 + 0.2) << "0.3";
        // With 21 digits the number is past what 15 can show, so it switches to an exponent,
        // written without a plus sign or padding zeros.
        QTest::newRow("large") << "tr_TR" << number(1e20) << "1E20";
        QTest::newRow("small") << "tr_TR" << number(1.5e-7) << "1,5E-7";
        QTest::newRow("tr date") << "tr_TR" << CellValue::fromDate(QDate(2024, 5, 3))
                                 << "3.05.2024";
        QTest::newRow("en date") << "en_US" << CellValue::fromDate(QDate(2024, 5, 3)) << "5/3/2024";
        QTest::newRow("date-time")
            << "tr_TR" << CellValue::fromDateTime(QDate(2024, 5, 3), QTime(10, 30, 5))
            << "3.05.2024 10:30:05";
        // A time of 00:00 is dropped, so the text equals that of a plain date cell and can still
        // be read as a date.
        QTest::newRow("date-time at midnight")
            << "tr_TR" << CellValue::fromDateTime(QDate(2024, 5, 3), QTime(0, 0)) << "3.05.2024";
        // 30 December 1899 is day zero of spreadsheet date numbers, so a value on that day counts
        // as a bare time and shows no date.
        QTest::newRow("time only")
            << "tr_TR" << CellValue::fromDateTime(QDate(1899, 12, 30), QTime(12, 0)) << "12:00:00";
        QTest::newRow("tr true") << "tr_TR" << CellValue::fromBoolean(true) << "DOĞRU";
        QTest::newRow("en false") << "en_US" << CellValue::fromBoolean(false) << "FALSE";
    }
    void displayTexts() {
        QFETCH(QString, locale);
        QFETCH(CellValue, value);
        QFETCH(QString, expected);
        QCOMPARE(displayText(value, Regional::forLocale(locale)), expected);
    }

    void errorValuesRaise_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("shown");
        QTest::newRow("#N/A") << int(CellValue::ErrorNA) << "#N/A";
        QTest::newRow("#DIV/0!") << int(CellValue::ErrorDiv0) << "#DIV/0!";
        QTest::newRow("#VALUE!") << int(CellValue::ErrorValue) << "#VALUE!";
        QTest::newRow("#REF!") << int(CellValue::ErrorRef) << "#REF!";
        QTest::newRow("#NAME?") << int(CellValue::ErrorName) << "#NAME?";
        QTest::newRow("#NUM!") << int(CellValue::ErrorNum) << "#NUM!";
        QTest::newRow("#NULL!") << int(CellValue::ErrorNull) << "#NULL!";
    }
    void errorValuesRaise() {
        QFETCH(int, code);
        QFETCH(QString, shown);
        try {
            // The call has to throw. If it returns, QFAIL ends the test, since a returned text
            // could otherwise be stored as if it were cell data.
            displayText(CellValue::fromError(quint8(code)), Regional::forLocale("tr_TR"));
            QFAIL("an error value gave a text");
        } catch (const CellError& e) {
            QCOMPARE(e.message(), shown);
        }
    }

    void trimAndCut_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blanks") << "  abc  " << 10 << "abc";
        QTest::newRow("control characters") << "\t\r\nabc\x01\x1f" << 10 << "abc";
        QTest::newRow("inner blanks stay") << " a  b " << 10 << "a  b";
        // U+00A0 is neither a control character nor the ordinary blank, so trimming leaves it in
        // place.
        QTest::newRow("no-break space stays") << "\u00a0abc" << 10 << "\u00a0abc";
        // The order matters: trimming first leaves room for 11 characters, while cutting first
        // would keep three blanks and only "01234567".
        QTest::newRow("cut after trim") << "   0123456789ABCDEF" << 11 << "0123456789A";
        // The width counts characters, not UTF-8 bytes, of which each of these letters takes two.
        QTest::newRow("cut counts characters") << "ÇĞİÖŞÜçğıöşü" << 5 << "ÇĞİÖŞ";
        QTest::newRow("only blanks") << "     " << 5 << "";
        QTest::newRow("width of one") << "Evet" << 1 << "E";
        // The emoji takes two UTF-16 units, so the text is 4 long and a width of 3 falls inside
        // the pair. The whole pair is dropped and the result is shorter than the width allows.
        QTest::newRow("pair never split") << "ab\U0001F600" << 3 << "ab";
    }
    void trimAndCut() {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, expected);
        QCOMPARE(cutToWidth(trimControls(text), width), expected);
    }

    // A number cell's text converts back to the number to 15 digits, up to the largest double.
    void numberTextsReadBack_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("number");
        using Limits = std::numeric_limits<double>;
        for (const char* locale : {"tr_TR", "en_US"}) {
            // The limits are the hard cases: the largest double rounded to 15 digits lies above
            // the double range, and the smallest ones have little or no precision to spare.
            for (double number : {0.1, -1234.5678, 1e308, Limits::max(), -Limits::max(),
                                  Limits::min(), Limits::denorm_min()})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(locale).arg(number)))
                    << QString::fromLatin1(locale) << number;
        }
    }
    void numberTextsReadBack() {
        QFETCH(QString, locale);
        QFETCH(double, number);
        const Regional regional = Regional::forLocale(locale);
        const double back = toFloat(displayText(CellValue::fromNumber(number), regional), regional);
        // Rounding to 15 significant digits is off by at most 5e-15 of the value, which the bound
        // of 1e-14 covers. For denorm_min the bound itself underflows to 0, so that number must
        // come back exactly.
        QVERIFY2(std::abs(back - number) <= std::abs(number) * 1e-14,
                 qPrintable(QString::number(back)));
    }

    // A date cell's text converts back to the same date, in both locales and across the years.
    void dateTextsReadBack_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDate>("date");
        for (const char* locale : {"tr_TR", "en_US"}) {
            // Years such as 1900 and 2100 come back right only if the text carries all four
            // digits; two digits would lose the century.
            for (QDate date :
                 {QDate(1900, 1, 1), QDate(1950, 7, 1), QDate(1975, 12, 31), QDate(2024, 2, 29),
                  QDate(2075, 1, 1), QDate(2100, 3, 1), QDate(9999, 12, 31)})
                QTest::addRow("%s %s", locale, qPrintable(date.toString(Qt::ISODate)))
                    << QString::fromLatin1(locale) << date;
        }
    }
    void dateTextsReadBack() {
        QFETCH(QString, locale);
        QFETCH(QDate, date);
        const Regional regional = Regional::forLocale(locale);
        // Both calls need the same Regional, because 3 May is written 3.05.2024 in one locale and
        // 5/3/2024 in the other.
        QCOMPARE(toDate(displayText(CellValue::fromDate(date), regional), regional), date);
    }

    void regionalSettings() {
        const Regional tr = Regional::forLocale("tr_TR");
        QCOMPARE(tr.decimalSeparator(), QChar(u','));
        QCOMPARE(tr.dateSeparator(), QChar(u'.'));
        QCOMPARE(tr.toUpper("istanbul ılık"), QString("İSTANBUL ILIK"));
        const Regional en = Regional::forLocale("en_US");
        QCOMPARE(en.decimalSeparator(), QChar(u'.'));
        QCOMPARE(en.dateSeparator(), QChar(u'/'));
        QCOMPARE(en.toUpper("usd"), QString("USD"));
        QVERIFY(en.shortDateFormat().contains("yyyy"));
    }
};

QTEST_GUILESS_MAIN(TestCellText)
#include "tst_celltext.moc"
