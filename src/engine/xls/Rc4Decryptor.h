#pragma once

#include "Decryptor.h"

#include <nettle/arcfour.h>

#include <QByteArray>

namespace garvina::xls {

class ByteReader;

// RC4 in blocks of 1024 bytes of the stream, each with a key of its own: the key derived with
// MD5 ([MS-OFFCRYPTO] RC4 encryption) or with SHA-1 (RC4 CryptoAPI encryption). The key
// stream runs over the whole stream, record headers and clear bytes included.
class Rc4Decryptor : public Decryptor {
public:
    enum class Hash { Md5, Sha1 };

    // Reads the encryption header after FILEPASS's method; nothing where password does not
    // open it.
    static std::unique_ptr<Decryptor> open(ByteReader& header, const QString& password);

    void decrypt(qint64 at, char* bytes, qsizetype count, quint16 recordSize) override;

private:
    Rc4Decryptor(Hash hash, QByteArray baseHash, int keyBytes);
    // The key of a block, and the verifier checked with block 0's key.
    void startBlock(quint32 block);
    bool verifies(QByteArrayView verifier, QByteArrayView verifierHash);
    void crypt(char* bytes, qsizetype count);

    Hash hash_;
    QByteArray baseHash_; // what the password and the salt come to, before the block number
    int keyBytes_;
    arcfour_ctx rc4_{};
    quint32 block_ = 0;
    qsizetype inBlock_ = 0; // key-stream bytes used in this block
};

} // namespace garvina::xls
