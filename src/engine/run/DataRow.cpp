#include "run/DataRow.h"

#include "CellText.h"
#include "Conversions.h"
#include "Error.h"
#include "db/Query.h"
#include "run/Notices.h"
#include "run/Statements.h"
#include "sheet/SheetRow.h"

#include <cmath>
#include <limits>

namespace garvina {

DataRow::DataRow(Statements& statements, RowWriter& units, const Regional& regional, int columns,
                 int keyColumn)
    : number_(0), keyColumn_(keyColumn), statements_(statements), units_(units),
      regional_(regional), read_(size_t(columns) + 1), numberOf_(size_t(columns) + 1),
      errorShown_(size_t(columns) + 1) {}

void DataRow::start(int number, const sheet::SheetRow& cells) {
    number_ = number;
    cells_ = &cells;
    for (auto& text : read_)
        text.reset();
    for (auto& held : numberOf_)
        held.reset();
    for (QString& shown : errorShown_)
        shown.clear();
    notices_.clear();
    refusal_.clear();
}

QString DataRow::shown(int column) const {
    if (const auto text = textOf(column))
        return *text;
    return size_t(column) < errorShown_.size() ? errorShown_[size_t(column)] : QString();
}

std::optional<QString> DataRow::textOf(int column) const {
    // A negative column gives nothing too, as size_t turns it into a huge number.
    if (size_t(column) >= read_.size())
        return std::nullopt;
    const auto slot = size_t(column);
    // A number's text is laid out on the first request and then kept, so a number nobody asks
    // about costs no formatting.
    if (numberOf_[slot]) {
        read_[slot] = numberText(*numberOf_[slot], regional_);
        numberOf_[slot].reset();
    }
    return read_[slot];
}

Query& DataRow::query(const QString& statement) { return statements_[statement]; }

void DataRow::readColumn(const Column& column, Query& target) {
    if (column.conversion == Conversion::NotRead)
        return;
    const auto slot = size_t(column.column);
    if (read_.size() <= slot) {
        read_.resize(slot + 1);
        numberOf_.resize(slot + 1);
        errorShown_.resize(slot + 1);
    }
    CellValue value = cells_->value(column.column);
    if (value.kind == CellValue::Kind::Error) {
        errorShown_[slot] = value.errorText();
        if (!column.parameter.isEmpty()) // a failure line shows it as it is
            note(column,
                 QStringLiteral("'%1' bir hata değeri; boş yazıldı").arg(value.errorText()));
        throw CellError(value.errorText());
    }
    if (value.kind == CellValue::Kind::NoResult)
        note(column, formulaWithoutResultText());
    if (value.kind == CellValue::Kind::Number && bindNumber(column, value.number, target)) {
        numberOf_[slot] = value.number; // its text when something asks for it
        return;
    }
    QString trimmed =
        trimControls(value.kind == CellValue::Kind::Text ? std::move(value.text)
                                                         : displayText(value, regional_));
    if (column.column == keyColumn_ && trimmed.size() > column.width) {
        refuseKey(column, trimmed);
        return;
    }
    const bool empty = trimmed.isEmpty();
    // a text column's text is the one buffer from the cell to the database: each copy of a
    // shared text is an atomic count, a good part of a row's cost
    const bool boundAsText = column.conversion != Conversion::Float &&
                             column.conversion != Conversion::Int16 &&
                             column.conversion != Conversion::Date;
    const QString& text =
        read_[slot].emplace(cutText(column, boundAsText ? std::move(trimmed) : trimmed));
    try {
        bind(column, boundAsText ? text : trimmed, text, target);
    } catch (const CellError& e) {
        // an empty cell is NULL in the database too
        if (!empty)
            note(column, e.message() + QStringLiteral("; boş yazıldı"));
        throw;
    }
}

// Cut, the key would find or make the record of another key: the row is refused, the key
// shown whole.
void DataRow::refuseKey(const Column& column, const QString& key) {
    read_[size_t(column.column)] = key;
    refusal_ = QStringLiteral("%1 %2 karakter; en çok %3 olabilir")
                   .arg(column.header)
                   .arg(key.size())
                   .arg(column.width);
}

void DataRow::note(const Column& column, const QString& text) {
    notices_.push_back({number_, column.column, column.header + u' ' + text});
}

namespace {

// Whether a number's exact value has at most 15 significant digits: its text then reads back
// as the number itself. A whole number below 10^15, or one that a few halvings make whole.
bool exactlyShown(double number) {
    const double magnitude = std::abs(number);
    // Written as a negation so that NaN, which is not less than anything, is turned away along
    // with infinity and large values.
    if (!(magnitude < 1e15))
        return false;
    double scaled = magnitude;
    int halvings = 0;
    // Counts the doublings that make the value whole: 0.375 takes 3 (0.75, 1.5, 3), while 0.1 is
    // still not whole after 12 and goes by its text.
    while (scaled != std::floor(scaled)) {
        if (++halvings > 12)
            return false;
        scaled *= 2; // exact
    }
    // m / 2^k has k decimals after the point
    static constexpr double powers[] = {1,   1e1, 1e2,  1e3,  1e4,  1e5,  1e6, 1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14};
    int whole = 0;
    // Counts the digits before the point: 999 gives 3, 0.375 gives 0. The bound of 15 keeps the
    // index inside the table.
    while (whole < 15 && magnitude >= powers[whole])
        ++whole;
    // 1234.5 has 4 + 1 digits and passes; 123456789012.0625 has 12 + 4 = 16 and does not.
    return whole + halvings <= 15;
}

} // namespace

bool DataRow::bindNumber(const Column& column, double number, Query& target) {
    // A column with a width goes by its text, which may need cutting; one without a parameter has
    // nothing to bind.
    if (column.parameter.isEmpty() || column.width > 0 || !exactlyShown(number))
        return false;
    if (number == 0)
        number = 0; // the text of -0 is "0"
    switch (column.conversion) {
    case Conversion::Float: target.setFloat(column.parameter, number); return true;
    case Conversion::Int16:
        if (number != std::floor(number) || number < std::numeric_limits<qint16>::min() ||
            number > std::numeric_limits<qint16>::max())
            return false; // its conversion fails, with the text's words
        target.setInteger(column.parameter, qint64(number));
        return true;
    default: return false;
    }
}

QString DataRow::cutText(const Column& column, QString text) {
    const int width = column.conversion == Conversion::FirstChar ? 1 : column.width;
    if (width <= 0)
        return text;
    if (column.conversion == Conversion::UpperText)
        text = regional_.toUpper(text);
    const qsizetype whole = text.size();
    text = cutToWidth(std::move(text), width);
    if (text.size() < whole)
        note(column,
             QStringLiteral("%1 karakter, ilk %2 karakteri yazıldı").arg(whole).arg(text.size()));
    return text;
}

void DataRow::bind(const Column& column, const QString& trimmed, const QString& text,
                   Query& target) {
    if (column.parameter.isEmpty())
        return;
    // Numbers and dates convert from the trimmed text, not the cut one, so a width does not
    // shorten their values.
    switch (column.conversion) {
    case Conversion::Float: target.setFloat(column.parameter, toFloat(trimmed, regional_)); break;
    case Conversion::Int16: target.setInteger(column.parameter, toInt16(trimmed)); break;
    case Conversion::Date: target.setDate(column.parameter, toDate(trimmed, regional_)); break;
    case Conversion::Text:
    case Conversion::FirstChar:
    case Conversion::UpperText:
        // The filter's result goes to the parameter alone; read_ keeps the cut text.
        target.setText(column.parameter, column.filter ? column.filter(text) : text);
        break;
    case Conversion::NotRead: break;
    }
}

} // namespace garvina
