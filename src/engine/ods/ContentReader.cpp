#include "ContentReader.h"

#include "CellValue.h"
#include "sheet/CellTexts.h"

#include <algorithm>

namespace garvina::ods {

namespace {

using sheet::CellSink;

constexpr std::string_view OfficeNamespace = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view CalcExtensionNamespace =
    "urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0";
constexpr qint64 MaxSpaces = 1 << 16; // of one text:s; a cell holds 32,767 characters

qint64 count(std::string_view text, qint64 fallback) {
    if (text.empty())
        return fallback;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return fallback;
        value = std::min<qint64>(value * 10 + (c - '0'), qint64(1) << 40);
    }
    return std::max<qint64>(value, 1);
}

bool isCell(std::string_view name) { return name == "table-cell" || name == "covered-table-cell"; }

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

} // namespace

void ContentReader::startElement(std::string_view name, const xml::Attributes& a) {
    if (inCell_) {
        ++depth_;
        startInCell(name, a);
        return;
    }
    if (tableDepth_ == 0) {
        styles_.element(name, a);
    }
    if (name == "table") {
        if (++tableDepth_ == 1) {
            ++tables_;
            const std::string_view tableName = a.value("name");
            names_.append(QString::fromUtf8(tableName.data(), qsizetype(tableName.size())));
        }
    } else if (!readingRows()) {
        return;
    } else if (name == "table-row") {
        rowRepeat_ = count(a.value("number-rows-repeated"), 1);
        column_ = 1;
        rowCells_.clear();
    } else if (isCell(name)) {
        startCell(a);
    } else if (name == "table-column") {
        startColumn(a);
    }
}

void ContentReader::startColumn(const xml::Attributes& a) {
    const qint64 repeat = count(a.value("number-columns-repeated"), 1);
    const std::string style(a.value("default-cell-style-name"));
    for (qint64 i = 0; i < repeat && columnStyles_.size() < size_t(CellSink::StoredColumns); ++i)
        columnStyles_.push_back(style);
}

void ContentReader::endElement(std::string_view name) {
    if (inCell_) {
        if (depth_ == 0) {
            endCell();
            return;
        }
        if (depth_ == paragraphDepth_)
            paragraphDepth_ = 0;
        if (depth_ == skipDepth_)
            skipDepth_ = 0;
        --depth_;
        return;
    }
    if (name == "table")
        --tableDepth_;
    else if (name == "table-row" && readingRows())
        endRow();
}

void ContentReader::characters(std::string_view text) {
    if (inCell_ && paragraphDepth_ > 0 && skipDepth_ == 0 && wantsText_)
        appendText(text);
}

// Within a paragraph the spreadsheet shows a run of white space as one space; spaces of their
// own are text:s elements.
void ContentReader::appendText(std::string_view text) {
    for (const char c : text) {
        if (!isSpace(c))
            text_ += c;
        else if (!text_.empty() && text_.back() != ' ' && text_.back() != '\n')
            text_ += ' ';
    }
}

void ContentReader::startCell(const xml::Attributes& a) {
    inCell_ = true;
    depth_ = 0;
    cellRepeat_ = 1;
    type_.clear();
    style_.clear();
    error_ = false;
    hasStringValue_ = false;
    hasFormula_ = false;
    stringValue_.clear();
    std::string_view value, dateValue, timeValue, booleanValue;
    for (int i = 0; i < a.size(); ++i) {
        const std::string_view name = a.localName(i);
        if (name == "value-type") {
            if (a.namespaceUri(i) == CalcExtensionNamespace)
                error_ = a.valueAt(i) == "error";
            else if (type_.empty() || a.namespaceUri(i) == OfficeNamespace)
                type_ = a.valueAt(i);
        } else if (name == "value") {
            value = a.valueAt(i);
        } else if (name == "date-value") {
            dateValue = a.valueAt(i);
        } else if (name == "time-value") {
            timeValue = a.valueAt(i);
        } else if (name == "boolean-value") {
            booleanValue = a.valueAt(i);
        } else if (name == "string-value") {
            hasStringValue_ = true;
            stringValue_ = a.valueAt(i);
        } else if (name == "formula") {
            hasFormula_ = true;
        } else if (name == "style-name") {
            style_ = a.valueAt(i);
        } else if (name == "number-columns-repeated") {
            cellRepeat_ = count(a.valueAt(i), 1);
        }
    }
    value_ = type_ == "date"      ? dateValue
             : type_ == "time"    ? timeValue
             : type_ == "boolean" ? booleanValue
                                  : value;
    // the text of a number or a date only shows its value
    wantsText_ = error_ || type_.empty() || type_ == "string";
    if (style_.empty() && column_ <= qint64(columnStyles_.size()))
        style_ = columnStyles_[size_t(column_ - 1)];
    paragraphs_ = 0;
    paragraphDepth_ = 0;
    skipDepth_ = 0;
    text_.clear();
}

