#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace garvina::sheet {

// Many texts in few buffers, by number: a worksheet's texts take their characters and an
// offset each, not an allocation each. The characters lie in blocks that are never copied
// once full, so that a pool of millions of texts grows without holding itself twice. Throws
// FileRefusal where its texts would pass a billion characters (2 GB), far more than a run can
// use.
class TextPool {
public:
    static constexpr size_t MaxCharacters = size_t(1) << 30;

    quint32 size() const { return quint32(ends_.size()); }
    QString at(quint32 index) const { return view(index).toString(); }
    QStringView view(quint32 index) const; // valid until the next text is added
    quint32 add(QStringView text);
    void reserve(size_t texts, size_t characters);
    // Drops every text; the first block's room is used again.
    void clear();

    // A text written straight into the pool: its characters are appended to characters(),
    // then finish() gives its number.
    std::vector<char16_t>& characters();
    quint32 finish();

private:
    // The block the text being written goes on in, where coming more characters fit.
    std::vector<char16_t>& blockFor(size_t coming);

    std::vector<std::vector<char16_t>> blocks_;
    std::vector<quint32> firstOfBlock_; // the number of each block's first text
    std::vector<quint32> ends_;         // where each text ends in its block
    size_t characterCount_ = 0;         // of the finished texts, in all blocks
};

} // namespace garvina::sheet
