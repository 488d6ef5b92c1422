#pragma once

#include <QDate>
#include <QString>
#include <QTime>

namespace garvina {

// One cell of a worksheet as the spreadsheet holds it.
struct CellValue {
    // NoResult: a formula whose result the file does not hold; it reads as an empty cell.
    enum class Kind { Empty, Text, Number, Date, DateTime, Boolean, Error, NoResult };

    // BIFF error codes
    static constexpr quint8 ErrorNull = 0x00;  // #NULL!
    static constexpr quint8 ErrorDiv0 = 0x07;  // #DIV/0!
    static constexpr quint8 ErrorValue = 0x0F; // #VALUE!
    static constexpr quint8 ErrorRef = 0x17;   // #REF!
    static constexpr quint8 ErrorName = 0x1D;  // #NAME?
    static constexpr quint8 ErrorNum = 0x24;   // #NUM!
    static constexpr quint8 ErrorNA = 0x2A;    // #N/A

    Kind kind = Kind::Empty;
    QString text;      // Text
    double number = 0; // Number
    QDate date;        // Date and DateTime
    QTime time;        // DateTime only
    bool boolean = false;
    quint8 errorCode = 0;

    static CellValue fromText(QString text);
    static CellValue fromNumber(double number);
    static CellValue fromDate(QDate date);
    static CellValue fromDateTime(QDate date, QTime time);
    static CellValue fromBoolean(bool value);
    static CellValue fromError(quint8 code);
    static CellValue noResult();

    bool isEmpty() const { return kind == Kind::Empty; }
    // The error as the spreadsheet shows it ("#N/A"); "#N/A" also for an unknown code.
    QString errorText() const;

    friend bool operator==(const CellValue&, const CellValue&) = default;
};

} // namespace garvina
