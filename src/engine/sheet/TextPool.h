#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace garvina::sheet {

// Many texts in one buffer, by number: a worksheet's texts take their characters and an
// offset each, not an allocation each. Throws FileRefusal where its texts would pass a
// billion characters (2 GB), far more than a run can use, before its offsets could overflow.
class TextPool {
public:
    static constexpr size_t MaxCharacters = size_t(1) << 30;

    quint32 size() const { return quint32(ends_.size()); }
    QString at(quint32 index) const;
    quint32 add(QStringView text);
    void reserve(size_t texts, size_t characters);

    // A text written straight into the buffer: its characters are appended to characters(),
    // then finish() gives its number.
    std::vector<char16_t>& characters() { return chars_; }
    quint32 finish();

private:
    std::vector<char16_t> chars_;
    std::vector<quint32> ends_; // where each text ends in chars_
};

} // namespace garvina::sheet
