/*
 * Works out which formats show dates, by scanning format codes for date letters and adding the
 * built-in date formats. FormatTable gathers number and cell formats first; dateXfs then flattens
 * them into one flag per index a cell may name, so it belongs after the last addFormat and addXf.
 * FormatCount separately stops a styles part that defines too many formats.
 */
#include "NumberFormats.h"

#include "ReadFailure.h"

namespace garvina::sheet {

namespace {

// The built-in formats 14 to 22 and 45 to 47 are dates and times in every language.
bool isBuiltInDate(int index) {
    return (index >= 14 && index <= 22) || (index >= 45 && index <= 47);
}

bool isDateLetter(QChar c) {
    switch (c.toLower().unicode()) {
    case 'd':
    case 'm':
    case 'y':
    case 'h':
    case 's': return true;
    default: return false;
    }
}

} // namespace

bool isDateFormatCode(QStringView code) {
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"') {
            const qsizetype close = code.indexOf(u'"', i + 1);
            // An unclosed quote or bracket skips the rest of the code. In "[h]:mm" the bracketed h
            // is passed over and the first m answers true.
            i = close < 0 ? code.size() : close;
        } else if (c == u'[') {
            const qsizetype close = code.indexOf(u']', i + 1);
            i = close < 0 ? code.size() : close;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i; // the next character is shown as it is, or only sets a width or a fill
        } else if (isDateLetter(c)) {
            return true;
        }
    }
    return false;
}

void FormatTable::addFormat(std::optional<int> index, const QString& code) {
    const int number = index.value_or(nextFormat_);
    // An explicit index moves the running number too: after 164, a format without an index becomes
    // 165.
    nextFormat_ = number + 1;
    formatIsDate_.insert(number, isDateFormatCode(code));
}

bool FormatTable::isDateFormat(int index) const {
    const bool builtIn = numbering_.builtInDates && isBuiltInDate(index);
    return builtIn || formatIsDate_.value(index, false);
}

std::vector<bool> FormatTable::dateXfs() const {
    std::vector<bool> dates;
    if (numbering_.cellsNameFormats) {
        // Here the flags stand for number formats 0 to 63 themselves, and xfFormats_ plays no
        // part.
        for (int format = 0; format < 64; ++format)
            dates.push_back(isDateFormat(format));
        return dates;
    }
    dates.reserve(xfFormats_.size());
    for (int format : xfFormats_)
        dates.push_back(isDateFormat(format));
    return dates;
}

namespace {
constexpr int MaxFormats = 1 << 20;
}

void FormatCount::add() {
    if (++formats_ > MaxFormats)
        throwDamaged(QStringLiteral("içindeki '%1' %2 milyondan fazla biçim tanımlıyor")
                         .arg(part_)
                         .arg(MaxFormats >> 20));
}

} // namespace garvina::sheet
