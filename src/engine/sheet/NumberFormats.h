#pragma once

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace garvina::sheet {

// True for a format code that shows a date or a time: d, m, y, h or s outside quoted text,
// [...] sections and escaped characters.
bool isDateFormatCode(QStringView code);

// The number formats and cell formats (XF) of a workbook, to tell which numbers are dates.
class FormatTable {
public:
    // How a workbook numbers its formats, which differs between the oldest .xls and the rest.
    struct Numbering {
        // The formats 14 to 22 and 45 to 47 are built in, as dates and times.
        bool builtInDates = true;
        // A cell names its number format itself, not through a cell format (BIFF2).
        bool cellsNameFormats = false;
    };
    explicit FormatTable(Numbering numbering) : numbering_(numbering) {}

    // A number format; without an index, formats are numbered in the order they come.
    void addFormat(std::optional<int> index, const QString& code);
    // A cell format and the index of its number format.
    void addXf(int formatIndex) { xfFormats_.push_back(formatIndex); }

    // Whether a cell's format index is a date or time format.
    std::vector<bool> dateXfs() const;

private:
    bool isDateFormat(int index) const;

    Numbering numbering_;
    QHash<int, bool> formatIsDate_;
    int nextFormat_ = 0;
    std::vector<int> xfFormats_;
};

// The formats a styles part defines, number and cell formats alike, counted as they come.
// Excel holds at most 64,000 cell formats and a few hundred number formats; far more is no
// workbook's, and each would cost memory: add() throws ReadFailure (damaged) past a million.
class FormatCount {
public:
    explicit FormatCount(QString part) : part_(std::move(part)) {}
    void add();

private:
    QString part_;
    int formats_ = 0;
};

} // namespace garvina::sheet
