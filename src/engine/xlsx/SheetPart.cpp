#include "SheetPart.h"

#include "CellReference.h"
#include "RichText.h"
#include "sheet/CellTexts.h"
#include "xml/XmlStream.h"

#include <charconv>

namespace garvina::xlsx {

namespace {

using sheet::CellSink;

enum class CellType { Number, Shared, FormulaText, Inline, Boolean, Error, Date };

CellType cellType(std::string_view t) {
    if (t.empty() || t == "n")
        return CellType::Number;
    if (t == "s")
        return CellType::Shared;
    if (t == "str")
        return CellType::FormulaText;
    if (t == "inlineStr")
        return CellType::Inline;
    if (t == "b")
        return CellType::Boolean;
    if (t == "e")
        return CellType::Error;
    if (t == "d")
        return CellType::Date;
    return CellType::Number;
}

QString utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

class SheetHandler : public xml::Handler {
public:
    SheetHandler(const SheetContext& context, CellSink& sink) : context_(context), sink_(sink) {}

    void startElement(std::string_view name, const xml::Attributes& a) override {
        if (inCell_)
            startInCell(name);
        else if (name == "c" && inSheetData_)
            startCell(a);
        else if (name == "row" && inSheetData_)
            startRow(a);
        else if (name == "sheetData")
            inSheetData_ = true;
    }

    void endElement(std::string_view name) override {
        if (!inCell_) {
            if (name == "sheetData")
                inSheetData_ = false;
            return;
        }
        if (name == "c")
            endCell();
        else if (name == "v")
            inValue_ = false;
        else if (name == "is")
            inInline_ = false;
        else if (inInline_)
            inline_.end(name);
    }

    void characters(std::string_view text) override {
        if (inValue_)
            value_.append(text);
        else if (inInline_)
            inline_.characters(text);
    }

private:
    void startRow(const xml::Attributes& a) {
        row_ = parseRowNumber(a.value("r")).value_or(row_ + 1);
        column_ = 0;
    }

    void startCell(const xml::Attributes& a) {
        const std::optional<CellPosition> at = parseCellReference(a.value("r"));
        if (at) {
            row_ = at->row;
            column_ = at->column;
        } else {
            ++column_;
        }
        if (row_ == 0)
            row_ = 1; // cells before any row element
        const std::string_view s = a.value("s");
        style_ = 0;
        std::from_chars(s.data(), s.data() + s.size(), style_);
        type_ = cellType(a.value("t"));
        value_.clear();
        inCell_ = true;
        hasValue_ = false;
        hasFormula_ = false;
    }

    void startInCell(std::string_view name) {
        if (inInline_) {
            inline_.start(name);
        } else if (name == "v") {
            inValue_ = true;
            hasValue_ = true;
        } else if (name == "is") {
            inInline_ = true;
            hasValue_ = true;
        } else if (name == "f") {
            hasFormula_ = true;
        }
    }

    bool isDateStyle() const {
        return style_ < context_.dateStyles.size() && context_.dateStyles[style_];
    }

    void endCell() {
        inCell_ = inValue_ = inInline_ = false;
        if (!CellSink::stored(row_, column_))
            return;
        const int row = int(row_);
        const int column = int(column_);
        if (hasFormula_ && !resultStored()) {
            sink_.noResult(row, column);
        } else if (type_ == CellType::Inline && hasValue_) {
            sink_.text(row, column, inline_.take());
        } else if (type_ == CellType::FormulaText && (hasValue_ || hasFormula_)) {
            sink_.text(row, column, utf8(value_));
        } else if (!hasValue_) {
            sink_.blank(row, column);
        } else {
            valueCell(row, column);
        }
    }

    // Of a formula: a text result may be the empty text; any other is a value.
    bool resultStored() const {
        if (type_ == CellType::FormulaText || type_ == CellType::Inline)
            return hasValue_;
        return !value_.empty();
    }

    void valueCell(int row, int column) {
        switch (type_) {
        case CellType::Shared: {
            quint32 index = 0;
            const auto [end, error] =
                std::from_chars(value_.data(), value_.data() + value_.size(), index);
            if (error == std::errc() && end == value_.data() + value_.size())
                sink_.sharedText(row, column, index);
            return;
        }
        case CellType::Boolean:
            sink_.boolean(row, column, value_ == "1" || value_ == "true");
            return;
        case CellType::Error: sink_.error(row, column, sheet::errorCodeOf(value_)); return;
        case CellType::Date:
            if (const auto moment = sheet::parseIsoDateTime(value_))
                sink_.number(row, column,
                             sheet::serialOf(moment->date, moment->time, context_.dates1904), true);
            else
                sink_.text(row, column, utf8(value_));
            return;
        default:
            if (const std::optional<double> number = sheet::parseNumber(value_))
                sink_.number(row, column, *number, isDateStyle());
            else if (!value_.empty())
                sink_.text(row, column, utf8(value_));
            return;
        }
    }

    const SheetContext& context_;
    CellSink& sink_;
    bool inSheetData_ = false;
    bool inCell_ = false;
    bool inValue_ = false;
    bool inInline_ = false;
    bool hasValue_ = false;
    bool hasFormula_ = false;
    qint64 row_ = 0;
    qint64 column_ = 0;
    size_t style_ = 0;
    CellType type_ = CellType::Number;
    std::string value_;
    RichText inline_;
};

} // namespace

void readSheetPart(const container::ZipArchive& zip, const QString& path,
                   const SheetContext& context, CellSink& sink) {
    const auto source = zip.open(path, container::ZipArchive::Inflate::AheadOnThread);
    SheetHandler handler(context, sink);
    xml::parse(*source, handler, path);
}

} // namespace garvina::xlsx
