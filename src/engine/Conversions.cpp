#include "Conversions.h"

#include "CellText.h"
#include "Error.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace garvina {

namespace {

// A text as a notice quotes it: a long one by its beginning.
QString quoted(const QString& text) {
    constexpr int Shown = 40;
    return u'\'' + (text.size() <= Shown ? text : cutToWidth(text, Shown) + u'…') + u'\'';
}

// "'yirmi' bir tamsayı değil": the words a notice gives for a value its column cannot take.
[[noreturn]] void notOfType(const QString& text, const char* typeName) {
    throw CellError(
        QStringLiteral("%1 bir %2 değil").arg(quoted(text), QString::fromUtf8(typeName)));
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// A sign and decimal digits, however many: the number, held up to a bound beyond 32 bits.
std::optional<qint64> wholeNumber(const QString& text) {
    constexpr qint64 Bound = qint64(1) << 40;
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        negative = text.at(i++) == u'-';
    if (i == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        if (!isDigit(text.at(i)))
            return std::nullopt;
        value = std::min(value * 10 + (text.at(i).unicode() - u'0'), Bound);
    }
    return negative ? -value : value;
}

// Walks a text the way the desktop's date scanner does: blanks are skipped before every
// number and separator.
class Scanner {
public:
    explicit Scanner(const QString& text) : text_(text) {}

    void skipBlanks() {
        while (pos_ < text_.size() && text_.at(pos_) == u' ')
            ++pos_;
    }
    // Up to four digits; the number and how many digits it had.
    bool number(int& value, int& digits) {
        skipBlanks();
        const qsizetype start = pos_;
        value = 0;
        while (pos_ < text_.size() && isDigit(text_.at(pos_)) && value < 1000)
            value = value * 10 + (text_.at(pos_++).unicode() - u'0');
        digits = int(pos_ - start);
        return digits > 0;
    }
    bool character(QChar c) {
        skipBlanks();
        if (pos_ < text_.size() && text_.at(pos_) == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool atEnd() const { return pos_ >= text_.size(); }

private:
    const QString& text_;
    qsizetype pos_ = 0;
};

// A decimal text rebuilt in the C notation, so that nothing depends on the C library locale.
struct CNotation {
    std::string mantissa; // sign, digits, "." and digits
    long exponent = 0;
};

// Sign, digits, the decimal separator, digits, an exponent; nothing for any other text.
std::optional<CNotation> cNotation(const QString& text, QChar decimalSeparator) {
    CNotation c;
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto digits = [&](std::string& out) {
        const qsizetype start = i;
        while (i < n && isDigit(text.at(i)))
            out += char(text.at(i++).unicode());
        return i - start;
    };
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-'))
        c.mantissa += text.at(i++) == u'-' ? "-" : "";
    qsizetype mantissaDigits = digits(c.mantissa);
    if (i < n && text.at(i) == decimalSeparator) {
        c.mantissa += '.';
        ++i;
        mantissaDigits += digits(c.mantissa);
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < n && (text.at(i) == u'e' || text.at(i) == u'E')) {
        ++i;
        std::string exponent;
        if (i < n && (text.at(i) == u'+' || text.at(i) == u'-'))
            exponent += text.at(i++) == u'-' ? "-" : "";
        if (digits(exponent) == 0)
            return std::nullopt;
        std::from_chars(exponent.data(), exponent.data() + exponent.size(), c.exponent);
        c.exponent = std::clamp(c.exponent, -100000L, 100000L); // far beyond any double
    }
    if (i != n)
        return std::nullopt;
    return c;
}

std::optional<double> parseC(const std::string& mantissa, long exponent) {
    const std::string c = mantissa + 'e' + std::to_string(exponent);
    double value = 0;
    const auto [end, error] = std::from_chars(c.data(), c.data() + c.size(), value);
    if (error != std::errc() || end != c.data() + c.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The largest double's text, to 15 digits, rounds up beyond the largest double: a number up to
// that text stands for the largest double, so that a cell holding it converts.
std::optional<double> largestShown(const CNotation& number) {
    constexpr double LargestShownTenth = 1.79769313486232e307;
    const std::optional<double> tenth = parseC(number.mantissa, number.exponent - 1);
    if (!tenth || std::abs(*tenth) > LargestShownTenth)
        return std::nullopt;
    return std::copysign(std::numeric_limits<double>::max(), *tenth);
}

// A year of one or two digits falls in the hundred years that begin 50 years before now.
int windowedYear(int year, int currentYear) {
    const int windowStart = currentYear - 50;
    int result = year + windowStart - windowStart % 100;
    if (result < windowStart)
        result += 100;
    return result;
}

} // namespace

double toFloat(const QString& text, const Regional& regional) {
    const std::optional<CNotation> number = cNotation(text, regional.decimalSeparator());
    if (!number)
        notOfType(text, "sayı");
    if (const std::optional<double> value = parseC(number->mantissa, number->exponent))
        return *value;
    if (const std::optional<double> largest = largestShown(*number))
        return *largest;
    notOfType(text, "sayı");
}

qint32 toInteger(const QString& text) {
    const std::optional<qint64> value = wholeNumber(text);
    if (!value || *value < std::numeric_limits<qint32>::min() ||
        *value > std::numeric_limits<qint32>::max())
        notOfType(text, "tamsayı");
    return qint32(*value);
}

qint16 toInt16(const QString& text) {
    const std::optional<qint64> value = wholeNumber(text);
    if (!value)
        notOfType(text, "tamsayı");
    if (*value < std::numeric_limits<qint16>::min() || *value > std::numeric_limits<qint16>::max())
        throw CellError(QStringLiteral("%1 -32768 ile 32767 arasında değil").arg(quoted(text)));
    return qint16(*value);
}

QDate toDate(const QString& text, const Regional& regional) {
    Scanner scan(text);
    const QChar separator = regional.dateSeparator();
    int n1 = 0, n2 = 0, n3 = 0, digits1 = 0, digits2 = 0, digits3 = 0;
    if (!scan.number(n1, digits1) || !scan.character(separator) || !scan.number(n2, digits2))
        notOfType(text, "tarih");

    const bool withYear = scan.character(separator);
    if (withYear && !scan.number(n3, digits3))
        notOfType(text, "tarih");

    const Regional::DateOrder order = regional.dateOrder();
    const QDate today = regional.today();
    int year = today.year(), month = 0, day = 0;
    if (withYear) {
        int yearDigits = digits3;
        switch (order) {
        case Regional::DateOrder::DayMonthYear: day = n1, month = n2, year = n3; break;
        case Regional::DateOrder::MonthDayYear: month = n1, day = n2, year = n3; break;
        case Regional::DateOrder::YearMonthDay:
            year = n1, yearDigits = digits1, month = n2, day = n3;
            break;
        }
        if (yearDigits <= 2)
            year = windowedYear(year, today.year());
    } else if (order == Regional::DateOrder::DayMonthYear) {
        day = n1, month = n2;
    } else {
        month = n1, day = n2;
    }
    scan.character(separator);
    scan.skipBlanks();
    if (!scan.atEnd() || year < 1 || !QDate::isValid(year, month, day))
        notOfType(text, "tarih");
    return QDate(year, month, day);
}

} // namespace garvina
