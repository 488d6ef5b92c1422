#pragma once

#include "Namespaces.h"
#include "OdsStyles.h"
#include "sheet/CellSink.h"
#include "sheet/CellTextBuffer.h"
#include "xml/XmlStream.h"

#include <QStringList>

#include <string>
#include <vector>

namespace garvina::ods {

// Reads content.xml: the cells of the first table into a CellSink, and every table's name.
// Repeated rows and cells are placed as often as they repeat, but a repeat that holds no value
// only moves the position on, so that a million empty rows cost nothing.
class ContentReader : public xml::Handler {
public:
    ContentReader(sheet::CellSink& sink, OdsStyles& styles) : sink_(sink), styles_(styles) {}

    const QStringList& tableNames() const { return names_; }

    bool readsNamespace(std::string_view uri) const override { return isSpreadsheetNamespace(uri); }
    void startElement(const xml::Name& name, const xml::Attributes& a) override;
    void endElement(const xml::Name& name) override;
    void characters(std::string_view text) override;

private:
    // Date: a number shown as a date or time; DayDate: a date written as a date.
    enum class Kind { None, Number, Date, DayDate, Boolean, Text, Error, NoResult };
    struct Cell {
        qint64 column;
        qint64 repeat;
        Kind kind = Kind::None;
        double number = 0;
        quint32 keptText = 0; // of a text, kept once for all its repeats
        QDate date = {};
        QTime time = {};
    };

    bool readingRows() const { return tableDepth_ == 1 && tables_ == 1; }
    void startCell(const xml::Attributes& a);
    void startInCell(const xml::Name& name, const xml::Attributes& a);
    void endCell();
    void endRow();
    void appendText(std::string_view text);
    void place(int row, int column, const Cell& cell);

    void startColumn(const xml::Attributes& a);

    sheet::CellSink& sink_;
    OdsStyles& styles_;
    QStringList names_;
    std::vector<std::string> columnStyles_; // the default cell style of each stored column
    int tables_ = 0;
    int tableDepth_ = 0;

    qint64 row_ = 1;
    qint64 rowRepeat_ = 1;
    qint64 column_ = 1;
    std::vector<Cell> rowCells_;

    // the cell being read
    bool inCell_ = false;
    int depth_ = 0; // below the cell element
    qint64 cellRepeat_ = 1;
    std::string type_;
    std::string style_;
    std::string value_;
    std::string stringValue_;
    bool hasStringValue_ = false;
    bool error_ = false;
    bool hasFormula_ = false;
    bool typedByExtension_ = false; // it says its type in LibreOffice's own attribute
    bool wantsText_ = true;
    int paragraphs_ = 0;
    int paragraphDepth_ = 0; // 0: not in a paragraph
    int skipDepth_ = 0;      // 0: not in a part of the paragraph that is no cell text
    sheet::CellTextBuffer text_;
};

} // namespace garvina::ods
