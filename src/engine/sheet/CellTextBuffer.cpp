/*
 * Gathers pieces of UTF-8 up to a byte limit and converts them to a QString cut to a cell's
 * length.
 */
#include "CellTextBuffer.h"

#include <algorithm>

namespace garvina::sheet {

void CellTextBuffer::append(std::string_view utf8) {
    const size_t room = MaxBytes - std::min(MaxBytes, text_.size());
    if (utf8.size() > room)
        cut_ = true;
    // The cut may split a character, but in valid UTF-8 98,304 bytes hold at least 32,767 whole
    // units before it, so fitToCell removes the broken end.
    text_.append(utf8.substr(0, room));
}

void CellTextBuffer::append(size_t count, char c) {
    const size_t room = MaxBytes - std::min(MaxBytes, text_.size());
    if (count > room)
        cut_ = true;
    text_.append(std::min(count, room), c);
}

void CellTextBuffer::clear() {
    text_.clear();
    cut_ = false;
}

QString CellTextBuffer::take() {
    QString text = fitToCell(QString::fromUtf8(text_.data(), qsizetype(text_.size())));
    // This resets cut() too, so ask for that before taking the text.
    clear();
    return text;
}

QString fitToCell(QString text) {
    if (text.size() <= CellTextBuffer::MaxLength)
        return text;
    text.truncate(CellTextBuffer::MaxLength);
    // A pair straddling the limit loses its first half as well, which leaves 32,766 units.
    if (text.back().isHighSurrogate())
        text.chop(1);
    return text;
}

} // namespace garvina::sheet
