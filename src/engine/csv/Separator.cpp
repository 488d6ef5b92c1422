#include "Separator.h"

#include "RecordScanner.h"

#include <array>

namespace garvina::csv {

namespace {

// The spreadsheet program pads missing trailing fields with separators in the first 16 rows only.
constexpr int SampleRecords = 16;
constexpr std::array<char16_t, 3> Candidates = {u';', u'\t', u','};

// The field counts of the first records that are not blank, and the lines they start on.
struct Sample {
    std::vector<qsizetype> fields;
    std::vector<qint64> lines;
};

template <class Text>
Sample sample(Text text, char16_t separator) {
    Sample s;
    RecordScanner<Text> scanner(text, separator);
    std::vector<FieldSpan> fields;
    while (s.fields.size() < SampleRecords && scanner.next(fields)) {
        if (scanner.fieldCount() == 1 && fields.front().begin == fields.front().end)
            continue;
        s.fields.push_back(scanner.fieldCount());
        s.lines.push_back(scanner.recordLine());
    }
    return s;
}

// The first sampled record whose count differs from the first one's; none where all agree.
std::optional<size_t> firstDiffering(const Sample& s) {
    for (size_t i = 1; i < s.fields.size(); ++i)
        if (s.fields[i] != s.fields.front())
            return i;
    return std::nullopt;
}

// "sep=;" on the first line, as the spreadsheet program writes and reads it.
template <class Text>
std::optional<SeparatorFound> namedSeparator(Text text) {
    const char* const prefix = "sep=";
    if (text.size() < 5)
        return std::nullopt;
    for (qsizetype i = 0; i < 4; ++i)
        if (unitAt(text, i) != char16_t(prefix[i]))
            return std::nullopt;
    qsizetype end = 5;
    if (end < text.size() && unitAt(text, end) == u'\r')
        ++end;
    if (end < text.size() && unitAt(text, end) == u'\n')
        ++end;
    if (end == 5 && end < text.size())
        return std::nullopt; // "sep=" and more on the line: a line of data
    return SeparatorFound{unitAt(text, 4), end};
}

template <class Text>
std::variant<SeparatorFound, NoConsistentSeparator> find(Text text) {
    if (const std::optional<SeparatorFound> named = namedSeparator(text))
        return *named;
    std::optional<char16_t> best;
    qsizetype bestFields = 1;
    std::optional<NoConsistentSeparator> refusal;
    for (const char16_t candidate : Candidates) {
        const Sample s = sample(text, candidate);
        if (s.fields.empty())
            continue;
        const std::optional<size_t> differing = firstDiffering(s);
        if (!differing) {
            if (s.fields.front() > bestFields) {
                best = candidate;
                bestFields = s.fields.front();
            }
        } else if (!refusal || s.fields.front() > refusal->firstFields) {
            refusal =
                NoConsistentSeparator{s.lines[*differing], s.fields[*differing], s.fields.front()};
        }
    }
    if (best)
        return SeparatorFound{*best, 0};
    if (refusal)
        return *refusal;
    return SeparatorFound{NoSeparator, 0};
}

} // namespace

std::variant<SeparatorFound, NoConsistentSeparator> findSeparator(QByteArrayView text) {
    return find(text);
}

std::variant<SeparatorFound, NoConsistentSeparator> findSeparator(QStringView text) {
    return find(text);
}

} // namespace garvina::csv
