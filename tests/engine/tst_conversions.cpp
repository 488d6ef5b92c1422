/*
 * Checks how toFloat, toInteger, toInt16 and toDate read text, and that they throw CellError for
 * text they cannot take whole. Each test reads its rows from the matching _data slot, where a flag
 * or an invalid date marks the text that must fail. Number and date texts are read by the locale
 * of a Regional, and dates also depend on its current year, which the tests fix through
 * regionalOf. The integer conversions take no locale.
 */
#include "Conversions.h"
#include "Error.h"

#include <QTest>

#include <limits>

using namespace garvina;

namespace {

// Replaces the clock with 15 June of the given year, so two-digit and missing years give the same
// dates whenever the tests run. The lambda holds the year by value, as it is called after this
// function has returned.
Regional regionalOf(const QString& locale, int year = 2024) {
    return Regional::forLocale(locale,
                               [year] { return QDateTime(QDate(year, 6, 15), QTime(10, 0)); });
}

} // namespace

class TestConversions : public QObject {
    Q_OBJECT

private slots:
    void floats_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        // Where this is false, the expected number is only a filler and is not compared.
        QTest::addColumn<bool>("converts");
        QTest::addColumn<double>("expected");
        QTest::newRow("tr comma") << "tr_TR"
                                  << "12,5" << true << 12.5;
        // The point is the Turkish group separator, yet it is not skipped: reading "12.5" as 125
        // would change the value unnoticed.
        QTest::newRow("tr point") << "tr_TR"
                                  << "12.5" << false << 0.0;
        QTest::newRow("en point") << "en_US"
                                  << "12.5" << true << 12.5;
        QTest::newRow("en comma") << "en_US"
                                  << "12,5" << false << 0.0;
        // Group separators fail even when they are correctly placed; only the decimal separator is
        // accepted.
        QTest::newRow("tr group separator") << "tr_TR"
                                            << "1.234,5" << false << 0.0;
        QTest::newRow("en group separator") << "en_US"
                                            << "1,234.5" << false << 0.0;
        QTest::newRow("whole") << "tr_TR"
                               << "18" << true << 18.0;
        QTest::newRow("negative") << "tr_TR"
                                  << "-0,25" << true << -0.25;
        QTest::newRow("plus") << "en_US"
                              << "+3" << true << 3.0;
        QTest::newRow("no leading digit") << "tr_TR"
                                          << ",5" << true << 0.5;
        QTest::newRow("exponent") << "tr_TR"
                                  << "1,5E3" << true << 1500.0;
        // An exponent sign must be followed by digits; the text is not read as 1 with the rest
        // ignored.
        QTest::newRow("exponent without digits") << "tr_TR"
                                                 << "1E" << false << 0.0;
        QTest::newRow("trailing text") << "tr_TR"
                                       << "12,5 TL" << false << 0.0;
        QTest::newRow("empty") << "tr_TR"
                               << "" << false << 0.0;
        QTest::newRow("separator only") << "tr_TR"
                                        << "," << false << 0.0;
        QTest::newRow("letters") << "en_US"
                                 << "abc" << false << 0.0;
        QTest::newRow("overflow") << "en_US"
                                  << "1E400" << false << 0.0;
        QTest::newRow("inner blank") << "en_US"
                                     << "1 000" << false << 0.0;
        const double largest = std::numeric_limits<double>::max();
        // This is the largest double rounded to 15 digits. It lies slightly above the real limit
        // of about 1.7976931348623157E308, so toFloat must map it to the largest double and not
        // treat it as an overflow.
        QTest::newRow("largest double as shown") << "tr_TR"
                                                 << "1,79769313486232E308" << true << largest;
        QTest::newRow("largest negative as shown") << "en_US"
                                                   << "-1.79769313486232E308" << true << -largest;
        // One step further in the 15th digit is no longer a rounded form of the largest double, so
        // it fails.
        QTest::newRow("just past the largest shown") << "en_US"
                                                     << "1.79769313486233E308" << false << 0.0;
    }
    void floats() {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(bool, converts);
        QFETCH(double, expected);
        const Regional regional = regionalOf(locale);
        if (converts)
            QCOMPARE(toFloat(text, regional), expected);
        else
            QVERIFY_THROWS_EXCEPTION(CellError, toFloat(text, regional));
    }

    void integers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fits16");
        QTest::addColumn<bool>("fits32");
        QTest::addColumn<int>("expected");
        QTest::newRow("18") << "18" << true << true << 18;
        QTest::newRow("signed") << "-7" << true << true << -7;
        QTest::newRow("plus") << "+7" << true << true << 7;
        QTest::newRow("16-bit top") << "32767" << true << true << 32767;
        QTest::newRow("16-bit bottom") << "-32768" << true << true << -32768;
        // One past the 16-bit top: toInteger gives 32768 while toInt16 throws.
        QTest::newRow("over 16 bits") << "32768" << false << true << 32768;
        QTest::newRow("under 16 bits") << "-32769" << false << true << -32769;
        // Keeping only the low 16 bits would give 70000 - 65536 = 4464, a believable but wrong
        // number.
        QTest::newRow("70000 does not wrap") << "70000" << false << true << 70000;
        QTest::newRow("32-bit top") << "2147483647" << false << true << 2147483647;
        // 2147483648 does not fit an int, so the literal is negated as a long long and then
        // narrowed.
        QTest::newRow("32-bit bottom") << "-2147483648" << false << true << int(-2147483648LL);
        QTest::newRow("over 32 bits") << "2147483648" << false << false << 0;
        // Too large even for 64 bits, so a check made only after reading into a wider integer
        // would not be enough.
        QTest::newRow("many digits") << "99999999999999999999" << false << false << 0;
        // Fractions fail with either separator; they are neither rounded nor cut to 18.
        QTest::newRow("fraction") << "18,5" << false << false << 0;
        QTest::newRow("point fraction") << "18.5" << false << false << 0;
        QTest::newRow("empty") << "" << false << false << 0;
        QTest::newRow("sign only") << "-" << false << false << 0;
        QTest::newRow("inner blank") << "1 8" << false << false << 0;
    }
    void integers() {
        QFETCH(QString, text);
        QFETCH(bool, fits16);
        QFETCH(bool, fits32);
        QFETCH(int, expected);
        if (fits32)
            QCOMPARE(toInteger(text), expected);
        else
            QVERIFY_THROWS_EXCEPTION(CellError, toInteger(text));
        // Checked apart from the 32-bit result, because the same text may pass there and fail
        // here.
        if (fits16)
            QCOMPARE(int(toInt16(text)), expected);
        else
            QVERIFY_THROWS_EXCEPTION(CellError, toInt16(text));
    }

    void dates_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("currentYear");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected"); // invalid: the text fails
        QTest::newRow("tr full") << "tr_TR" << 2024 << "13.05.2024" << QDate(2024, 5, 13);
        QTest::newRow("tr one-digit day") << "tr_TR" << 2024 << "1.2.2020" << QDate(2020, 2, 1);
        // In 2024 two-digit years fall in 1974 to 2073, so 74 is the oldest year and 73 in the
        // next rows the latest.
        QTest::newRow("tr 74 is 1974") << "tr_TR" << 2024 << "01.01.74" << QDate(1974, 1, 1);
        QTest::newRow("tr 99 is 1999") << "tr_TR" << 2024 << "31.12.99" << QDate(1999, 12, 31);
        QTest::newRow("tr 00 is 2000") << "tr_TR" << 2024 << "01.01.00" << QDate(2000, 1, 1);
        QTest::newRow("tr 73 is 2073") << "tr_TR" << 2024 << "01.01.73" << QDate(2073, 1, 1);
        QTest::newRow("tr one-digit year") << "tr_TR" << 2024 << "01.01.5" << QDate(2005, 1, 1);
        // In 2026 the window is 1976 to 2075, so 75 means 2075; in 2024 it would have meant 1975.
        QTest::newRow("window moves with the year")
            << "tr_TR" << 2026 << "01.01.75" << QDate(2075, 1, 1);
        // The window applies to one and two digits only, so 999 stays the year 999.
        QTest::newRow("three-digit year as written")
            << "tr_TR" << 2024 << "01.01.999" << QDate(999, 1, 1);
        QTest::newRow("two numbers: this year") << "tr_TR" << 2024 << "13.05" << QDate(2024, 5, 13);
        // A separator is tolerated after a complete date, but "13.05." below fails: after the
        // second number it calls for a year.
        QTest::newRow("trailing separator")
            << "tr_TR" << 2024 << "13.05.2024." << QDate(2024, 5, 13);
        QTest::newRow("trailing blanks")
            << "tr_TR" << 2024 << "13.05.2024   " << QDate(2024, 5, 13);
        QTest::newRow("blanks around separators")
            << "tr_TR" << 2024 << "13 . 05 . 2024" << QDate(2024, 5, 13);
        // A time after the date makes the whole text fail; it is not dropped to keep the date.
        QTest::newRow("time of day fails") << "tr_TR" << 2024 << "13.05.2024 10:30:00" << QDate();
        // A day past the end of the month is refused, not carried over into March.
        QTest::newRow("31.02 fails") << "tr_TR" << 2024 << "31.02.2024" << QDate();
        QTest::newRow("29.02 of a leap year")
            << "tr_TR" << 2024 << "29.02.2024" << QDate(2024, 2, 29);
        QTest::newRow("month 13 fails") << "tr_TR" << 2024 << "01.13.2024" << QDate();
        // Four zeros are taken as the year 0, which QDate does not have, whereas "00" is a short
        // year and means 2000.
        QTest::newRow("year 0 fails") << "tr_TR" << 2024 << "01.01.0000" << QDate();
        QTest::newRow("other separator fails") << "tr_TR" << 2024 << "13/05/2024" << QDate();
        QTest::newRow("one number fails") << "tr_TR" << 2024 << "13" << QDate();
        QTest::newRow("separator without year fails") << "tr_TR" << 2024 << "13.05." << QDate();
        QTest::newRow("empty fails") << "tr_TR" << 2024 << "" << QDate();
        QTest::newRow("text fails") << "tr_TR" << 2024 << "yarın" << QDate();
        // The surplus digit is an error; the year is not cut to 2024.
        QTest::newRow("five-digit year fails") << "tr_TR" << 2024 << "01.01.20245" << QDate();
        QTest::newRow("en month first") << "en_US" << 2024 << "5/13/2024" << QDate(2024, 5, 13);
        // The order comes from the locale alone. 13 cannot be a month, but day and month are not
        // swapped to rescue the text.
        QTest::newRow("en day first fails") << "en_US" << 2024 << "13/5/2024" << QDate();
        QTest::newRow("en two numbers") << "en_US" << 2024 << "5/13" << QDate(2024, 5, 13);
        QTest::newRow("en two-digit year") << "en_US" << 2024 << "5/13/80" << QDate(1980, 5, 13);
        QTest::newRow("year first (sv_SE)")
            << "sv_SE" << 2024 << "2024-05-13" << QDate(2024, 5, 13);
        QTest::newRow("year first, two-digit year")
            << "sv_SE" << 2024 << "80-05-13" << QDate(1980, 5, 13);
        // With the year left out, the remaining numbers keep the locale's order, so 05 is the
        // month and 13 the day, and the year comes from the clock.
        QTest::newRow("year first, two numbers: month-day")
            << "sv_SE" << 2024 << "05-13" << QDate(2024, 5, 13);
    }
    void dates() {
        QFETCH(QString, locale);
        QFETCH(int, currentYear);
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        const Regional regional = regionalOf(locale, currentYear);
        // An invalid QDate in the row stands for "must throw", so no separate flag column is
        // needed.
        if (expected.isValid())
            QCOMPARE(toDate(text, regional), expected);
        else
            QVERIFY_THROWS_EXCEPTION(CellError, toDate(text, regional));
    }
};

// The .moc include after this is needed because the Q_OBJECT class is defined in a .cpp file and
// not in a header.
QTEST_GUILESS_MAIN(TestConversions)
#include "tst_conversions.moc"
