/*
 * Turns the XML events of an ODS document's content into cells for a sink. startElement() and
 * endElement() follow tables, rows and cells; once a cell is open, inner elements go to
 * startInCell() until the cell's own end tag. startCell() takes the attributes, characters() adds
 * paragraph text, and endCell() decides the cell's kind and puts it into rowCells_. Cells are
 * placed only in endRow(), which spreads them over their repeated columns and rows, so the
 * position counters must advance even for cells and rows that hold nothing.
 */
#include "ContentReader.h"

#include "CellValue.h"
#include "sheet/CellTexts.h"
#include "sheet/ReadStop.h"

#include <algorithm>

namespace garvina::ods {

namespace {

using sheet::CellSink;

// Accepts digits only: an empty text or any other character, a minus sign included, gives the
// fallback, and 0 becomes 1.
qint64 count(std::string_view text, qint64 fallback) {
    if (text.empty())
        return fallback;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return fallback;
        // Capped after each digit, so that a long row of digits cannot overflow: ten times 2^40
        // plus 9 still fits a qint64.
        value = std::min<qint64>(value * 10 + (c - '0'), qint64(1) << 40);
    }
    return std::max<qint64>(value, 1);
}

// A covered cell lies under a merged one but still takes up its columns; leaving it out would
// shift the cells to its right.
bool isCell(const xml::Name& name) {
    return name.is(TableNamespace, "table-cell") || name.is(TableNamespace, "covered-table-cell");
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

} // namespace

void ContentReader::startElement(const xml::Name& name, const xml::Attributes& a) {
    if (inCell_) {
        // depth_ counts the elements open inside the cell, so a direct child of the cell has depth
        // 1.
        ++depth_;
        startInCell(name, a);
        return;
    }
    if (tableDepth_ == 0) {
        styles_.element(name, a);
    }
    if (name.is(TableNamespace, "table")) {
        // Only an outermost table is counted and named. A table inside a cell does not get here,
        // as inCell_ catches it above.
        if (++tableDepth_ == 1) {
            ++tables_;
            const std::string_view tableName = a.value("name", TableNamespace);
            names_.append(QString::fromUtf8(tableName.data(), qsizetype(tableName.size())));
        }
    } else if (!readingRows()) {
        return;
    } else if (name.is(TableNamespace, "table-row")) {
        rowRepeat_ = count(a.value("number-rows-repeated", TableNamespace), 1);
        column_ = 1;
        rowCells_.clear();
    } else if (isCell(name)) {
        startCell(a);
    } else if (name.is(TableNamespace, "table-column")) {
        startColumn(a);
    }
}

void ContentReader::startColumn(const xml::Attributes& a) {
    const qint64 repeat = count(a.value("number-columns-repeated", TableNamespace), 1);
    const std::string style(a.value("default-cell-style-name", TableNamespace));
    // One entry per column, so column 3 finds its default style at index 2. The cap keeps a huge
    // repeat count from filling memory.
    for (qint64 i = 0; i < repeat && columnStyles_.size() < size_t(CellSink::StoredColumns); ++i)
        columnStyles_.push_back(style);
}

void ContentReader::endElement(const xml::Name& name) {
    if (inCell_) {
        // At depth 0 all inner elements are closed, so this end tag is the cell's own.
        if (depth_ == 0) {
            endCell();
            return;
        }
        // depth_ still includes the element that is ending, so these comparisons must come before
        // the decrement.
        if (depth_ == paragraphDepth_)
            paragraphDepth_ = 0;
        if (depth_ == skipDepth_)
            skipDepth_ = 0;
        --depth_;
        return;
    }
    if (name.is(TableNamespace, "table"))
        --tableDepth_;
    else if (name.is(TableNamespace, "table-row") && readingRows())
        endRow();
}

void ContentReader::characters(std::string_view text) {
    // White space between a cell's elements lies outside any paragraph and is dropped here.
    if (inCell_ && paragraphDepth_ > 0 && skipDepth_ == 0 && wantsText_)
        appendText(text);
}

// Within a paragraph the spreadsheet shows a run of white space as one space; spaces of their
// own are text:s elements.
void ContentReader::appendText(std::string_view text) {
    size_t start = 0;
    // Runs one step past the end so that the last word is appended too. Two spaces, "a", a line
    // break, a space and "b" give "a b" in an empty text_. Since the last character of text_
    // decides, a run split over two calls still yields one space.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isSpace(text[i]))
            continue;
        text_.append(text.substr(start, i - start));
        if (i < text.size() && !text_.empty() && text_.back() != ' ' && text_.back() != '\n')
            text_.append(1, ' ');
        start = i + 1;
    }
}

