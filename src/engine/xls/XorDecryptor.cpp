/*
 * Checks a password against the key and verifier stored in the file and, where both agree, undoes
 * the XOR coding of record bodies. open reduces the password to bytes, computes both values from
 * them and builds the 16-byte array that decrypt uses. The array stays fixed from then on, so
 * decrypt can take a record in pieces, as long as at moves on with them and recordSize stays the
 * same.
 */
#include "XorDecryptor.h"

#include "ByteReader.h"

#include <QByteArray>

namespace garvina::xls {

namespace {

constexpr qsizetype MaxPassword = 15;

constexpr quint16 InitialCode[MaxPassword] = {0xE1F0, 0x1D0F, 0xCC9C, 0x84C0, 0x110C,
                                              0x0E10, 0xF1CE, 0x313E, 0x1872, 0xE139,
                                              0xD40F, 0x84F9, 0x280C, 0xA96A, 0x4EC3};

constexpr quint16 XorMatrix[] = {
    0xAEFC, 0x4DD9, 0x9BB2, 0x2745, 0x4E8A, 0x9D14, 0x2A09, 0x7B61, 0xF6C2, 0xFDA5, 0xEB6B, 0xC6F7,
    0x9DCF, 0x2BBF, 0x4563, 0x8AC6, 0x05AD, 0x0B5A, 0x16B4, 0x2D68, 0x5AD0, 0x0375, 0x06EA, 0x0DD4,
    0x1BA8, 0x3750, 0x6EA0, 0xDD40, 0xD849, 0xA0B3, 0x5147, 0xA28E, 0x553D, 0xAA7A, 0x44D5, 0x6F45,
    0xDE8A, 0xAD35, 0x4A4B, 0x9496, 0x390D, 0x721A, 0xEB23, 0xC667, 0x9CEF, 0x29FF, 0x53FE, 0xA7FC,
    0x5FD9, 0x47D3, 0x8FA6, 0x0F6D, 0x1EDA, 0x3DB4, 0x7B68, 0xF6D0, 0xB861, 0x60E3, 0xC1C6, 0x93AD,
    0x377B, 0x6EF6, 0xDDEC, 0x45A0, 0x8B40, 0x06A1, 0x0D42, 0x1A84, 0x3508, 0x6A10, 0xAA51, 0x4483,
    0x8906, 0x022D, 0x045A, 0x08B4, 0x1168, 0x76B4, 0xED68, 0xCAF1, 0x85C3, 0x1BA7, 0x374E, 0x6E9C,
    0x3730, 0x6E60, 0xDCC0, 0xA9A1, 0x4363, 0x86C6, 0x1DAD, 0x3331, 0x6662, 0xCCC4, 0x89A9, 0x0373,
    0x06E6, 0x0DCC, 0x1021, 0x2042, 0x4084, 0x8108, 0x1231, 0x2462, 0x48C4};

constexpr quint8 PadArray[MaxPassword] = {0xBB, 0xFF, 0xFF, 0xBA, 0xFF, 0xFF, 0xB9, 0x80,
                                          0x00, 0xBE, 0x0F, 0x00, 0xBF, 0x0F, 0x00};

quint8 rotateRight(quint8 value, int bits) {
    return quint8((value >> bits) | (value << (8 - bits)));
}

// One byte a character: the low byte, or the high one where the low byte is zero.
QByteArray passwordBytes(const QString& password) {
    QByteArray bytes;
    for (const QChar c : password)
        bytes.append(char(c.cell() != 0 ? c.cell() : c.row()));
    return bytes;
}

// The password must have 1 to 15 bytes, as its length picks the start value. Going from the last
// character back, each takes seven matrix entries from the end of the table, one for each bit from
// 0x40 down to 0x01; the top bit has no effect. 15 characters use up all 105 entries.
quint16 xorKey(QByteArrayView password) {
    quint16 key = InitialCode[password.size() - 1];
    int element = int(std::size(XorMatrix)) - 1;
    for (qsizetype i = password.size() - 1; i >= 0; --i) {
        quint8 c = quint8(password[i]);
        for (int bit = 0; bit < 7; ++bit, --element) {
            if (c & 0x40)
                key ^= XorMatrix[element];
            c = quint8(c << 1);
        }
    }
    return key;
}

// Each step rotates the low 15 bits left by one, so 0x4000 becomes 0x0001, and XORs in a byte,
// from the last character back to the length. For "A": 0x41, then 0x82 ^ 0x01 = 0x83, and 0x83 ^
// 0xCE4B = 0xCEC8.
quint16 verifierOf(QByteArrayView password) {
    quint16 verifier = 0;
    const QByteArray withLength = char(password.size()) + password.toByteArray();
    for (qsizetype i = withLength.size() - 1; i >= 0; --i) {
        verifier = quint16(((verifier >> 14) & 0x01) | ((verifier << 1) & 0x7FFF));
        verifier ^= quint8(withLength[i]);
    }
    return verifier ^ 0xCE4B;
}

// Even places are mixed with the key's low byte, odd places with its high byte. The password's
// bytes keep their own index and padding fills the rest.
std::array<quint8, 16> xorArrayOf(QByteArrayView password, quint16 key) {
    std::array<quint8, 16> out{};
    const auto high = quint8(key >> 8);
    const auto low = quint8(key & 0xFF);
    qsizetype i = password.size();
    // An odd length leaves one place of a pair over: with 5 characters, out[5] takes PadArray[0],
    // out[4] the last character, and the loop below does 3 to 0.
    if (i % 2 == 1) {
        out[size_t(i)] = rotateRight(PadArray[0] ^ high, 1);
        --i;
        out[size_t(i)] = rotateRight(quint8(password.back()) ^ low, 1);
    }
    while (i > 0) {
        --i;
        out[size_t(i)] = rotateRight(quint8(password[i]) ^ high, 1);
        --i;
        out[size_t(i)] = rotateRight(quint8(password[i]) ^ low, 1);
    }
    i = 15;
    // Fills from the end down to the password: 5 characters leave pad at 10, so PadArray[10] to
    // [1] go to out[15] to [6]; 4 characters leave 11, so PadArray[11] to [0] go to out[15] to
    // [4].
    for (qsizetype pad = MaxPassword - password.size(); pad > 0;) {
        out[size_t(i--)] = rotateRight(PadArray[pad--] ^ high, 1);
        out[size_t(i--)] = rotateRight(PadArray[pad--] ^ low, 1);
    }
    return out;
}

} // namespace

std::unique_ptr<Decryptor> XorDecryptor::open(ByteReader& in, const QString& password) {
    const quint16 key = in.u16();
    const quint16 verifier = in.u16();
    const QByteArray bytes = passwordBytes(password);
    // The length is tested first because xorKey indexes InitialCode with size - 1.
    if (bytes.isEmpty() || bytes.size() > MaxPassword || xorKey(bytes) != key ||
        verifierOf(bytes) != verifier)
        return nullptr;
    return std::unique_ptr<Decryptor>(new XorDecryptor(xorArrayOf(bytes, key)));
}

void XorDecryptor::decrypt(qint64 at, char* bytes, qsizetype count, quint16 recordSize) {
    for (qsizetype i = 0; i < count; ++i) {
        // With at 20 and a record size of 8, the first byte takes mask (20 + 0 + 8) % 16 = 12.
        const quint8 mask = xorArray_[size_t((at + i + recordSize) % 16)];
        bytes[i] = char(rotateRight(quint8(bytes[i]) ^ mask, 5));
    }
}

} // namespace garvina::xls
