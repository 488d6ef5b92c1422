#pragma once

#include "sheet/CellSink.h"
#include "sheet/ReadStop.h"

#include <QByteArrayView>
#include <QStringView>

#include <optional>
#include <vector>

namespace garvina::csv {

// Where a field stands in its text: quotes included, as the file holds it.
struct FieldSpan {
    qsizetype begin;
    qsizetype end;
    bool quoted;
};

// No separator: every line is one field.
constexpr char16_t NoSeparator = 0;

inline char16_t unitAt(QByteArrayView text, qsizetype i) { return uchar(text[i]); }
inline char16_t unitAt(QStringView text, qsizetype i) { return text[i].unicode(); }

// Splits a text (QByteArrayView of an 8-bit encoding, or QStringView) into records of fields
// as RFC 4180 has them: a field that starts with a quote runs to the quote that closes it, and
// holds separators, line breaks and doubled quotes; a record ends at CR LF, LF or CR. What
// stands after a closing quote belongs to the field, as the spreadsheet program reads it.
// Throws sheet::ReadStopped where the user asked the read to stop.
template <class Text>
class RecordScanner {
public:
    // Fields past the columns a sheet stores are counted, not kept: a line of separators alone
    // costs no memory for each.
    static constexpr qsizetype KeptFields = sheet::CellSink::StoredColumns;

    RecordScanner(Text text, char16_t separator) : text_(text), separator_(separator) {}

    // The next record's fields, at most KeptFields of them; false at the end of the text.
    // Where a quote is left open at the end, openQuoteLine() says on which line it opened.
    bool next(std::vector<FieldSpan>& fields) {
        fields.clear();
        fieldCount_ = 0;
        if (position_ >= text_.size() || openQuoteLine_)
            return false;
        recordLine_ = line_;
        for (;; stop_.step()) {
            const FieldSpan field = scanField();
            if (openQuoteLine_)
                return false;
            if (++fieldCount_ <= KeptFields)
                fields.push_back(field);
            if (position_ >= text_.size())
                return true;
            const char16_t c = unitAt(text_, position_++);
            if (c == separator_)
                continue;
            skipLineBreak(c);
            return true;
        }
    }

    // How many fields the record read last has, kept or not.
    qsizetype fieldCount() const { return fieldCount_; }
    // Lines count from 1, a line break being CR LF, LF or CR.
    qint64 recordLine() const { return recordLine_; }
    std::optional<qint64> openQuoteLine() const { return openQuoteLine_; }
    qsizetype position() const { return position_; }

private:
    bool isLineBreak(char16_t c) const { return c == u'\n' || c == u'\r'; }

    // After the CR or LF at position_ - 1.
    void skipLineBreak(char16_t c) {
        if (c == u'\r' && position_ < text_.size() && unitAt(text_, position_) == u'\n')
            ++position_;
        ++line_;
    }

    FieldSpan scanField() {
        const qsizetype begin = position_;
        const bool quoted = position_ < text_.size() && unitAt(text_, position_) == u'"';
        if (quoted && !skipQuoted())
            return {begin, position_, true};
        while (position_ < text_.size()) {
            const char16_t c = unitAt(text_, position_);
            if (c == separator_ || isLineBreak(c))
                break;
            ++position_;
            stop_.step();
        }
        return {begin, position_, quoted};
    }

    // From the opening quote to past the closing one; false where none closes it.
    bool skipQuoted() {
        const qint64 openedOn = line_;
        ++position_;
        while (position_ < text_.size()) {
            stop_.step();
            const char16_t c = unitAt(text_, position_++);
            if (c == u'"') {
                if (position_ < text_.size() && unitAt(text_, position_) == u'"')
                    ++position_;
                else
                    return true;
            } else if (isLineBreak(c)) {
                skipLineBreak(c);
            }
        }
        openQuoteLine_ = openedOn;
        return false;
    }

    Text text_;
    char16_t separator_;
    qsizetype position_ = 0;
    qint64 line_ = 1;
    qint64 recordLine_ = 1;
    qsizetype fieldCount_ = 0;
    std::optional<qint64> openQuoteLine_;
    sheet::ReadStopCounter stop_;
};

// The line (from 1) on which text[offset] stands.
template <class Text>
qint64 lineAt(Text text, qsizetype offset) {
    qint64 line = 1;
    sheet::ReadStopCounter stop;
    for (qsizetype i = 0; i < offset && i < text.size(); ++i, stop.step()) {
        const char16_t c = unitAt(text, i);
        if (c == u'\n' || (c == u'\r' && (i + 1 >= text.size() || unitAt(text, i + 1) != u'\n')))
            ++line;
    }
    return line;
}

} // namespace garvina::csv
