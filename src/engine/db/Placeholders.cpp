/*
 * Rewrites a statement in one left-to-right scan, collecting placeholder names in the order of
 * their "?". At each index toPositional tries a quoted run or comment first, then a "::" cast,
 * then a placeholder, and otherwise copies one character. That order decides whether a colon
 * counts.
 */
#include "db/Placeholders.h"

namespace garvina::detail {

namespace {

bool startsName(QChar c) { return c.isLetter() || c == u'_'; }
bool continuesName(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// The index just after the quoted text or comment that starts at i, or i when none starts.
qsizetype skipQuotedOrComment(const QString& s, qsizetype i) {
    const QChar c = s.at(i);
    if (c == u'\'' || c == u'"') {
        const qsizetype close = s.indexOf(c, i + 1);
        return close < 0 ? s.size() : close + 1; // a doubled quote is two quoted runs
    }
    if (s.mid(i, 2) == QLatin1StringView("--")) {
        // The line break is left out of the skipped part and copied as an ordinary character on
        // the next step.
        const qsizetype end = s.indexOf(u'\n', i);
        return end < 0 ? s.size() : end;
    }
    if (s.mid(i, 2) == QLatin1StringView("/*")) {
        const qsizetype end = s.indexOf(QLatin1StringView("*/"), i + 2);
        return end < 0 ? s.size() : end + 2;
    }
    return i;
}

} // namespace

PositionalStatement toPositional(const QString& statement) {
    PositionalStatement result;
    const QString& s = statement;
    qsizetype i = 0;
    while (i < s.size()) {
        const qsizetype skipped = skipQuotedOrComment(s, i);
        if (skipped != i) {
            result.text += s.mid(i, skipped - i);
            i = skipped;
            continue;
        }
        // Both colons go together: after a single step, "x::int" would show ":int" as a
        // placeholder.
        if (s.at(i) == u':' && i + 1 < s.size() && s.at(i + 1) == u':') {
            result.text += QLatin1StringView("::");
            i += 2;
            continue;
        }
        // A digit cannot start a name, so "12:30" stays as it is, while ":Ad1," records "Ad1" and
        // leaves "?,".
        if (s.at(i) == u':' && i + 1 < s.size() && startsName(s.at(i + 1))) {
            qsizetype end = i + 2;
            while (end < s.size() && continuesName(s.at(end)))
                ++end;
            result.positions << s.mid(i + 1, end - i - 1);
            result.text += u'?';
            i = end;
            continue;
        }
        result.text += s.at(i);
        ++i;
    }
    return result;
}

} // namespace garvina::detail
