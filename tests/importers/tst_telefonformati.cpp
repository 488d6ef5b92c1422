/*
 * Checks how TelefonFormatinaDonustur turns the text of a phone cell into the shape "(123)456
 * 7890-123". One table pairs whole inputs with their results, a second test builds inputs of
 * growing length and checks where the result stops, and a third lists texts that must raise
 * CellError. Together they fix the rules: characters other than the digits 0 to 9 are skipped, one
 * leading zero is dropped, and thirteen digits fill the shape.
 */
#include "Error.h"
#include "TelefonFormati.h"

#include <QTest>

using namespace garvina;

class TestTelefonFormati : public QObject {
    Q_OBJECT

private slots:
    void layout_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // worked examples
        QTest::newRow("leading zero") << "0123 456 78 90"
                                      << "(123)456 7890-";
        QTest::newRow("13 digits") << "123 456 78 90 321"
                                   << "(123)456 7890-321";
        QTest::newRow("brackets and dash") << "(0123) 4567890-12"
                                           << "(123)456 7890-12";
        QTest::newRow("no area code") << "456 78 90"
                                      << "(456)789 0";
        // Of the two zeros just the first goes, so the eleven digits 01234567890 are laid out and
        // the last one lands after the dash.
        QTest::newRow("second zero kept") << "00 123 456 78 90"
                                          << "(012)345 6789-0";
        QTest::newRow("without the leading zero") << "123 456 78 90"
                                                  << "(123)456 7890-";
        // The digits 901234567890 begin with 9, so no zero is dropped and 901 takes the brackets.
        QTest::newRow("country code not recognised") << "+90 123 456 78 90"
                                                     << "(901)234 5678-90";
        QTest::newRow("14 digits after the zero") << "0123 456 78 90 321 45"
                                                  << "(123)456 7890-321";
        // The dropped zero still counts as a digit found, so the result is the bare opening
        // bracket and not a CellError.
        QTest::newRow("lone zero") << "0"
                                   << "(";
        QTest::newRow("number cell without its zero") << "1234567890"
                                                      << "(123)456 7890-";
        QTest::newRow("cut cell with an extension") << "0123 456 78 90 da"
                                                    << "(123)456 7890-";
        QTest::newRow("letters between digits") << "tel:0.212/555-12-34"
                                                << "(212)555 1234-";
        QTest::newRow("only the first 17 digits") << "012345678901234567"
                                                  << "(123)456 7890-123";
        QTest::newRow("zeros only") << "000"
                                    << "(00";
        // Only the 5 is laid out. A test by Unicode property, such as QChar::isDigit, would accept
        // the other three as well and break this row.
        QTest::newRow("Arabic-Indic digits are no digits") << "٠١٢ 5"
                                                           << "(5";
    }
    void layout() {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(TelefonFormatinaDonustur(input), expected);
    }

    // The result ends just before the first digit position left without a digit.
    void lengthBySignificantDigits_data() {
        QTest::addColumn<int>("digits");
        QTest::addColumn<int>("length");
        QTest::addColumn<QChar>("last");
        // significant digits "1234567890123..." after the dropped zero
        const struct {
            int digits;
            int length;
            char16_t last;
        } table[] = {
            {0, 1, u'('},   {1, 2, u'1'},   {2, 3, u'2'},   {3, 5, u')'},   {4, 6, u'4'},
            {5, 7, u'5'},   {6, 9, u' '},   {7, 10, u'7'},  {8, 11, u'8'},  {9, 12, u'9'},
            {10, 14, u'-'}, {11, 15, u'1'}, {12, 16, u'2'}, {13, 17, u'3'}, {15, 17, u'3'},
        };
        for (const auto& row : table)
            QTest::addRow("%d significant digits", row.digits)
                << row.digits << row.length << QChar(row.last);
    }
    void lengthBySignificantDigits() {
        QFETCH(int, digits);
        QFETCH(int, length);
        QFETCH(QChar, last);
        // This is the zero the function drops, so the count covers just what follows it: 10 gives
        // "01234567890", of which ten digits remain.
        QString input = QStringLiteral("0");
        for (int i = 1; i <= digits; ++i)
            input += QChar(u'0' + (i % 10));
        const QString result = TelefonFormatinaDonustur(input);
        QCOMPARE(result.size(), length);
        // A failed QCOMPARE returns from the test, so back() is reached only with the expected
        // length, which is at least 1 in the table.
        QCOMPARE(result.back(), last);
    }

    void textsWithoutDigitsFail_data() {
        QTest::addColumn<QString>("input");
        QTest::newRow("empty") << "";
        QTest::newRow("yok") << "yok";
        QTest::newRow("lone dash") << "-";
        QTest::newRow("blanks and brackets") << " ( ) ";
    }
    void textsWithoutDigitsFail() {
        QFETCH(QString, input);
        QVERIFY_THROWS_EXCEPTION(CellError, TelefonFormatinaDonustur(input));
    }
};

QTEST_GUILESS_MAIN(TestTelefonFormati)
#include "tst_telefonformati.moc"
