#pragma once

#include "Regional.h"

#include <QDate>
#include <QString>

namespace garvina {

// Typed conversions of a trimmed cell text by the regional settings. Each throws CellError
// on a text that is not of its type, the empty text included.

// Sign, digits, the regional decimal separator, an exponent; no group separators.
double toFloat(const QString& text, const Regional& regional);
// A whole number in decimal digits, within 32 bits: the same in every region.
qint32 toInteger(const QString& text);
// A whole number within -32768..32767; outside fails rather than wrapping.
qint16 toInt16(const QString& text);
// A date in the order of the regional short date format, numbers separated by the regional
// date separator; two numbers mean this year; a year of one or two digits falls in the
// hundred years that begin 50 years before this year.
QDate toDate(const QString& text, const Regional& regional);

} // namespace garvina
