#include "CellText.h"

#include "Error.h"
#include "xls/Workbook.h"

#include <charconv>
#include <cmath>

namespace garvina {

namespace {

bool isControlOrBlank(QChar c) { return c.unicode() <= 32; }

// Exponent as the automation's text gives it: "1E20", "1,5E-7".
QString spreadsheetExponent(const QString& qtText) {
    const qsizetype e = qtText.indexOf(QLatin1Char('e'));
    if (e < 0)
        return qtText;
    const QString mantissa = qtText.left(e);
    const int exponent = qtText.mid(e + 1).toInt();
    return mantissa + QLatin1Char('E') + QString::number(exponent);
}

QString booleanText(bool value, const Regional& regional) {
    if (regional.locale().language() == QLocale::Turkish)
        return value ? QStringLiteral("DOĞRU") : QStringLiteral("YANLIŞ");
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

// A date-time at midnight shows its date only; the day zero of the automation's dates shows
// its time only.
QString dateTimeText(QDate date, QTime time, const Regional& regional) {
    const QString timeText = time.toString(regional.longTimeFormat());
    if (date == QDate(1899, 12, 30))
        return timeText;
    const QString dateText = date.toString(regional.shortDateFormat());
    if (time == QTime(0, 0))
        return dateText;
    return dateText + QLatin1Char(' ') + timeText;
}

} // namespace

QString trimControls(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isControlOrBlank(text.at(begin)))
        ++begin;
    while (end > begin && isControlOrBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QString cutToWidth(const QString& text, int width) {
    if (width < 0 || text.size() <= width)
        return text;
    qsizetype cut = width;
    if (cut > 0 && text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut);
}

QString numberText(double number, const Regional& regional) {
    if (!std::isfinite(number))
        throw CellError(QStringLiteral("#NUM!"));
    if (number == 0)
        return QStringLiteral("0");
    // to_chars, unlike printf, does not depend on the C library locale
    char digits[32];
    const auto end =
        std::to_chars(digits, digits + sizeof digits, number, std::chars_format::general, 15).ptr;
    QString text = spreadsheetExponent(QString::fromLatin1(digits, end - digits));
    text.replace(QLatin1Char('.'), regional.decimalSeparator());
    return text;
}

QString displayText(const CellValue& value, const Regional& regional) {
    switch (value.kind) {
    case CellValue::Kind::Empty: return {};
    case CellValue::Kind::Text: return value.text;
    case CellValue::Kind::Number: return numberText(value.number, regional);
    case CellValue::Kind::Date: return value.date.toString(regional.shortDateFormat());
    case CellValue::Kind::DateTime: return dateTimeText(value.date, value.time, regional);
    case CellValue::Kind::Boolean: return booleanText(value.boolean, regional);
    case CellValue::Kind::Error: throw CellError(value.errorText());
    }
    return {};
}

QString trimmedCellText(const Worksheet& sheet, int row, int column, const Regional& regional) {
    return trimControls(displayText(sheet.value(row, column), regional));
}

QString cellText(const Worksheet& sheet, int row, int column, int width, const Regional& regional) {
    return cutToWidth(trimmedCellText(sheet, row, column, regional), width);
}

} // namespace garvina
