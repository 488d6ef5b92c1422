/*
 * Appends each text's characters to the last block and records where it ends, so that a text's
 * number alone finds it again. add copies a finished text in; characters and finish write one in
 * place, and both ways end in finish, which counts it. blockFor keeps each text whole within one
 * block.
 */
#include "TextPool.h"

#include "FileRefusal.h"

#include <algorithm>

namespace garvina::sheet {

namespace {
constexpr size_t BlockCharacters = size_t(1) << 20;

[[noreturn]] void refuse() {
    throw FileRefusal{QStringLiteral("okunamadı: metinleri bir milyar karakterden uzun; bu kadarı "
                                     "belleğe sığmaz")};
}

} // namespace

// index must be below size(). With firstOfBlock_ {0, 5}, index 7 falls in block 1 and begins at
// ends_[6]; index 5 is that block's first text and begins at 0, since ends_[4] counts in block 0.
QStringView TextPool::view(quint32 index) const {
    const auto block = size_t(std::upper_bound(firstOfBlock_.begin(), firstOfBlock_.end(), index) -
                              firstOfBlock_.begin() - 1);
    const quint32 begin = index == firstOfBlock_[block] ? 0 : ends_[index - 1];
    return QStringView(blocks_[block].data() + begin, qsizetype(ends_[index] - begin));
}

quint32 TextPool::add(QStringView text) {
    if (size_t(text.size()) > MaxCharacters - characterCount_)
        refuse();
    const auto* units = reinterpret_cast<const char16_t*>(text.data());
    std::vector<char16_t>& block = blockFor(size_t(text.size()));
    block.insert(block.end(), units, units + text.size());
    return finish();
}

std::vector<char16_t>& TextPool::characters() { return blockFor(0); }

// A full block takes no more texts: the text being written moves on to a new one.
std::vector<char16_t>& TextPool::blockFor(size_t coming) {
    // What finished texts take of the last block; 0 where it has none, as ends_.back() then
    // belongs to the block before.
    const size_t done = blocks_.empty() || ends_.size() == firstOfBlock_.back() ? 0 : ends_.back();
    if (blocks_.empty() || done >= BlockCharacters ||
        (done > 0 && blocks_.back().size() + coming > blocks_.back().capacity())) {
        std::vector<char16_t> next;
        if (!blocks_.empty()) {
            std::vector<char16_t>& full = blocks_.back();
            next.reserve(std::max(BlockCharacters, full.size() - done + coming));
            // The unfinished text's characters move along, so that view can give one unbroken
            // range.
            next.assign(full.begin() + qsizetype(done), full.end());
            full.resize(done);
        }
        blocks_.push_back(std::move(next));
        firstOfBlock_.push_back(size());
    }
    return blocks_.back();
}

quint32 TextPool::finish() {
    const std::vector<char16_t>& block = characters();
    const size_t begin = ends_.size() == firstOfBlock_.back() ? 0 : ends_.back();
    const size_t length = block.size() - begin;
    if (length > MaxCharacters - characterCount_)
        refuse();
    characterCount_ += length;
    ends_.push_back(quint32(block.size()));
    return size() - 1;
}

void TextPool::clear() {
    if (blocks_.empty())
        return;
    // One block stays, so firstOfBlock_ must keep its one entry, 0.
    blocks_.resize(1);
    blocks_.front().clear();
    firstOfBlock_.assign(1, 0);
    ends_.clear();
    characterCount_ = 0;
}

void TextPool::reserve(size_t texts, size_t characters) {
    ends_.reserve(texts);
    if (blocks_.empty())
        this->characters().reserve(std::min(characters, BlockCharacters));
}

} // namespace garvina::sheet