void ContentReader::startCell(const xml::Attributes& a) {
    inCell_ = true;
    depth_ = 0;
    cellRepeat_ = 1;
    type_.clear();
    style_.clear();
    error_ = false;
    hasFormula_ = false;
    typedByExtension_ = false;
    hasStringValue_ = false;
    stringValue_.clear();
    std::string_view value, dateValue, timeValue, booleanValue;
    for (int i = 0; i < a.size(); ++i) {
        const xml::Name name{a.namespaceUri(i), a.localName(i)};
        // An extension type of any kind also tells endCell() not to look for an error in a
        // formula's shown text.
        if (name.is(CalcExtensionNamespace, "value-type")) {
            error_ = a.valueAt(i) == "error";
            typedByExtension_ = true;
        } else if (name.is(TableNamespace, "formula")) {
            hasFormula_ = true;
        } else if (name.is(TableNamespace, "style-name")) {
            style_ = a.valueAt(i);
        } else if (name.is(TableNamespace, "number-columns-repeated")) {
            cellRepeat_ = count(a.valueAt(i), 1);
        } else if (name.uri != OfficeNamespace) {
            // Past this point the attribute is in the office namespace, so the local name alone is
            // compared.
            continue;
        } else if (name.local == "value-type") {
            type_ = a.valueAt(i);
        } else if (name.local == "value") {
            value = a.valueAt(i);
        } else if (name.local == "date-value") {
            dateValue = a.valueAt(i);
        } else if (name.local == "time-value") {
            timeValue = a.valueAt(i);
        } else if (name.local == "boolean-value") {
            booleanValue = a.valueAt(i);
        } else if (name.local == "string-value") {
            hasStringValue_ = true;
            stringValue_ = a.valueAt(i);
        }
    }
    // Chosen only after the loop, because a value may come before the type that says which one
    // counts.
    value_ = type_ == "date"      ? dateValue
             : type_ == "time"    ? timeValue
             : type_ == "boolean" ? booleanValue
                                  : value;
    // the text of a number or a date only shows its value, unless it shows a formula's error
    wantsText_ = error_ || type_.empty() || type_ == "string" || hasFormula_;
    // A cell without a style of its own takes the default of its column; column_ counts from 1,
    // the vector from 0.
    if (style_.empty() && column_ <= qint64(columnStyles_.size()))
        style_ = columnStyles_[size_t(column_ - 1)];
    paragraphs_ = 0;
    paragraphDepth_ = 0;
    skipDepth_ = 0;
    text_.clear();
}

void ContentReader::startInCell(const xml::Name& name, const xml::Attributes& a) {
    if (skipDepth_ > 0)
        return;
    if (paragraphDepth_ == 0) {
        // The depth test keeps out the paragraphs of an annotation placed directly in the cell,
        // which lie at depth 2.
        if (name.is(TextNamespace, "p") && depth_ == 1) {
            // The line break goes before the second and each later paragraph, so "a" and "b" give
            // two lines with none left over. Empty paragraphs count too, which endCell() relies
            // on.
            if (paragraphs_++ > 0)
                text_.append(1, '\n');
            paragraphDepth_ = depth_;
        }
        return;
    }
    if (name.is(TextNamespace, "s")) {
        // Added directly and not through appendText(), which would shrink the spaces to one; a
        // count of 3 gives three spaces.
        text_.append(size_t(count(a.value("c", TextNamespace), 1)), ' ');
    } else if (name.is(TextNamespace, "tab")) {
        text_.append(1, '\t');
    } else if (name.is(TextNamespace, "line-break")) {
        text_.append(1, '\n');
    } else if (name.is(TextNamespace, "note") || name.is(OfficeNamespace, "annotation") ||
               name.is(TextNamespace, "ruby-text")) {
        // Text inside these elements is not the cell's own, so all of it is passed over until the
        // element at this depth ends.
        skipDepth_ = depth_;
    }
}

