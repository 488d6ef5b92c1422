#include "TextPool.h"

#include "FileRefusal.h"

namespace garvina::sheet {

QString TextPool::at(quint32 index) const {
    const quint32 begin = index == 0 ? 0 : ends_[index - 1];
    return QString::fromUtf16(chars_.data() + begin, qsizetype(ends_[index] - begin));
}

namespace {

[[noreturn]] void refuse() {
    throw FileRefusal{QStringLiteral("okunamadı: metinleri bir milyar karakterden uzun; bu kadarı "
                                     "belleğe sığmaz")};
}

} // namespace

quint32 TextPool::add(QStringView text) {
    if (size_t(text.size()) > MaxCharacters - chars_.size())
        refuse();
    const auto* units = reinterpret_cast<const char16_t*>(text.data());
    chars_.insert(chars_.end(), units, units + text.size());
    return finish();
}

quint32 TextPool::finish() {
    if (chars_.size() > MaxCharacters)
        refuse();
    ends_.push_back(quint32(chars_.size()));
    return quint32(ends_.size() - 1);
}

void TextPool::reserve(size_t texts, size_t characters) {
    ends_.reserve(texts);
    chars_.reserve(characters);
}

} // namespace garvina::sheet
