#pragma once

#include "CellValue.h"

#include <QString>

#include <memory>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace garvina::writer {

// How the cells of a column, or a cell, are shown.
enum class Style {
    General,
    Text,     // "@": what is typed stays text, leading zeros and all
    Date,     // day.month.year
    DateTime, // day.month.year hours:minutes:seconds
    Header,   // bold
};

class BookWriter;

// One sheet of a workbook being written. Rows and columns count from 1; rows are written in
// order, as a row's cells go to disk once a later row is begun.
class SheetWriter {
public:
    // The column's width in characters, and how cells typed into it later are shown.
    void setColumn(int column, double width, Style style = Style::General);
    // A cell as the spreadsheet holds it: a text as text (in textStyle), a number as a number,
    // a date as a date, an error value as a formula giving that error. Empty writes nothing.
    void write(int row, int column, const CellValue& value, Style textStyle = Style::General);
    void writeText(int row, int column, const QString& text, Style style = Style::General);
    void comment(int row, int column, const QString& text);
    // Row 1 stays in sight while the rows below it scroll.
    void keepFirstRowInSight();

private:
    friend class BookWriter;
    SheetWriter(const BookWriter& book, lxw_worksheet* sheet) : book_(&book), sheet_(sheet) {}
    void writeDate(int row, int column, const CellValue& value);

    const BookWriter* book_;
    lxw_worksheet* sheet_;
};

// An .xlsx workbook written with libxlsxwriter. The file appears only at close(), complete,
// in place of any file of that name; a writer never closed leaves nothing behind.
class BookWriter {
public:
    // Throws Error "Cannot create file "NAME". REASON" where the file's folder cannot take it.
    explicit BookWriter(const QString& path);
    ~BookWriter();
    BookWriter(const BookWriter&) = delete;
    BookWriter& operator=(const BookWriter&) = delete;

    // name: at most 31 characters, none of []:*?/\ .
    SheetWriter addSheet(const QString& name);
    // Writes the file; throws Error as the constructor does where it cannot.
    void close();

private:
    friend class SheetWriter;
    struct Parts;
    lxw_format* format(Style style) const;
    [[noreturn]] void fail(const QString& reason) const;
    // Throws where a call of the library returned an error.
    void check(int error) const;

    std::unique_ptr<Parts> parts_;
};

} // namespace garvina::writer
