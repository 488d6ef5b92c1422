/*
 * Makes cell values by kind: each factory starts from a default CellValue and sets the kind with
 * just the fields that kind uses, so the rest keep their defaults and the defaulted == compares
 * two values of one kind by payload alone.
 */
#include "CellValue.h"

namespace garvina {

CellValue CellValue::fromText(QString text) {
    CellValue v;
    v.kind = Kind::Text;
    v.text = std::move(text);
    return v;
}

CellValue CellValue::fromNumber(double number) {
    CellValue v;
    v.kind = Kind::Number;
    v.number = number;
    return v;
}

CellValue CellValue::fromDate(QDate date) {
    CellValue v;
    v.kind = Kind::Date;
    v.date = date;
    return v;
}

CellValue CellValue::fromDateTime(QDate date, QTime time) {
    CellValue v;
    v.kind = Kind::DateTime;
    v.date = date;
    v.time = time;
    return v;
}

CellValue CellValue::fromBoolean(bool value) {
    CellValue v;
    v.kind = Kind::Boolean;
    v.boolean = value;
    return v;
}

CellValue CellValue::fromError(quint8 code) {
    CellValue v;
    v.kind = Kind::Error;
    v.errorCode = code;
    return v;
}

// Differs from a default value in kind, so isEmpty() is false for it.
CellValue CellValue::noResult() {
    CellValue v;
    v.kind = Kind::NoResult;
    return v;
}

// Meaningful for Kind::Error alone: the other factories leave errorCode at 0, which would read
// "#NULL!".
QString CellValue::errorText() const {
    switch (errorCode) {
    case ErrorNull: return QStringLiteral("#NULL!");
    case ErrorDiv0: return QStringLiteral("#DIV/0!");
    case ErrorValue: return QStringLiteral("#VALUE!");
    case ErrorRef: return QStringLiteral("#REF!");
    case ErrorName: return QStringLiteral("#NAME?");
    case ErrorNum: return QStringLiteral("#NUM!");
    // ErrorNA (0x2A) lands here too.
    default: return QStringLiteral("#N/A");
    }
}

} // namespace garvina
