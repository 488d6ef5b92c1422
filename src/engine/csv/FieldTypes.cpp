/*
 * Decides whether a text field is a number, a date or time, an error value, a boolean or plain
 * text. typeField trims the field and lets its first character choose which parsers are tried; a
 * parser that refuses returns nullopt, and a field nobody accepts keeps the default kind, Text.
 * The number, date and time parsers read through a Cursor that only moves forward, and each
 * accepts a field only if it is used up to the end. The regional separators and names come from a
 * RegionalForms built beforehand and passed to each call.
 */
#include "FieldTypes.h"

#include "CellValue.h"
#include "sheet/CellTexts.h"

#include <QDate>
#include <QTime>

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace garvina::csv {

namespace {

// A double keeps any decimal number of up to 15 significant digits; beyond that, digits could
// change.
constexpr int MaxSignificantDigits = 15;

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Takes off plain and no-break spaces only; a tab, for one, stays and counts as part of the field.
QStringView trimmedSpaces(QStringView text) {
    while (!text.isEmpty() && (text.front() == u' ' || text.front() == u'\u00A0'))
        text = text.sliced(1);
    while (!text.isEmpty() && (text.back() == u' ' || text.back() == u'\u00A0'))
        text.chop(1);
    return text;
}

// Walks a field character by character.
class Cursor {
public:
    explicit Cursor(QStringView text) : text_(text) {}
    bool atEnd() const { return at_ >= text_.size(); }
    // Moves on only when the character matches, so a caller can try one character after another at
    // the same place.
    bool take(QChar c) {
        if (atEnd() || text_[at_] != c)
            return false;
        ++at_;
        return true;
    }
    // Up to maxDigits digits appended to out; how many.
    int digits(std::string& out, int maxDigits = 1 << 20) {
        int count = 0;
        while (!atEnd() && isDigit(text_[at_]) && count < maxDigits) {
            out += char(text_[at_++].unicode());
            ++count;
        }
        return count;
    }
    // -1 where no digit stands here, which no digits can give as the sign is never read. maxDigits
    // must stay small enough for the result to fit an int; the callers pass 2 or 4.
    int number(int maxDigits) {
        std::string digitsText;
        if (digits(digitsText, maxDigits) == 0)
            return -1;
        return std::stoi(digitsText);
    }

private:
    QStringView text_;
    qsizetype at_ = 0;
};

// The integer part: digits, or digits in groups of three after the first one to three.
bool integerPart(Cursor& cursor, QChar group, std::string& digits) {
    // With no digit, more than three, or no group separator, grouping is not tried. In "1234.567"
    // with '.' as group, the '.' is left unread and numberOf refuses the field because the cursor
    // is not at the end.
    const int first = cursor.digits(digits);
    if (first == 0 || first > 3 || group.isNull())
        return true;
    while (cursor.take(group)) {
        // A group is exactly three digits: "1.25" fails here, while in "1.2345" the 5 is left over
        // and fails numberOf's check for the end.
        if (cursor.digits(digits, 3) != 3)
            return false;
    }
    return true;
}

bool tooManyDigits(const std::string& digits) {
    // Leading zeros do not count but trailing ones do: "0" and "000123" together have three
    // significant digits, a 1 with fifteen zeros has sixteen. All zeros never are too many.
    const size_t significant = digits.find_first_not_of('0');
    return significant != std::string::npos && digits.size() - significant > MaxSignificantDigits;
}

std::optional<double> numberOf(QStringView text, const RegionalForms& forms) {
    double scale = 1;
    // One percent sign is taken off, at either end. In "%5%" the second one remains and makes the
    // field text, as does the space left over in "5 %".
    if (text.startsWith(u'%') || text.endsWith(u'%')) {
        text = text.startsWith(u'%') ? text.sliced(1) : text.chopped(1);
        scale = 0.01;
    }
    Cursor cursor(text);
    // std::from_chars reads '.' as the decimal point whatever the locale, but accepts no leading
    // '+', so a plus sign is passed over and not copied.
    std::string c; // the number in C notation
    if (cursor.take(u'-'))
        c += '-';
    else
        cursor.take(u'+');
    std::string integer;
    if (!integerPart(cursor, forms.group, integer))
        return std::nullopt;
    // A single zero is fine, as in "0,5"; "00042" and "-007" are refused.
    if (integer.size() > 1 && integer.front() == '0')
        return std::nullopt; // a code: its leading zeros are part of it
    std::string fraction;
    if (cursor.take(forms.decimal))
        cursor.digits(fraction);
    if (integer.empty() && fraction.empty())
        return std::nullopt;
    if (tooManyDigits(integer + fraction))
        return std::nullopt;
    // from_chars gets a digit before the point even for ",5", which becomes "0.5". "1.250,75"
    // becomes "1250.75" and "7" becomes "7.", which is valid too.
    c += (integer.empty() ? "0" : integer) + '.' + fraction;
    if (cursor.take(u'E') || cursor.take(u'e')) {
        const bool negative = cursor.take(u'-');
        if (!negative && !cursor.take(u'+'))
            return std::nullopt;
        std::string exponent;
        if (cursor.digits(exponent, 4) == 0)
            return std::nullopt;
        c += (negative ? "e-" : "e") + exponent;
    }
    if (!cursor.atEnd())
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(c.data(), c.data() + c.size(), value);
    // A value out of a double's range, such as "1E+999", comes back as an error and the field
    // stays text.
    if (error != std::errc() || end != c.data() + c.size() || !std::isfinite(value * scale))
        return std::nullopt;
    return value * scale;
}

std::optional<QTime> timeOf(Cursor& cursor) {
    const int hour = cursor.number(2);
    if (hour < 0 || !cursor.take(u':'))
        return std::nullopt;
    const int minute = cursor.number(2);
    int second = 0;
    // A missing number is -1, which QTime::isValid refuses, so "12:" and "12:30:" are no times.
    // Hours end at 23.
    if (minute >= 0 && cursor.take(u':'))
        second = cursor.number(2);
    if (!cursor.atEnd() || !QTime::isValid(hour, minute, second))
        return std::nullopt;
    return QTime(hour, minute, second);
}

std::optional<QDate> dateOf(Cursor& cursor, const RegionalForms& forms) {
    const QChar separator = forms.dateSeparator;
    const Regional::DateOrder order = forms.dateOrder;
    const bool yearFirst = order == Regional::DateOrder::YearMonthDay;
    // The year may take four digits and the others two, so the width read at each place depends on
    // whether the year comes first. A missing separator or number leaves -1, refused below.
    const int n1 = cursor.number(yearFirst ? 4 : 2);
    const int n2 = cursor.take(separator) ? cursor.number(2) : -1;
    const int n3 = cursor.take(separator) ? cursor.number(yearFirst ? 2 : 4) : -1;
    if (n1 < 0 || n2 < 0 || n3 < 0)
        return std::nullopt;
    // Starts from day, month, year; the other two orders only exchange values.
    int year = n3, month = n2, day = n1;
    if (order == Regional::DateOrder::MonthDayYear)
        std::swap(month, day);
    else if (yearFirst)
        year = n1, day = n3;
    // Also keeps out short years: "5.3.24" gives the year 24. QDate::isValid then refuses days
    // such as 30 February.
    if (year < 1900 || !QDate::isValid(year, month, day))
        return std::nullopt;
    return QDate(year, month, day);
}

// A date with a four-digit year, a date and a time of day, or a time of day alone: its serial.
std::optional<double> momentOf(QStringView text, const RegionalForms& forms) {
    Cursor cursor(text);
    // "23:59:59", the longest time alone, has 8 characters, while a date with a time needs at
    // least 12, as in "1.1.2024 1:1". Length and colon thus tell them apart.
    if (text.size() <= 8 && text.contains(u':')) {
        const std::optional<QTime> time = timeOf(cursor);
        return time ? std::optional(sheet::serialOf(QDate(1899, 12, 30), *time, false))
                    : std::nullopt;
    }
    const std::optional<QDate> date = dateOf(cursor, forms);
    // One space may part date and time; at a second one timeOf finds no digit and the field stays
    // text.
    if (!date || (!cursor.atEnd() && !cursor.take(u' ')))
        return std::nullopt;
    QTime time(0, 0);
    if (!cursor.atEnd()) {
        const std::optional<QTime> given = timeOf(cursor);
        if (!given)
            return std::nullopt;
        time = *given;
    }
    return sheet::serialOf(*date, time, false);
}

struct ErrorName {
    quint8 code;
    const char16_t* turkish;
};
// The Turkish names must be in capitals, as errorOf compares them with the upper-cased field.
constexpr std::array<ErrorName, 7> ErrorNames = {{
    {CellValue::ErrorNull, u"#BOŞ!"},
    {CellValue::ErrorDiv0, u"#SAYI/0!"},
    {CellValue::ErrorValue, u"#DEĞER!"},
    {CellValue::ErrorRef, u"#BAŞV!"},
    {CellValue::ErrorName, u"#AD?"},
    {CellValue::ErrorNum, u"#SAYI!"},
    {CellValue::ErrorNA, u"#YOK"},
}};

// An error value as the spreadsheet shows it, in English ("#N/A") or, in Turkish regional
// settings, in Turkish too ("#YOK").
std::optional<quint8> errorOf(QStringView text, const RegionalForms& forms) {
    const bool turkish = forms.regional.locale().language() == QLocale::Turkish;
    const QString upper = turkish ? forms.regional.toUpper(text.toString()) : QString();
    for (const ErrorName& name : ErrorNames)
        if (text.compare(CellValue::fromError(name.code).errorText(), Qt::CaseInsensitive) == 0 ||
            (turkish && upper == QStringView(name.turkish)))
            return name.code;
    return std::nullopt;
}

// A boolean as the spreadsheet shows it, in any case; the locale's upper-casing only where the
// first letter may start one.
std::optional<bool> booleanOf(QStringView text, const RegionalForms& forms) {
    for (const bool value : {true, false}) {
        const QString& name = forms.booleans[value];
        // The cheap tests of length and first letter come first, so most text never reaches the
        // locale's upper-casing. The field must not be empty, which typeField sees to.
        if (text.size() == name.size() && text.front().toUpper() == name.front() &&
            forms.regional.toUpper(text.toString()) == name)
            return value;
    }
    return std::nullopt;
}

} // namespace

// Keeps a reference to settings, which must therefore outlive this object.
RegionalForms::RegionalForms(const Regional& settings)
    : regional(settings), decimal(settings.decimalSeparator()),
      dateSeparator(settings.dateSeparator()),
      dateOrder(settings.dateOrder()), booleans{settings.booleanName(false),
                                                settings.booleanName(true)} {
    const QString groups = settings.locale().groupSeparator();
    // A null group turns grouping off in integerPart.
    group = groups.size() == 1 ? groups.front() : QChar();
}

TypedField typeField(QStringView field, const RegionalForms& forms) {
    // Trimming serves recognition only. A Text result carries no characters, so the caller still
    // needs the field itself.
    const QStringView text = trimmedSpaces(field);
    TypedField typed;
    if (text.isEmpty())
        return typed;
    const QChar first = text.front();
    if (isDigit(first) || first == u'-' || first == u'+' || first == u'%' ||
        first == forms.decimal) {
        // "1.250" ends here as 1250 where '.' is the group separator. "12.05.2024" fails as a
        // number, its second group having two digits, and goes on to momentOf.
        if (const std::optional<double> number = numberOf(text, forms)) {
            typed.kind = TypedField::Number;
            typed.number = *number;
        } else if (const std::optional<double> serial = momentOf(text, forms)) {
            typed.kind = TypedField::Date;
            typed.number = *serial;
        }
    } else if (first == u'#') {
        if (const std::optional<quint8> code = errorOf(text, forms)) {
            typed.kind = TypedField::Error;
            typed.errorCode = *code;
        }
    } else if (const std::optional<bool> value = booleanOf(text, forms)) {
        typed.kind = TypedField::Boolean;
        typed.boolean = *value;
    }
    return typed;
}

} // namespace garvina::csv
