/*
 * Turns the XML of a worksheet into calls on the sink as the parser runs through it. A cell's
 * start tag sets its position, style and type, the elements inside it gather its value, and its
 * end tag decides which call the sink gets. Only cells inside sheetData are read, and parsing
 * stops at its end or at a row past the grid. Rows and cells without a usable reference are placed
 * after the one before, so the order of events matters.
 */
#include "SheetPart.h"

#include "CellReference.h"
#include "RichText.h"
#include "package/Namespaces.h"
#include "sheet/CellTextBuffer.h"
#include "sheet/CellTexts.h"
#include "sheet/ReadFailure.h"
#include "xml/XmlStream.h"

#include <charconv>

namespace garvina::xlsx {

namespace {

using sheet::CellSink;

enum class CellType { Number, Shared, FormulaText, Inline, Boolean, Error, Date };

// An unknown type is taken as a number; valueCell then keeps a value that does not parse as text.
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

// A shared string's index as a cell gives it: only digits, below the table's size; nothing
// where it is none.
std::optional<quint32> sharedIndex(std::string_view text, quint32 count) {
    // Wider than the result, so that 4294967296 is compared with count as it is and not narrowed
    // to index 0.
    quint64 index = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
    // The end must be reached too, or "12x" would pass as 12.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || index >= count)
        return std::nullopt;
    return quint32(index);
}

class SheetHandler : public package::MainPartHandler {
public:
    SheetHandler(const QString& part, const SheetContext& context, CellSink& sink)
        : part_(part), context_(context), sink_(sink) {}

    void startElement(const xml::Name& element, const xml::Attributes& a) override {
        const std::string_view name = element.local;
        // Comes first, so that inside a cell no element can start another cell or row.
        if (inCell_)
            startInCell(name);
        else if (name == "c" && inSheetData_)
            startCell(a);
        else if (name == "row" && inSheetData_)
            startRow(a);
        else if (name == "sheetData")
            inSheetData_ = true;
        else if (name == "dimension")
            expectRows(a.value("ref"));
    }

