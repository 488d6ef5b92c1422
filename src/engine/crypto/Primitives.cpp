/*
 * Gives nettle's hashes and AES decryption a Qt face: byte views go in and a new byte array comes
 * out. A hash descriptor from hashNamed is what digest and digestSize work with, while for AES the
 * key's length picks the variant and an empty iv picks ECB. No state outlives a call, since digest
 * and aesDecrypt each build a context of the size the algorithm's descriptor asks for.
 */
#include "Primitives.h"

#include "sheet/ReadFailure.h"

#include <nettle/cbc.h>
#include <nettle/nettle-meta.h>

#include <QtEndian>

#include <vector>

namespace garvina::crypto {

namespace {

const nettle_cipher* aesFor(qsizetype keySize) {
    switch (keySize) {
    case 16: return &nettle_aes128;
    case 24: return &nettle_aes192;
    case 32: return &nettle_aes256;
    default: return nullptr;
    }
}

constexpr qsizetype AesBlock = 16;

} // namespace

// Case and hyphens do not count: "sha-512" becomes "SHA512" and matches.
const nettle_hash* hashNamed(QStringView name) {
    const QString n = name.toString().toUpper().remove(QLatin1Char('-'));
    if (n == QLatin1String("SHA1"))
        return &nettle_sha1;
    if (n == QLatin1String("SHA256"))
        return &nettle_sha256;
    if (n == QLatin1String("SHA384"))
        return &nettle_sha384;
    if (n == QLatin1String("SHA512"))
        return &nettle_sha512;
    return nullptr;
}

int digestSize(const nettle_hash* hash) { return int(hash->digest_size); }

// Feeding a and then b gives the hash of their concatenation without building it; an empty b adds
// nothing.
QByteArray digest(const nettle_hash* hash, QByteArrayView a, QByteArrayView b) {
    std::vector<char> context(hash->context_size);
    hash->init(context.data());
    hash->update(context.data(), size_t(a.size()), reinterpret_cast<const uint8_t*>(a.data()));
    hash->update(context.data(), size_t(b.size()), reinterpret_cast<const uint8_t*>(b.data()));
    QByteArray out(qsizetype(hash->digest_size), Qt::Uninitialized);
    hash->digest(context.data(), hash->digest_size, reinterpret_cast<uint8_t*>(out.data()));
    return out;
}

QByteArray aesDecrypt(QByteArrayView key, QByteArrayView iv, QByteArrayView data) {
    const nettle_cipher* aes = aesFor(key.size());
    // Checked before any output exists: the ciphers take whole blocks only, and the copy into
    // chain below must fill exactly 16 bytes.
    if (!aes || data.size() % AesBlock != 0 || (!iv.isEmpty() && iv.size() != AesBlock))
        sheet::throwDamaged(QStringLiteral("şifreleme bilgisi tutarsız"));
    std::vector<char> context(aes->context_size);
    aes->set_decrypt_key(context.data(), reinterpret_cast<const uint8_t*>(key.data()));
    QByteArray out(data.size(), Qt::Uninitialized);
    auto* dst = reinterpret_cast<uint8_t*>(out.data());
    const auto* src = reinterpret_cast<const uint8_t*>(data.data());
    if (iv.isEmpty()) {
        aes->decrypt(context.data(), size_t(data.size()), dst, src);
    } else {
        // cbc_decrypt overwrites its iv with the last ciphertext block, so it gets a copy and the
        // caller's bytes stay as they were.
        uint8_t chain[AesBlock];
        std::copy(iv.begin(), iv.end(), chain);
        cbc_decrypt(context.data(), aes->decrypt, AesBlock, chain, size_t(data.size()), dst, src);
    }
    return out;
}

QByteArray passwordBytes(const QString& password) {
    // Two bytes for each UTF-16 unit and no terminator: "A1" gives 41 00 31 00.
    QByteArray bytes(password.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < password.size(); ++i)
        qToLittleEndian<quint16>(password[i].unicode(), bytes.data() + 2 * i);
    return bytes;
}

QByteArray littleEndian32(quint32 value) {
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

} // namespace garvina::crypto
