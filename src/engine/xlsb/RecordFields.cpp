/*
 * Reads little-endian numbers and UTF-16 texts one after another from a record's body. Each read
 * moves position_ through take, which checks the bounds, so a record shorter than its fields
 * throws a failure that names the part.
 */
#include "RecordFields.h"

#include "sheet/ReadFailure.h"

#include <QLocale>
#include <QtEndian>

#include <cstring>

namespace garvina::xlsb {

namespace {
constexpr quint32 MaxCharacters = 32767; // of a cell, and so of any text of the format
}

const uchar* RecordFields::take(qsizetype count) {
    if (count < 0 || count > remaining())
        sheet::throwDamaged(QStringLiteral("içindeki '%1' okunamıyor: bir kaydı, içinde olması "
                                           "gereken bilgiden kısa")
                                .arg(stream_.partName()));
    const auto* at = reinterpret_cast<const uchar*>(body_.data()) + position_;
    position_ += count;
    return at;
}

quint8 RecordFields::u8() { return *take(1); }
quint16 RecordFields::u16() { return qFromLittleEndian<quint16>(take(2)); }
quint32 RecordFields::u32() { return qFromLittleEndian<quint32>(take(4)); }

// The bits go through an integer so that their byte order is settled before they are taken as a
// double.
double RecordFields::f64() {
    const quint64 bits = qFromLittleEndian<quint64>(take(8));
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

QString RecordFields::wideString() {
    const quint32 characters = u32();
    // Checked before the size is doubled, so a text takes at most 32767 * 2 = 65534 bytes.
    if (characters > MaxCharacters)
        sheet::throwDamaged(
            QStringLiteral("içindeki '%1' okunamıyor: bir metni %2 karakterden uzun")
                .arg(stream_.partName(), QLocale(QLocale::Turkish).toString(MaxCharacters)));
    // Taken before the string is allocated, so a count larger than the record throws first.
    const uchar* units = take(qsizetype(characters) * 2);
    QString text(qsizetype(characters), Qt::Uninitialized);
    for (quint32 i = 0; i < characters; ++i)
        text[i] = QChar(qFromLittleEndian<quint16>(units + 2 * i));
    return text;
}

QString RecordFields::nullableWideString() {
    // This value in place of a count means no text; wideString would refuse it as too long. It is
    // only looked at here, so an ordinary count is still there for wideString to read, and with
    // fewer than 4 bytes left wideString throws.
    if (remaining() >= 4 && qFromLittleEndian<quint32>(body_.data() + position_) == 0xFFFFFFFF) {
        skip(4);
        return {};
    }
    return wideString();
}

QString RecordFields::richString() {
    u8(); // whether runs and a phonetic text follow, which the text does not take
    return wideString();
}

void RecordFields::skip(qsizetype count) { take(count); }

} // namespace garvina::xlsb
