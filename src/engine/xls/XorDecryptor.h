#pragma once

#include "Decryptor.h"

#include <array>

namespace garvina::xls {

class ByteReader;

// The XOR obfuscation of [MS-OFFCRYPTO] (method 1): each byte of a record's body is rotated
// and XORed with one of 16 bytes derived from the password, chosen by the byte's position in
// the stream and the record's size.
class XorDecryptor : public Decryptor {
public:
    // Reads the key and verifier after FILEPASS's method; nothing where password does not
    // open it.
    static std::unique_ptr<Decryptor> open(ByteReader& header, const QString& password);

    void decrypt(qint64 at, char* bytes, qsizetype count, quint16 recordSize) override;

private:
    explicit XorDecryptor(const std::array<quint8, 16>& xorArray) : xorArray_(xorArray) {}

    std::array<quint8, 16> xorArray_;
};

} // namespace garvina::xls
