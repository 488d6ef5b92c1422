/*
 * Decrypts RC4-encrypted workbook streams in blocks of 1024 bytes, for both the MD5 and the SHA-1
 * way of deriving keys. open reads the encryption header, reduces password and salt to a base hash
 * and returns a decryptor only if the verifier matches. From then on decrypt turns a stream offset
 * into a block and a place inside it, and startBlock derives that block's key from the base hash.
 * rc4_, block_ and inBlock_ together describe one key-stream position and must change together.
 */
#include "Rc4Decryptor.h"

#include "ByteReader.h"

#include <nettle/md5.h>
#include <nettle/nettle-meta.h>
#include <nettle/sha1.h>

#include <QtEndian>

#include <vector>

namespace garvina::xls {

namespace {

constexpr qint64 BlockSize = 1024;
constexpr qsizetype SaltSize = 16;
constexpr qsizetype VerifierSize = 16;
constexpr quint32 AlgorithmRc4 = 0x6801;
constexpr quint32 HashSha1 = 0x8004;
constexpr int Rc4KeyBytes = 16; // the 40-bit keys too, padded with zeros

// Written as little-endian on any host, without a closing zero, since the hashes run over exactly
// these bytes.
QByteArray utf16(const QString& password) {
    QByteArray bytes(password.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < password.size(); ++i)
        qToLittleEndian<quint16>(password.at(i).unicode(), bytes.data() + 2 * i);
    return bytes;
}

// The context size comes from the algorithm's description, so one function serves both hashes.
QByteArray digest(const nettle_hash& algorithm, QByteArrayView data) {
    std::vector<uint8_t> context(algorithm.context_size);
    algorithm.init(context.data());
    algorithm.update(context.data(), size_t(data.size()),
                     reinterpret_cast<const uint8_t*>(data.data()));
    QByteArray out(algorithm.digest_size, Qt::Uninitialized);
    algorithm.digest(context.data(), algorithm.digest_size, reinterpret_cast<uint8_t*>(out.data()));
    return out;
}

QByteArray md5(QByteArrayView data) { return digest(nettle_md5, data); }
QByteArray sha1(QByteArrayView data) { return digest(nettle_sha1, data); }

QByteArray littleEndian32(quint32 value) {
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// RC4 encryption: the password's MD5 and the salt, cut to 40 bits and mixed 16 times.
QByteArray md5BaseHash(const QString& password, QByteArrayView salt) {
    const QByteArray passwordHash = md5(utf16(password)).left(5);
    QByteArray mixed;
    // Sixteen rounds of 5 hash bytes and 16 salt bytes make 336 bytes for the final MD5.
    for (int i = 0; i < 16; ++i)
        mixed += passwordHash + salt.toByteArray();
    return md5(mixed).left(5);
}

} // namespace

// Sets no RC4 key: block_ and inBlock_ already read as the start of block 0, so decrypt would not
// set one there either. open therefore runs verifies before it hands the object out.
Rc4Decryptor::Rc4Decryptor(Hash hash, QByteArray baseHash, int keyBytes)
    : hash_(hash), baseHash_(std::move(baseHash)), keyBytes_(keyBytes) {}

std::unique_ptr<Decryptor> Rc4Decryptor::open(ByteReader& in, const QString& password) {
    const quint16 major = in.u16();
    const quint16 minor = in.u16();
    if (major == 1 && minor == 1) {
        const QByteArrayView salt = in.bytes(SaltSize);
        const QByteArrayView verifier = in.bytes(VerifierSize);
        const QByteArrayView verifierHash = in.bytes(MD5_DIGEST_SIZE);
        std::unique_ptr<Rc4Decryptor> rc4(
            new Rc4Decryptor(Hash::Md5, md5BaseHash(password, salt), Rc4KeyBytes));
        return rc4->verifies(verifier, verifierHash) ? std::move(rc4) : nullptr;
    }
    // The other accepted header has major version 2 to 4 with minor version 2; its fields must be
    // read strictly in order.
    if (major < 2 || major > 4 || minor != 2)
        throwUnknownEncryption();
    in.skip(4); // the header's flags, repeated
    const quint32 headerSize = in.u32();
    in.skip(8); // flags, extra size
    const quint32 algorithm = in.u32();
    const quint32 hash = in.u32();
    quint32 keyBits = in.u32();
    if (algorithm != AlgorithmRc4 || (hash != HashSha1 && hash != 0))
        throwUnknownEncryption();
    keyBits = keyBits == 0 ? 40 : keyBits;
    // A header below 20 bytes would make the skip that follows negative. Key sizes must be whole
    // bytes, as startBlock cuts the hash by bytes.
    if (keyBits < 40 || keyBits > 128 || keyBits % 8 != 0 || headerSize < 20)
        throwUnknownEncryption();
    // The 20 bytes are the five fields of 4 bytes already read or skipped after headerSize, from
    // the flags to the key size.
    in.skip(qint64(headerSize) - 20); // provider type, reserved, provider name
    if (in.u32() != SaltSize)
        throwUnknownEncryption();
    const QByteArrayView salt = in.bytes(SaltSize);
    const QByteArrayView verifier = in.bytes(VerifierSize);
    if (in.u32() != SHA1_DIGEST_SIZE)
        throwUnknownEncryption();
    const QByteArrayView verifierHash = in.bytes(SHA1_DIGEST_SIZE);
    // The salt goes before the password; the other order gives a different hash and no password
    // would verify.
    const QByteArray baseHash = sha1(salt.toByteArray() + utf16(password));
    std::unique_ptr<Rc4Decryptor> rc4(new Rc4Decryptor(Hash::Sha1, baseHash, int(keyBits / 8)));
    return rc4->verifies(verifier, verifierHash) ? std::move(rc4) : nullptr;
}

// Keys depend only on the base hash and the block number, so blocks can be opened in any order.
void Rc4Decryptor::startBlock(quint32 block) {
    const QByteArray input = baseHash_ + littleEndian32(block);
    QByteArray key = (hash_ == Hash::Md5 ? md5(input) : sha1(input)).left(keyBytes_);
    // Only a 5-byte key gets the 11 zero bytes; a 56-bit key stays 7 bytes long. The MD5 variant
    // keeps all 16 bytes of its digest and skips this.
    if (keyBytes_ == 5) // 40-bit keys are padded to 128 bits
        key.append(Rc4KeyBytes - 5, '\0');
    arcfour_set_key(&rc4_, size_t(key.size()), reinterpret_cast<const uint8_t*>(key.constData()));
    block_ = block;
    inBlock_ = 0;
}

// Verifier and hash are decrypted as one run of the key stream, so startBlock must not be called
// between them. It leaves inBlock_ at 32 for MD5 or 36 for SHA-1, which decrypt takes into
// account.
bool Rc4Decryptor::verifies(QByteArrayView verifier, QByteArrayView verifierHash) {
    startBlock(0);
    QByteArray plain = verifier.toByteArray();
    crypt(plain.data(), plain.size());
    QByteArray hash = verifierHash.toByteArray();
    crypt(hash.data(), hash.size());
    return (hash_ == Hash::Md5 ? md5(plain) : sha1(plain)) == hash;
}

void Rc4Decryptor::crypt(char* bytes, qsizetype count) {
    auto* data = reinterpret_cast<uint8_t*>(bytes);
    arcfour_crypt(&rc4_, size_t(count), data, data);
    inBlock_ += count;
}

// For 2000 bytes at offset 1030, the first turn handles block 1 from place 6 for 1018 bytes and
// the second handles block 2 for the other 982.
void Rc4Decryptor::decrypt(qint64 at, char* bytes, qsizetype count, quint16) {
    while (count > 0) {
        const auto block = quint32(at / BlockSize);
        const qsizetype offset = qsizetype(at % BlockSize);
        // RC4 only runs forward, so going back within a block means setting its key again.
        if (block != block_ || offset < inBlock_)
            startBlock(block);
        char skipped[BlockSize] = {};
        // Key-stream bytes that fall on headers or clear bytes are used up on a dummy buffer. The
        // gap is less than a block, so it fits.
        if (offset > inBlock_)
            crypt(skipped, offset - inBlock_);
        const qsizetype n = std::min<qsizetype>(count, BlockSize - offset);
        crypt(bytes, n);
        at += n;
        bytes += n;
        count -= n;
    }
}

} // namespace garvina::xls
