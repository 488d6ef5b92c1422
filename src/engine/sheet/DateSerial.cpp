/*
 * Converts a spreadsheet serial into a date, a date with a time or a time of day, by rounding to
 * whole seconds and splitting off the days.
 */
#include "DateSerial.h"

#include <cmath>

namespace garvina::sheet {

namespace {

constexpr qint64 SecondsPerDay = 86400;
constexpr qint64 LastSerial1900 = 2958465; // 9999-12-31
constexpr qint64 Serials1904Behind = 1462; // 1904-01-01 is serial 1462 of the 1900 system
constexpr int LeapDay1900 = 60;

const QDate Epoch1900(1899, 12, 30); // day 0 of the serials from 61 on
const QDate Epoch1904(1904, 1, 1);

QDate dayOfSerial(qint64 days, bool dates1904) {
    if (dates1904)
        return Epoch1904.addDays(days);
    // Serial 1 gives 1899-12-30 plus 2 days, 1900-01-01; serial 59 gives 1900-02-28.
    if (days < LeapDay1900)
        return Epoch1900.addDays(days + 1);
    if (days == LeapDay1900)
        return QDate(1900, 2, 28);
    return Epoch1900.addDays(days);
}

} // namespace

std::optional<CellValue> dateOfSerial(double serial, bool dates1904) {
    // Both systems end on 9999-12-31, which is serial 2957003 when counting from 1904.
    const qint64 lastDay = dates1904 ? LastSerial1900 - Serials1904Behind : LastSerial1900;
    if (!std::isfinite(serial) || serial < 0 || serial >= double(lastDay + 1))
        return std::nullopt;
    const qint64 total = std::llround(serial * SecondsPerDay);
    const qint64 days = total / SecondsPerDay;
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(total % SecondsPerDay) * 1000);
    // Rounding can carry a serial just below the limit into the next day, so the range is checked
    // again.
    if (days > lastDay)
        return std::nullopt;
    // Decided after rounding: 0.999999 becomes 86400 seconds and so day 1.
    if (days == 0)
        return CellValue::fromDateTime(Epoch1900, time);
    const QDate date = dayOfSerial(days, dates1904);
    if (time == QTime(0, 0))
        return CellValue::fromDate(date);
    return CellValue::fromDateTime(date, time);
}

} // namespace garvina::sheet
