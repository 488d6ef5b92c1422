/*
 * Converts between cell references and row and column numbers from 1. Column letters are a base-26
 * number with digits 1 to 26 and no zero.
 */
#include "CellReference.h"

namespace garvina::xlsx {

namespace {
constexpr qint64 Saturated = qint64(1) << 40; // far past any grid
}

std::optional<qint64> parseRowNumber(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    qint64 row = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // Capped at every digit, so the next multiplication cannot overflow however long the text
        // is.
        row = std::min(Saturated, row * 10 + (c - '0'));
    }
    return row;
}

QString cellName(qint64 row, qint64 column) {
    QString letters;
    // The 1 is taken off for want of a zero digit: 28 gives B, then 27 / 26 = 1 gives A, so "AB".
    for (; column > 0; column = (column - 1) / 26)
        letters.prepend(QChar(u'A' + char16_t((column - 1) % 26)));
    return letters + QString::number(row);
}

std::optional<CellPosition> parseCellReference(std::string_view text) {
    qint64 column = 0;
    size_t i = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        if (c < 'A' || c > 'Z')
            break;
        column = std::min(Saturated, column * 26 + (c - 'A' + 1));
    }
    if (i == 0)
        return std::nullopt;
    const std::optional<qint64> row = parseRowNumber(text.substr(i));
    if (!row || *row == 0)
        return std::nullopt;
    return CellPosition{*row, column};
}

} // namespace garvina::xlsx
