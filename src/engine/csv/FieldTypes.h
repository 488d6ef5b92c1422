#pragma once

#include "Regional.h"

#include <QString>
#include <QStringView>

namespace garvina::csv {

// A field of a text file as the spreadsheet program types it on opening.
struct TypedField {
    enum Kind { Text, Number, Date, Boolean, Error } kind = Text;
    double number = 0; // of a date, its serial in the 1900 date system
    bool boolean = false;
    quint8 errorCode = 0;
};

// What typing needs of the regional settings, taken from them once for a whole file.
struct RegionalForms {
    explicit RegionalForms(const Regional& settings);
    const Regional& regional;
    QChar decimal;
    QChar group; // none where the locale's is not one character
    QChar dateSeparator;
    Regional::DateOrder dateOrder;
    QString booleans[2]; // false, true
};

// By the regional settings: a number with the decimal separator and, in groups of three, the
// group separator ("1.250,75"; a sign, a percent sign, an exponent with its sign "1,5E+3"); a
// date in the order and with the separator of the short date, with a four-digit year, a time
// of day after it or alone; a boolean or an error value as the spreadsheet shows it; any other
// field is text. Unlike the spreadsheet program, a number with a leading zero ("00042") or
// more than 15 significant digits stays text, so that codes keep their digits, and so does a
// number without its exponent's sign ("12E5"), which is a code far more often.
TypedField typeField(QStringView field, const RegionalForms& forms);

} // namespace garvina::csv
