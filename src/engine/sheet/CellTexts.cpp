/*
 * Turns the text forms of dates, times, durations, numbers and errors into values, and a date with
 * its time into a serial number. The parsers return nothing for a text they do not accept.
 * parseIsoDateTime rests on two helpers: digits, which gives -1 for text that is too short or not
 * numeric, and parseTime, which leaves whatever follows the time unread. errorCodeOf is
 * shownErrorCode with a fallback.
 */
#include "CellTexts.h"

#include "CellValue.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>

namespace garvina::sheet {

namespace {

const QDate Epoch1900(1899, 12, 30);
const QDate Epoch1904(1904, 1, 1);
const QDate LeapDayFollows(1900, 3, 1);
const QDate Year1900(1900, 1, 1);

// Digits at text[at, at + count) as a number; -1 where they are not all digits.
int digits(std::string_view text, size_t at, size_t count) {
    // Checked here so that callers may ask for positions past the end. They ask for four digits at
    // most, so the int cannot overflow.
    if (at + count > text.size())
        return -1;
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// "HH:MM[:SS[.fff]]" at the start of text; the rest (a zone) is left.
std::optional<QTime> parseTime(std::string_view text) {
    const int hour = digits(text, 0, 2);
    const int minute = text.size() > 2 && text[2] == ':' ? digits(text, 3, 2) : -1;
    if (hour < 0 || minute < 0)
        return std::nullopt;
    int second = 0;
    int millisecond = 0;
    if (text.size() > 5 && text[5] == ':') {
        second = digits(text, 6, 2);
        if (second < 0)
            return std::nullopt;
        if (text.size() > 8 && (text[8] == '.' || text[8] == ',')) {
            double fraction = 0;
            double scale = 0.1;
            for (size_t i = 9; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
                fraction += (text[i] - '0') * scale;
                scale /= 10;
            }
            // Rounding can reach 1000, as .9996 does; the min below keeps it at 999, since QTime
            // would refuse 1000.
            millisecond = int(std::lround(fraction * 1000));
        }
    }
    // QTime has no 24:00, so the last millisecond of the same day takes its place. 24:30 goes on
    // to QTime and is refused.
    if (hour == 24 && minute == 0 && second == 0)
        return QTime(23, 59, 59, 999);
    const QTime time(hour, minute, second, std::min(millisecond, 999));
    return time.isValid() ? std::optional(time) : std::nullopt;
}

} // namespace

double serialOf(QDate date, QTime time, bool dates1904) {
    qint64 days;
    // 1900-01-01 lies 2 days after Epoch1900 and gives 1, 1900-02-28 gives 60 - 1 = 59, and
    // 1900-03-01 gives 61, which leaves 60 for the day that never was.
    if (dates1904)
        days = Epoch1904.daysTo(date);
    else if (date >= Year1900 && date < LeapDayFollows)
        days = Epoch1900.daysTo(date) - 1;
    else
        days = Epoch1900.daysTo(date);
    // The time is a fraction of a day: 18:00 adds 64,800,000 / 86,400,000 = 0.75.
    return double(days) + double(time.msecsSinceStartOfDay()) / 86'400'000.0;
}

std::optional<DateAndTime> parseIsoDateTime(std::string_view text) {
    // A colon in third place means a time; a date has a digit of its year there.
    if (text.size() >= 5 && text[2] == ':') {
        const std::optional<QTime> time = parseTime(text);
        if (!time)
            return std::nullopt;
        return DateAndTime{Epoch1900, *time};
    }
    const int year = digits(text, 0, 4);
    const int month = text.size() > 4 && text[4] == '-' ? digits(text, 5, 2) : -1;
    const int day = text.size() > 7 && text[7] == '-' ? digits(text, 8, 2) : -1;
    const QDate date(year, month, day);
    // QDate accepts negative years, so the -1 of an unreadable year has to be caught apart from
    // isValid.
    if (year < 0 || month < 0 || day < 0 || !date.isValid())
        return std::nullopt;
    if (text.size() == 10)
        return DateAndTime{date, QTime(0, 0)};
    // The day took characters 8 and 9 and a length of ten has returned, so text[10] exists. A date
    // alone may carry Z but no other zone: "2024-05-13+02:00" is refused.
    if (text[10] != 'T' && text[10] != ' ')
        return text.substr(10) == "Z" ? std::optional(DateAndTime{date, QTime(0, 0)})
                                      : std::nullopt;
    const std::optional<QTime> time = parseTime(text.substr(11));
    if (!time)
        return std::nullopt;
    return DateAndTime{date, *time};
}

std::optional<double> parseIsoDuration(std::string_view text) {
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() != 'P')
        return std::nullopt;
    text.remove_prefix(1);
    double seconds = 0;
    bool inTime = false;
    bool any = false;
    // Each pass takes a T or one amount with its unit. "P1DT12H" gives 86400 + 43200 = 129600
    // seconds, returned as 1.5 days. An M counts only after the T, as minutes; years and months
    // have no fixed length and are refused.
    while (!text.empty()) {
        if (text.front() == 'T') {
            inTime = true;
            text.remove_prefix(1);
            continue;
        }
        double amount = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), amount);
        // An amount at the very end has no unit to read at *end. from_chars takes a minus sign
        // itself, so "PT-5M" is refused here.
        if (error != std::errc() || end == text.data() + text.size() || amount < 0)
            return std::nullopt;
        const char unit = *end;
        text.remove_prefix(size_t(end - text.data()) + 1);
        if (unit == 'D' && !inTime)
            seconds += amount * 86400;
        else if (unit == 'H' && inTime)
            seconds += amount * 3600;
        else if (unit == 'M' && inTime)
            seconds += amount * 60;
        else if (unit == 'S' && inTime)
            seconds += amount;
        else
            return std::nullopt;
        any = true;
    }
    // "P" and "PT" hold no amount. from_chars also reads "inf", which stops here.
    if (!any || !std::isfinite(seconds))
        return std::nullopt;
    return (negative ? -seconds : seconds) / 86400;
}

std::optional<double> parseNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' ||
                             text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' ||
                             text.back() == '\r'))
        text.remove_suffix(1);
    // from_chars does not take a leading plus.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up, so "12 kg" is no number. "inf" and "nan" get through
    // from_chars and fail isfinite.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

quint8 errorCodeOf(std::string_view text) {
    return shownErrorCode(text).value_or(CellValue::ErrorNA);
}

std::optional<quint8> shownErrorCode(std::string_view text) {
    const QString shown = QString::fromUtf8(text.data(), qsizetype(text.size())).trimmed();
    // Compared with the texts CellValue itself gives, so reading an error and showing it agree;
    // case and outer spaces do not matter.
    for (const quint8 code :
         {CellValue::ErrorNull, CellValue::ErrorDiv0, CellValue::ErrorValue, CellValue::ErrorRef,
          CellValue::ErrorName, CellValue::ErrorNum, CellValue::ErrorNA})
        if (CellValue::fromError(code).errorText().compare(shown, Qt::CaseInsensitive) == 0)
            return code;
    static const QRegularExpression libreOfficeError(QStringLiteral("^Err:[0-9]{3}$"));
    if (libreOfficeError.match(shown).hasMatch())
        return CellValue::ErrorNA;
    return std::nullopt;
}

} // namespace garvina::sheet
