#include "ByteReader.h"

#include "ReadFailure.h"

#include <algorithm>
#include <cstring>

namespace garvina::xls {

namespace {
[[noreturn]] void tooShort() {
    throwDamaged(QStringLiteral("bir kayıt, içinde olması gereken bilgiden kısa"));
}
} // namespace

ByteReader::ByteReader(std::span<const QByteArrayView> fragments) {
    if (!fragments.empty()) {
        fragment_ = fragments.front();
        rest_ = fragments.subspan(1);
    }
}

bool ByteReader::atEnd() const {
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

void ByteReader::gather(uchar* out, qsizetype count) {
    while (count > 0) {
        if (remainingInFragment() == 0 && !nextFragment())
            tooShort();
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

QByteArrayView ByteReader::bytes(qsizetype count) {
    if (count < 0 || count > remainingInFragment())
        tooShort();
    const QByteArrayView out = fragment_.sliced(pos_, count);
    pos_ += count;
    return out;
}

QString ByteReader::characters(qsizetype count, bool twoBytes) {
    QString out;
    out.reserve(count);
    while (count > 0) {
        if (remainingInFragment() == 0) {
            if (!nextFragment())
                tooShort();
            twoBytes = (u8() & 0x01) != 0;
        }
        const qsizetype fit = std::min(count, remainingInFragment() / (twoBytes ? 2 : 1));
        if (fit == 0)
            throwDamaged(QStringLiteral("bir metin karakteri iki kayıt arasında bölünmüş"));
        appendCharacters(out, fit, twoBytes);
        count -= fit;
    }
    return out;
}

void ByteReader::appendCharacters(QString& out, qsizetype count, bool twoBytes) {
    const char* data = fragment_.data() + pos_;
    if (twoBytes) {
        const qsizetype start = out.size();
        out.resize(start + count);
        char16_t* units = reinterpret_cast<char16_t*>(out.data()) + start;
        for (qsizetype i = 0; i < count; ++i)
            units[i] = qFromLittleEndian<quint16>(data + 2 * i);
        pos_ += 2 * count;
    } else {
        out.append(QLatin1StringView(data, count));
        pos_ += count;
    }
}

} // namespace garvina::xls
