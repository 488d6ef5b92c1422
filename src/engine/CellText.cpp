#include "CellText.h"

#include "Error.h"
#include "workbook/Workbook.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace garvina {

namespace {

bool isControlOrBlank(QChar c) { return c.unicode() <= 32; }

constexpr int ShownDigits = 15; // the significant digits the automation's text shows

// A number's significant digits without trailing zeros, and the decimal exponent of the
// first.
struct Decimal {
    char digits[24];
    int count = 0;
    int exponent = 0;
};

// From the C library's scientific notation, "1.25e+02".
Decimal fromScientific(const char* begin, const char* end) {
    Decimal d;
    const char* e = std::find(begin, end, 'e');
    for (const char* c = begin; c < e; ++c) {
        if (*c != '.' && d.count < int(sizeof d.digits))
            d.digits[d.count++] = *c;
    }
    while (d.count > 1 && d.digits[d.count - 1] == '0')
        --d.count;
    const char* exponent = e + 1;
    if (exponent < end && *exponent == '+')
        ++exponent;
    std::from_chars(exponent, end, d.exponent);
    return d;
}

// To 15 digits: the shortest digits that read back as the number are its 15-digit rounding
// where there are no more than 15 of them, and the shortest are the quicker to find.
Decimal decimalOf(double magnitude) {
    char buffer[48];
    const auto scientific = std::chars_format::scientific;
    char* end = std::to_chars(buffer, buffer + sizeof buffer, magnitude, scientific).ptr;
    Decimal d = fromScientific(buffer, end);
    if (d.count > ShownDigits) {
        end = std::to_chars(buffer, buffer + sizeof buffer, magnitude, scientific, ShownDigits - 1)
                  .ptr;
        d = fromScientific(buffer, end);
    }
    return d;
}

// As printf's %.15g lays the digits out, with "." for the separator, and the exponent as
// the automation's text gives it: "1E20", "1.5E-7". Returns the end.
char* layOut(const Decimal& d, bool negative, char* out) {
    if (negative)
        *out++ = '-';
    const int x = d.exponent;
    if (x < -4 || x >= ShownDigits) {
        *out++ = d.digits[0];
        if (d.count > 1) {
            *out++ = '.';
            out = std::copy(d.digits + 1, d.digits + d.count, out);
        }
        *out++ = 'E';
        return std::to_chars(out, out + 8, x).ptr;
    }
    if (x < 0) {
        *out++ = '0';
        *out++ = '.';
        out = std::fill_n(out, -x - 1, '0');
        return std::copy(d.digits, d.digits + d.count, out);
    }
    for (int i = 0; i <= x; ++i)
        *out++ = i < d.count ? d.digits[i] : '0';
    if (d.count > x + 1) {
        *out++ = '.';
        out = std::copy(d.digits + x + 1, d.digits + d.count, out);
    }
    return out;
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

QString trimControls(QString text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isControlOrBlank(text.at(begin)))
        ++begin;
    while (end > begin && isControlOrBlank(text.at(end - 1)))
        --end;
    if (begin == 0 && end == text.size())
        return text;
    return text.mid(begin, end - begin);
}

bool trimsToNothing(QStringView text) {
    return std::all_of(text.begin(), text.end(), isControlOrBlank);
}

QString cutToWidth(QString text, int width) {
    if (width < 0 || text.size() <= width)
        return text;
    qsizetype cut = width;
    if (cut > 0 && text.at(cut - 1).isHighSurrogate())
        --cut;
    text.truncate(cut);
    return text;
}

QString numberText(double number, const Regional& regional) {
    if (!std::isfinite(number))
        throw CellError(QStringLiteral("#NUM!"));
    if (number == 0)
        return QStringLiteral("0");
    // to_chars, unlike printf, does not depend on the C library locale
    char digits[48];
    char* end = layOut(decimalOf(std::abs(number)), number < 0, digits);
    const QChar separator = regional.decimalSeparator();
    if (separator.unicode() < 0x80)
        std::replace(digits, end, '.', char(separator.unicode()));
    QString text = QString::fromLatin1(digits, end - digits);
    if (separator.unicode() >= 0x80)
        text.replace(QLatin1Char('.'), separator);
    return text;
}

QString displayText(const CellValue& value, const Regional& regional) {
    switch (value.kind) {
    case CellValue::Kind::Empty:
    case CellValue::Kind::NoResult: return {};
    case CellValue::Kind::Text: return value.text;
    case CellValue::Kind::Number: return numberText(value.number, regional);
    case CellValue::Kind::Date: return value.date.toString(regional.shortDateFormat());
    case CellValue::Kind::DateTime: return dateTimeText(value.date, value.time, regional);
    case CellValue::Kind::Boolean: return regional.booleanName(value.boolean);
    case CellValue::Kind::Error: throw CellError(value.errorText());
    }
    return {};
}

QString trimmedCellText(CellValue value, const Regional& regional) {
    if (value.kind == CellValue::Kind::Text)
        return trimControls(std::move(value.text)); // a text read is a text passed on
    return trimControls(displayText(value, regional));
}

QString cellText(CellValue value, int width, const Regional& regional) {
    return cutToWidth(trimmedCellText(std::move(value), regional), width);
}

QString trimmedCellText(const Worksheet& sheet, int row, int column, const Regional& regional) {
    return trimmedCellText(sheet.value(row, column), regional);
}

QString cellText(const Worksheet& sheet, int row, int column, int width, const Regional& regional) {
    return cellText(sheet.value(row, column), width, regional);
}

} // namespace garvina
