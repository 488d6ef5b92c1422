/*
 * Moves a read position over the fragments of one record: fragment_ and pos_ say where it stands,
 * rest_ holds what follows. Numbers and skips run across fragment borders, bytes() stays within
 * one fragment, and character data treats a border specially, as an option byte stands there. The
 * fragments are viewed, not copied, so their bytes must outlive the reader.
 */
#include "ByteReader.h"

#include "sheet/ReadFailure.h"

#include <algorithm>
#include <cstring>

namespace garvina::xls {

namespace {
[[noreturn]] void tooShort() {
    sheet::throwDamaged(QStringLiteral("bir kayıt, içinde olması gereken bilgiden kısa"));
}
// Every engine stores the same text for a broken pair: the replacement character.
void replaceLoneSurrogates(char16_t* begin, char16_t* end) {
    for (char16_t* c = begin; c < end; ++c) {
        // A whole pair is stepped over, so a surrogate that reaches the next branch stands alone:
        // D83D DE00 stays, while D83D 0041 becomes FFFD 0041.
        if (QChar::isHighSurrogate(*c) && c + 1 < end && QChar::isLowSurrogate(c[1]))
            ++c;
        else if (QChar::isSurrogate(*c))
            *c = QChar::ReplacementCharacter;
    }
}

} // namespace

ByteReader::ByteReader(std::span<const QByteArrayView> fragments) {
    // An empty list leaves an empty fragment_, and the first value read from it throws.
    if (!fragments.empty()) {
        fragment_ = fragments.front();
        rest_ = fragments.subspan(1);
    }
}

bool ByteReader::atEnd() const {
    // Empty fragments hold nothing to read, so they do not count as more data.
    return remainingInFragment() == 0 &&
           std::all_of(rest_.begin(), rest_.end(), [](QByteArrayView f) { return f.isEmpty(); });
}

bool ByteReader::nextFragment() {
    if (rest_.empty())
        return false;
    fragment_ = rest_.front();
    rest_ = rest_.subspan(1);
    pos_ = 0;
    return true;
}

// Collects a value divided between fragments: a u32 with one byte left here takes that byte and
// three from the next.
void ByteReader::gather(uchar* out, qsizetype count) {
    while (count > 0) {
        if (remainingInFragment() == 0 && !nextFragment())
            tooShort();
        // This is 0 for an empty fragment, and the loop then moves on to the one after it.
        const qsizetype n = std::min(count, remainingInFragment());
        std::memcpy(out, fragment_.data() + pos_, size_t(n));
        out += n;
        pos_ += n;
        count -= n;
    }
}

double ByteReader::f64() {
    const quint64 bits = read<quint64>();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void ByteReader::skip(qint64 count) {
    if (count < 0)
        tooShort();
    while (count > 0) {
        if (remainingInFragment() == 0 && !nextFragment())
            tooShort();
        const qsizetype n = qsizetype(std::min<qint64>(count, remainingInFragment()));
        pos_ += n;
        count -= n;
    }
}

// Returns a view into the fragment. It does not move on to the next fragment, even when the
// current one is used up.
QByteArrayView ByteReader::bytes(qsizetype count) {
    if (count < 0 || count > remainingInFragment())
        tooShort();
    const QByteArrayView out = fragment_.sliced(pos_, count);
    pos_ += count;
    return out;
}

QString ByteReader::characters(qsizetype count, bool twoBytes) {
    QString out(count, Qt::Uninitialized);
    readCharacters(reinterpret_cast<char16_t*>(out.data()), count, twoBytes);
    return out;
}

void ByteReader::characters(qsizetype count, bool twoBytes, std::vector<char16_t>& out) {
    const size_t start = out.size();
    out.resize(start + size_t(count));
    readCharacters(out.data() + start, count, twoBytes);
}

void ByteReader::readCharacters(char16_t* out, qsizetype count, bool twoBytes) {
    char16_t* const begin = out;
    while (count > 0) {
        if (remainingInFragment() == 0) {
            if (!nextFragment())
                tooShort();
            // The new fragment's option byte replaces the width in use: a text may begin with two
            // bytes for each character and go on with one.
            twoBytes = (u8() & 0x01) != 0;
        }
        // Only whole characters are taken. With 5 bytes left and two for each character, 2 fit;
        // the odd byte then gives a fit of 0, which counts as damage.
        const qsizetype fit = std::min(count, remainingInFragment() / (twoBytes ? 2 : 1));
        if (fit == 0)
            sheet::throwDamaged(QStringLiteral("bir metin karakteri iki kayıt arasında bölünmüş"));
        copyCharacters(out, fit, twoBytes);
        out += fit;
        count -= fit;
    }
    // Done once all fragments are joined, since the halves of a valid pair may come from two of
    // them.
    replaceLoneSurrogates(begin, out);
}

void ByteReader::copyCharacters(char16_t* out, qsizetype count, bool twoBytes) {
    const auto* data = reinterpret_cast<const uchar*>(fragment_.data() + pos_);
    if (twoBytes) {
        for (qsizetype i = 0; i < count; ++i)
            out[i] = char16_t(data[2 * i] | data[2 * i + 1] << 8);
        pos_ += 2 * count;
    } else {
        // A compressed character is the low byte of its UTF-16 unit, the high byte being 0.
        for (qsizetype i = 0; i < count; ++i)
            out[i] = data[i];
        pos_ += count;
    }
}

} // namespace garvina::xls
