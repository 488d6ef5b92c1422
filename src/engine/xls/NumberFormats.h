#pragma once

#include "RecordReader.h"

#include <QHash>
#include <QString>

#include <vector>

namespace garvina::xls {

// True for a format code that shows a date or a time: d, m, y, h or s outside quoted text,
// [...] sections and escaped characters.
bool isDateFormatCode(QStringView code);

// The number formats and cell formats (XF) of a workbook, to tell which numbers are dates.
class FormatTable {
public:
    explicit FormatTable(BiffVersion version) : version_(version) {}

    // A FORMAT record; up to BIFF4 formats are numbered in the order they come.
    void addFormat(std::optional<int> index, const QString& code);
    // An XF record and the index of its number format.
    void addXf(int formatIndex) { xfFormats_.push_back(formatIndex); }

    // Whether a cell's XF index (for BIFF2: its format index) is a date or time format.
    std::vector<bool> dateXfs() const;

private:
    bool isDateFormat(int index) const;

    BiffVersion version_;
    QHash<int, bool> formatIsDate_;
    int nextFormat_ = 0;
    std::vector<int> xfFormats_;
};

} // namespace garvina::xls
