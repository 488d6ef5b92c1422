#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace garvina::sheet {

// A cell's text as a reader gathers it from pieces of UTF-8, never longer than a cell of the
// spreadsheet can be (32,767 characters): what a file gives beyond that is left out as it
// comes, so that no text costs more memory than a cell can show.
class CellTextBuffer {
public:
    static constexpr qsizetype MaxLength = 32767;

    void append(std::string_view utf8);
    void append(size_t count, char c);
    bool empty() const { return text_.empty(); }
    char back() const { return text_.back(); }
    // The bytes so far (a number's digits, say).
    std::string_view view() const { return text_; }
    void clear();
    // Whether more was given than the text holds.
    bool cut() const { return cut_; }
    // The text, at most MaxLength characters; the buffer is empty after.
    QString take();

private:
    // A character takes at most three bytes of UTF-8 for each of its UTF-16 units.
    static constexpr size_t MaxBytes = 3 * size_t(MaxLength) + 3;
    std::string text_;
    bool cut_ = false;
};

// The text cut to what a cell holds, never between the halves of a surrogate pair.
QString fitToCell(QString text);

} // namespace garvina::sheet