    void endElement(const xml::Name& element) override {
        const std::string_view name = element.local;
        if (!inCell_) {
            if (name == "sheetData")
                throw xml::StopParse(); // nothing after the cells is read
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
    // "A1:F1048576": the sheet's own word on its last row, a guess for a run's progress.
    void expectRows(std::string_view range) {
        // Without a colon, npos + 1 wraps to 0 and the whole text is parsed: a sheet of one cell
        // may give just "B12".
        const size_t colon = range.find(':');
        if (const auto last = parseCellReference(range.substr(colon + 1)))
            sink_.expectRows(last->row);
    }

    // Rows come in order: past the grid's last row no row holds a cell the sheet can show.
    void startRow(const xml::Attributes& a) {
        // A row without a number follows the last one; the first such row becomes 0 + 1 = 1.
        row_ = parseRowNumber(a.value("r")).value_or(row_ + 1);
        // Lets a first cell without a reference land in column 1.
        column_ = 0;
        if (row_ > CellSink::MaxRows)
            throw xml::StopParse();
    }

    void startCell(const xml::Attributes& a) {
        const std::optional<CellPosition> at = parseCellReference(a.value("r"));
        if (at) {
            // The cell's own reference wins over the row element's number, and later cells without
            // one count on from it.
            row_ = at->row;
            column_ = at->column;
        } else {
            ++column_;
        }
        if (row_ == 0)
            row_ = 1; // cells before any row element
        const std::string_view s = a.value("s");
        style_ = 0;
        // A missing or unreadable style leaves the 0 set above.
        std::from_chars(s.data(), s.data() + s.size(), style_);
        type_ = cellType(a.value("t"));
        // Cleared at the start, since not every path through endCell takes the text.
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
            // Kept apart from the text itself, to tell <v/> from a cell without any value.
            hasValue_ = true;
        } else if (name == "is") {
            inInline_ = true;
            hasValue_ = true;
        } else if (name == "f") {
            // Only its presence is noted: the formula's own text is not gathered, as inValue_
            // stays off.
            hasFormula_ = true;
        }
    }

    bool isDateStyle() const {
        return style_ < context_.dateStyles.size() && context_.dateStyles[style_];
    }

    void endCell() {
        // Reset before the early return, or a cell outside the grid would leave the handler inside
        // it for the rest of the sheet.
        inCell_ = inValue_ = inInline_ = false;
        if (!CellSink::stored(row_, column_))
            return;
        // Safe to narrow only after the check above; parsed references may reach far past int.
        const int row = int(row_);
        const int column = int(column_);
        // Tested first, so that a formula without a result is not taken for a blank cell by the
        // branches below.
        if (hasFormula_ && !resultStored()) {
            sink_.noResult(row, column);
        } else if (type_ == CellType::Inline && hasValue_) {
            sink_.text(row, column, inline_.take());
        } else if (type_ == CellType::FormulaText && (hasValue_ || hasFormula_)) {
            sink_.text(row, column, value_.take());
        } else if (!hasValue_ || (type_ == CellType::Shared && value_.empty())) {
            sink_.blank(row, column); // <v/>: no index, as some writers leave an empty cell
        } else {
            valueCell(row, column);
        }
    }

    // Of a formula: a text result may be the empty text; any other is a value.
    bool resultStored() const {
        // With t="str", <v/> is a stored empty text; for a number, <v/> under a formula means no
        // result.
        if (type_ == CellType::FormulaText || type_ == CellType::Inline)
            return hasValue_;
        return !value_.empty();
    }

    // Handles the cells whose value needs interpreting; endCell has already dealt with inline and
    // formula texts, and with shared cells without an index. The view looks at value_, so the text
    // is taken only once the view is no longer needed.
    void valueCell(int row, int column) {
        const std::string_view value = value_.view();
        switch (type_) {
        case CellType::Shared:
            // An index outside the table ends the read as damaged, as there is no text to show for
            // it.
            if (const std::optional<quint32> index = sharedIndex(value, sink_.sharedStrings()))
                sink_.sharedText(row, column, *index);
            else
                sheet::throwDamaged(QStringLiteral("içindeki '%1' %2 hücresi paylaşılan metin "
                                                   "tablosunda olmayan bir metne ('%3') "
                                                   "başvuruyor")
                                        .arg(part_, cellName(row, column), value_.take().left(20)));
            return;
        // Anything but these two spellings counts as false, an empty value included.
        case CellType::Boolean: sink_.boolean(row, column, value == "1" || value == "true"); return;
        case CellType::Error: sink_.error(row, column, sheet::errorCodeOf(value)); return;
        case CellType::Date:
            // A date that does not parse is kept as the text it was written as.
            if (const auto moment = sheet::parseIsoDateTime(value))
                sink_.date(row, column, moment->date, moment->time);
            else
                sink_.text(row, column, value_.take());
            return;
        default:
            // Only this branch looks at the style: the same number is passed on as a date or a
            // plain number by its cell format.
            if (const std::optional<double> number = sheet::parseNumber(value))
                sink_.number(row, column, *number, isDateStyle());
            else if (!value.empty())
                sink_.text(row, column, value_.take());
            return;
        }
    }

    // Held by reference, like the context and the sink, so all three must outlive the parse.
    const QString& part_;
    const SheetContext& context_;
    CellSink& sink_;
    bool inSheetData_ = false;
    bool inCell_ = false;
    bool inValue_ = false;
    bool inInline_ = false;
    bool hasValue_ = false;
    bool hasFormula_ = false;
    // 64 bits wide, as a reference may give a row or column far past the grid before stored()
    // turns it away.
    qint64 row_ = 0;
    qint64 column_ = 0;
    size_t style_ = 0;
    CellType type_ = CellType::Number;
    sheet::CellTextBuffer value_;
    RichText inline_;
};

} // namespace

void readSheetPart(const container::ZipArchive& zip, const QString& path,
                   const SheetContext& context, CellSink& sink) {
    const auto source = zip.open(path, container::ZipArchive::Inflate::AheadOnThread);
    SheetHandler handler(path, context, sink);
    xml::parse(*source, handler, path);
}

} // namespace garvina::xlsx