void ContentReader::startInCell(std::string_view name, const xml::Attributes& a) {
    if (skipDepth_ > 0)
        return;
    if (paragraphDepth_ == 0) {
        if (name == "p" && depth_ == 1) {
            if (paragraphs_++ > 0)
                text_ += '\n';
            paragraphDepth_ = depth_;
        }
        return;
    }
    if (name == "s") {
        text_.append(size_t(std::min(count(a.value("c"), 1), MaxSpaces)), ' ');
    } else if (name == "tab") {
        text_ += '\t';
    } else if (name == "line-break") {
        text_ += '\n';
    } else if (name == "note" || name == "annotation" || name == "ruby-text") {
        skipDepth_ = depth_;
    }
}

void ContentReader::endCell() {
    inCell_ = false;
    Cell cell{column_, cellRepeat_, Kind::None, 0, {}};
    column_ += cellRepeat_;
    if (error_) {
        cell.kind = Kind::Error;
        cell.number = sheet::errorCodeOf(text_);
    } else if (type_ == "float" || type_ == "percentage" || type_ == "currency") {
        if (const std::optional<double> number = sheet::parseNumber(value_)) {
            cell.kind = styles_.showsDate(style_) ? Kind::Date : Kind::Number;
            cell.number = *number;
        }
    } else if (type_ == "date") {
        if (const auto moment = sheet::parseIsoDateTime(value_)) {
            cell.kind = Kind::Date;
            cell.number = sheet::serialOf(moment->date, moment->time, false);
        }
    } else if (type_ == "time") {
        if (const std::optional<double> days = sheet::parseIsoDuration(value_)) {
            cell.kind = Kind::Date;
            cell.number = *days;
        }
    } else if (type_ == "boolean") {
        cell.kind = Kind::Boolean;
        cell.number = value_ == "true" || value_ == "1";
    }
    // The string value is the cell's text where it has one; the paragraphs show it formatted.
    if (cell.kind == Kind::None && hasStringValue_ && type_ == "string") {
        cell.kind = Kind::Text;
        cell.text = QString::fromUtf8(stringValue_.data(), qsizetype(stringValue_.size()));
    } else if (cell.kind == Kind::None && (type_ == "string" || !text_.empty())) {
        cell.kind = Kind::Text;
        cell.text = QString::fromUtf8(text_.data(), qsizetype(text_.size()));
    }
    // A formula of neither a value nor a paragraph holds no result; the spreadsheet program
    // writes an empty text result as an empty paragraph without a value type.
    if (cell.kind == Kind::None && hasFormula_ && (!type_.empty() || paragraphs_ == 0))
        cell.kind = Kind::NoResult;
    if (cell.kind != Kind::None && CellSink::stored(row_, cell.column))
        rowCells_.push_back(std::move(cell));
}

void ContentReader::endRow() {
    if (!rowCells_.empty()) {
        const qint64 lastRow = std::min<qint64>(row_ + rowRepeat_ - 1, CellSink::MaxRows);
        for (qint64 row = row_; row <= lastRow; ++row)
            for (const Cell& cell : rowCells_) {
                const qint64 lastColumn =
                    std::min<qint64>(cell.column + cell.repeat - 1, CellSink::StoredColumns);
                for (qint64 column = cell.column; column <= lastColumn; ++column)
                    place(int(row), int(column), cell);
            }
    }
    row_ = std::min<qint64>(row_ + rowRepeat_, qint64(1) << 40);
    rowRepeat_ = 1;
    rowCells_.clear();
}

void ContentReader::place(int row, int column, const Cell& cell) {
    switch (cell.kind) {
    case Kind::Number: sink_.number(row, column, cell.number, false); break;
    case Kind::Date: sink_.number(row, column, cell.number, true); break;
    case Kind::Boolean: sink_.boolean(row, column, cell.number != 0); break;
    case Kind::Error: sink_.error(row, column, quint8(cell.number)); break;
    case Kind::Text: sink_.text(row, column, cell.text); break;
    case Kind::NoResult: sink_.noResult(row, column); break;
    case Kind::None: break;
    }
}

} // namespace garvina::ods
