#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

struct nettle_hash;

namespace garvina::crypto {

// How a package was encrypted with a password, as its EncryptionInfo stream says.
struct EncryptionInfo {
    enum class Kind { Standard, Agile } kind = Kind::Standard;
    const nettle_hash* hash = nullptr; // of the password's key
    int keyBytes = 0;
    quint32 spinCount = 50000;
    QByteArray salt;
    // standard: the verifier and its hash, encrypted with the key
    QByteArray encryptedVerifier;
    QByteArray encryptedVerifierHash;
    // agile: the same from the password's key encryptor, and the package key, encrypted
    QByteArray encryptedVerifierHashInput;
    QByteArray encryptedVerifierHashValue;
    QByteArray encryptedKeyValue;
    int blockSize = 16;
    // agile: how the package itself is encrypted with the package key
    const nettle_hash* dataHash = nullptr;
    int dataKeyBytes = 0;
    int dataBlockSize = 16;
    QByteArray dataSalt;
};

// Reads the EncryptionInfo stream. Throws sheet::ReadFailure: damaged, or unsupported for an
// encryption other than AES (RC4, a certificate's key only).
EncryptionInfo readEncryptionInfo(QByteArrayView stream);

} // namespace garvina::crypto
