#pragma once

#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>

namespace garvina::test {

// A workbook written by the program as openpyxl, an independent reader, reads it
// (tests/fixtures/xlsxbook.py).
struct BookCell {
    QString type; // "s" text, "n" number, "d" date, "b" boolean, "f" formula; empty: no cell
    QVariant value;
    bool bold = false;
    QString format; // the number format, "@" for text
    QString comment;
};

struct BookColumn {
    double width = 0;
    QString format;
};

struct BookSheet {
    QString name;
    QMap<std::pair<int, int>, BookCell> cells; // by row and column, from 1
    QMap<int, BookColumn> columns;

    BookCell cell(int row, int column) const { return cells.value({row, column}); }
    int lastRow() const;
    int lastColumn() const;
    // The values of a row from column 1 to the sheet's last column.
    QVariantList rowValues(int row) const;
};

// Every sheet of the workbook at path; nothing, with the test failed, where openpyxl cannot
// read it.
std::optional<QList<BookSheet>> readWithOpenpyxl(const QString& path);

// The values of the first sheet, row by row (row 1 first), read quickly: for a large sheet.
std::optional<QList<QVariantList>> readValuesWithOpenpyxl(const QString& path);

struct CellEdit {
    int row = 0;
    int column = 0;
    QJsonValue value; // null empties the cell
};
// Changes the first sheet as a user would and saves the workbook, with openpyxl; false, with
// the test failed, where it cannot.
bool editWithOpenpyxl(const QString& path, const QList<CellEdit>& cells,
                      const QList<int>& deletedRows = {});

} // namespace garvina::test
