#include "run/DataRow.h"

#include "CellText.h"
#include "Conversions.h"
#include "Error.h"
#include "db/Query.h"
#include "run/Statements.h"
#include "xls/Workbook.h"

namespace garvina {

DataRow::DataRow(int number, const Worksheet& sheet, Statements& statements, RowWriter& units,
                 const Regional& regional)
    : number_(number), sheet_(sheet), statements_(statements), units_(units), regional_(regional) {}

QString DataRow::shown(int column) const {
    if (const auto text = textOf(column))
        return *text;
    return size_t(column) < errorShown_.size() ? errorShown_[size_t(column)] : QString();
}

std::optional<QString> DataRow::textOf(int column) const {
    return size_t(column) < read_.size() ? read_[size_t(column)] : std::nullopt;
}

Query& DataRow::query(const QString& statement) { return statements_[statement]; }

void DataRow::readColumn(const Column& column, Query& target) {
    if (column.conversion == Conversion::NotRead)
        return;
    const auto slot = size_t(column.column);
    if (read_.size() <= slot) {
        read_.resize(slot + 1);
        errorShown_.resize(slot + 1);
    }
    const CellValue value = sheet_.value(number_, column.column);
    if (value.kind == CellValue::Kind::Error) {
        errorShown_[slot] = value.errorText();
        throw CellError(value.errorText());
    }
    const QString trimmed = trimControls(displayText(value, regional_));
    const QString text = cutText(column, trimmed);
    read_[slot] = text;
    bind(column, trimmed, text, target);
}

QString DataRow::cutText(const Column& column, const QString& trimmed) const {
    switch (column.conversion) {
    case Conversion::FirstChar: return cutToWidth(trimmed, 1);
    case Conversion::UpperText: return cutToWidth(regional_.toUpper(trimmed), column.width);
    default: return column.width > 0 ? cutToWidth(trimmed, column.width) : trimmed;
    }
}

void DataRow::bind(const Column& column, const QString& trimmed, const QString& text,
                   Query& target) {
    if (column.parameter.isEmpty())
        return;
    switch (column.conversion) {
    case Conversion::Float: target.setFloat(column.parameter, toFloat(trimmed, regional_)); break;
    case Conversion::Int16: target.setInteger(column.parameter, toInt16(trimmed)); break;
    case Conversion::Date: target.setDate(column.parameter, toDate(trimmed, regional_)); break;
    case Conversion::Text:
    case Conversion::FirstChar:
    case Conversion::UpperText:
        target.setText(column.parameter, column.filter ? column.filter(text) : text);
        break;
    case Conversion::NotRead: break;
    }
}

} // namespace garvina
