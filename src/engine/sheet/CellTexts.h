#pragma once

#include <QDate>
#include <QString>
#include <QTime>

#include <optional>
#include <string_view>

namespace garvina::sheet {

// The serial number of a date and time of day in the 1900 or the 1904 date system, the
// inverse of dateOfSerial: in the 1900 system the days before 1 March 1900 count
// Excel's 29 February 1900, and 1899-12-30 is day 0, the day of a time without a date.
double serialOf(QDate date, QTime time, bool dates1904);

struct DateAndTime {
    QDate date;
    QTime time; // 00:00 for a date alone
};
// An ISO 8601 date "2024-05-13", date and time "2024-05-13T10:30:00[.5][Z|+02:00]" (the zone
// left out, as the spreadsheet shows the time written), or time "10:30:00" (on 1899-12-30).
std::optional<DateAndTime> parseIsoDateTime(std::string_view text);

// An ISO 8601 duration as OpenDocument writes a time of day, "PT10H30M15.5S" (days and a
// minus sign allowed): the number of days it stands for.
std::optional<double> parseIsoDuration(std::string_view text);

// A number in XML's form ("1.5E-3", "-0", "INF" not); nothing where it is not one.
std::optional<double> parseNumber(std::string_view text);

// The error code of an error as the spreadsheet shows it ("#DIV/0!"); #N/A for any other.
quint8 errorCodeOf(std::string_view text);
// The same, only for a text that is one of the spreadsheet's error values ("#NAME?", and
// LibreOffice's own "Err:502" as #N/A); nothing for any other text.
std::optional<quint8> shownErrorCode(std::string_view text);

} // namespace garvina::sheet