void ContentReader::endCell() {
    inCell_ = false;
    Cell cell{column_, cellRepeat_};
    // Moves on before any return below, so that empty cells take up their columns too: a cell at
    // column 3 repeated 4 times puts the next at 7.
    column_ += cellRepeat_;
    // Limited to formulas without an extension type, so a plain text that merely reads like an
    // error stays text.
    const std::optional<quint8> shownError =
        hasFormula_ && !typedByExtension_ ? sheet::shownErrorCode(text_.view()) : std::nullopt;
    if (error_ || shownError) {
        // older writers give an error as a number with the error's text shown
        cell.kind = Kind::Error;
        cell.number = shownError.value_or(sheet::errorCodeOf(text_.view()));
    } else if (type_ == "float" || type_ == "percentage" || type_ == "currency") {
        // A value that cannot be parsed leaves the kind at None: a formula then becomes NoResult
        // below, and a plain cell is dropped.
        if (const std::optional<double> number = sheet::parseNumber(value_)) {
            // A number whose style shows a date is passed on as a date.
            cell.kind = styles_.showsDate(style_) ? Kind::Date : Kind::Number;
            cell.number = *number;
        }
    } else if (type_ == "date") {
        if (const auto moment = sheet::parseIsoDateTime(value_)) {
            cell.kind = Kind::DayDate;
            cell.date = moment->date;
            cell.time = moment->time;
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
    // A cell typed as string is a text even when empty; one without a type needs some text.
    if (cell.kind == Kind::None && (type_ == "string" || (type_.empty() && !text_.empty())))
        cell.kind = Kind::Text;
    // A formula of neither a value nor a paragraph holds no result; the spreadsheet program
    // writes an empty text result as an empty paragraph without a value type.
    if (cell.kind == Kind::None && hasFormula_ && (!type_.empty() || paragraphs_ == 0))
        cell.kind = Kind::NoResult;
    if (cell.kind == Kind::None || !CellSink::stored(row_, cell.column))
        return;
    // The string value is the cell's text where it has one; the paragraphs show it formatted.
    if (cell.kind == Kind::Text)
        cell.keptText = sink_.keepText(
            hasStringValue_ && type_ == "string"
                ? QString::fromUtf8(stringValue_.data(), qsizetype(stringValue_.size()))
                : text_.take());
    rowCells_.push_back(cell);
}

void ContentReader::endRow() {
    // A row without cells skips the loops, so a large repeat count on it costs nothing.
    if (!rowCells_.empty()) {
        // Row 5 repeated 3 times fills rows 5 to 7, and nothing goes beyond MaxRows.
        const qint64 lastRow = std::min<qint64>(row_ + rowRepeat_ - 1, CellSink::MaxRows);
        for (qint64 row = row_; row <= lastRow; ++row) {
            // Checked for each repeated row, so that a read can also be stopped in the middle of a
            // long repeat.
            sheet::checkReadStop();
            for (const Cell& cell : rowCells_) {
                const qint64 lastColumn =
                    std::min<qint64>(cell.column + cell.repeat - 1, CellSink::StoredColumns);
                for (qint64 column = cell.column; column <= lastColumn; ++column)
                    place(int(row), int(column), cell);
            }
        }
    }
    // Both terms are at most 2^40 for a counter kept by this cap, so the sum cannot overflow
    // however many repeated rows follow.
    row_ = std::min<qint64>(row_ + rowRepeat_, qint64(1) << 40);
    rowRepeat_ = 1;
    rowCells_.clear();
    // Only now, after the last repetition is placed, are the texts from keepText() no longer
    // needed.
    sink_.forgetKept();
}

void ContentReader::place(int row, int column, const Cell& cell) {
    switch (cell.kind) {
    // Numbers and dates held as numbers share one call, and the last argument tells the sink which
    // it is.
    case Kind::Number: sink_.number(row, column, cell.number, false); break;
    case Kind::Date: sink_.number(row, column, cell.number, true); break;
    case Kind::DayDate: sink_.date(row, column, cell.date, cell.time); break;
    case Kind::Boolean: sink_.boolean(row, column, cell.number != 0); break;
    case Kind::Error: sink_.error(row, column, quint8(cell.number)); break;
    case Kind::Text: sink_.keptText(row, column, cell.keptText); break;
    case Kind::NoResult: sink_.noResult(row, column); break;
    case Kind::None: break;
    }
}

} // namespace garvina::ods
