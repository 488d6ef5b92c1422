/*
 * Decrypts an Office package stored in a compound document. The password is hashed over many
 * rounds into a key, and the key is tried on a stored verifier before the package stream is read,
 * so a wrong password costs no package decryption. In the standard form that key decrypts the
 * package itself in one go; in the agile form it opens a separate package key, which then decrypts
 * the package segment by segment. Both forms cut the result to the size declared at the start of
 * the package stream, which removes the cipher's padding.
 */
#include "EncryptedPackage.h"

#include "EncryptionInfo.h"
#include "Primitives.h"
#include "container/GsfSupport.h"
#include "sheet/ReadFailure.h"
#include "sheet/ReadStop.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>

#include <QtEndian>

#include <algorithm>

namespace garvina::crypto {

namespace {

using container::GPtr;

// The password Excel uses where the user gave none.
const QString DefaultPassword = QStringLiteral("VelvetSweatshop");
// Agile encryption chains cipher blocks only within a segment of this size; the next one starts
// with an IV of its own.
constexpr qsizetype SegmentSize = 4096;

// agileKey hashes one of these three after the password hash, so a single password hash yields
// three different keys.
const QByteArray VerifierInputBlock = QByteArray::fromHex("fea7d2763b4b9e79");
const QByteArray VerifierValueBlock = QByteArray::fromHex("d7aa0f6d3061344e");
const QByteArray KeyValueBlock = QByteArray::fromHex("146e0be7abacd0d6");

using Container = container::GsfContainer;

Container openContainer(QByteArrayView file) {
    return container::openGsfContainer(file, gsf_infile_msole_new);
}

QByteArray readStream(GsfInfile* root, const char* name, qsizetype fileSize) {
    const GPtr<GsfInput> stream(gsf_infile_child_by_name(root, name));
    const gsf_off_t size = stream ? gsf_input_size(stream.get()) : -1;
    // A missing stream counts as size -1 and fails here too. A size beyond the file's own is
    // refused before memory is allocated for it.
    if (size < 0 || size > fileSize)
        sheet::throwDamaged(
            QStringLiteral("şifreli paketin '%1' akışı okunamıyor").arg(QLatin1String(name)));
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    if (size > 0 &&
        !gsf_input_read(stream.get(), size_t(size), reinterpret_cast<guint8*>(bytes.data())))
        sheet::throwDamaged(
            QStringLiteral("şifreli paketin '%1' akışı eksik").arg(QLatin1String(name)));
    return bytes;
}

// H(salt + password), then spinCount rounds of H(round + hash).
QByteArray passwordHash(const EncryptionInfo& info, const QString& password) {
    QByteArray hash = digest(info.hash, info.salt, passwordBytes(password));
    for (quint32 round = 0; round < info.spinCount; ++round) {
        // Asked every 65,536 rounds, so that a long derivation can be stopped: 100,000 rounds ask
        // twice, at 0 and 65,536.
        if (round % (1 << 16) == 0)
            sheet::checkReadStop();
        // The round number comes before the hash; swapping the two would give another key.
        hash = digest(info.hash, littleEndian32(round), hash);
    }
    return hash;
}

// Gives exactly size bytes: a 20-byte SHA-1 digest is cut for a 16-byte key, and for a 32-byte key
// gets 12 pad bytes.
QByteArray fitted(QByteArray bytes, int size, char pad) {
    if (bytes.size() >= size)
        return bytes.left(size);
    return bytes + QByteArray(size - bytes.size(), pad);
}

// Standard encryption: the key of block 0, widened through the two pads.
QByteArray standardKey(const EncryptionInfo& info, const QString& password) {
    // Here the number follows the hash, the reverse of the order in the rounds.
    const QByteArray final = digest(info.hash, passwordHash(info, password), littleEndian32(0));
    QByteArray inner(64, 0x36);
    QByteArray outer(64, 0x5C);
    // Only the first bytes of each 64-byte block are changed, 20 for SHA-1; the rest stays pad.
    // The two digests together make 40 bytes, enough for the 32 of an AES-256 key.
    for (qsizetype i = 0; i < final.size(); ++i) {
        inner[i] = char(inner[i] ^ final[i]);
        outer[i] = char(outer[i] ^ final[i]);
    }
    return (digest(info.hash, inner) + digest(info.hash, outer)).left(info.keyBytes);
}

bool standardVerifies(const EncryptionInfo& info, const QByteArray& key) {
    const QByteArray verifier = aesDecrypt(key, {}, info.encryptedVerifier);
    const QByteArray hash = aesDecrypt(key, {}, info.encryptedVerifierHash);
    // The stored hash was padded to whole cipher blocks: of its 32 decrypted bytes, the first 20
    // are the SHA-1 digest.
    return digest(info.hash, verifier) == hash.left(digestSize(info.hash));
}

QByteArray agileKey(const EncryptionInfo& info, const QByteArray& hash, const QByteArray& block) {
    return fitted(digest(info.hash, hash, block), info.keyBytes, 0x36);
}

// The package key that the password opens; empty where the password is wrong.
QByteArray agilePackageKey(const EncryptionInfo& info, const QString& password) {
    // The costly step, done once and shared by the three keys below.
    const QByteArray hash = passwordHash(info, password);
    const QByteArray iv = fitted(info.salt, info.blockSize, 0x36);
    const QByteArray input =
        aesDecrypt(agileKey(info, hash, VerifierInputBlock), iv, info.encryptedVerifierHashInput);
    const QByteArray value =
        aesDecrypt(agileKey(info, hash, VerifierValueBlock), iv, info.encryptedVerifierHashValue);
    const int size = digestSize(info.hash);
    // The password is right if the decrypted input, cut to the salt's length, hashes to the
    // decrypted value. Both cuts drop block padding, which would spoil the comparison.
    if (digest(info.hash, input.left(info.salt.size())) != value.left(size))
        return {};
    // Decryption yields whole blocks, so a 24-byte key comes out as 32 bytes and is cut to its
    // length.
    return aesDecrypt(agileKey(info, hash, KeyValueBlock), iv, info.encryptedKeyValue)
        .left(info.dataKeyBytes);
}

// The package's declared size, then its encrypted bytes; the size must fit what follows.
qint64 packageSize(const QByteArray& stream) {
    if (stream.size() < 8)
        sheet::throwDamaged(QStringLiteral("şifreli paket boş"));
    const quint64 size = qFromLittleEndian<quint64>(stream.constData());
    // Padding can only add bytes, so the plain size never exceeds the encrypted bytes after the
    // 8-byte prefix.
    if (size == 0 || size > quint64(stream.size() - 8))
        sheet::throwDamaged(QStringLiteral("şifreli paketin boyu tutarsız"));
    return qint64(size);
}

QByteArray decryptStandard(const QByteArray& key, const QByteArray& stream) {
    const qint64 size = packageSize(stream);
    // AES takes whole 16-byte blocks, so trailing bytes beyond them are left out. A package of
    // 1000 bytes is encrypted as 1008, and left(size) drops the last 8.
    const qsizetype whole = (stream.size() - 8) / 16 * 16;
    return aesDecrypt(key, {}, QByteArrayView(stream).sliced(8, whole)).left(size);
}

QByteArray decryptAgile(const EncryptionInfo& info, const QByteArray& key,
                        const QByteArray& stream) {
    const qint64 size = packageSize(stream);
    QByteArray package;
    package.reserve(size);
    const QByteArrayView data = QByteArrayView(stream).sliced(8);
    // Runs until the declared size is reached: 10,000 bytes come as segments of 4096, 4096 and
    // 1808.
    for (quint32 segment = 0; package.size() < size; ++segment) {
        const qsizetype at = qsizetype(segment) * SegmentSize;
        const qsizetype length = std::min(SegmentSize, (data.size() - at) / 16 * 16);
        if (segment % 256 == 0)
            sheet::checkReadStop();
        // packageSize compares with the unrounded stream, so the whole blocks may still fall
        // short. With 20 bytes declared and 20 present, the first segment gives 16 and the next
        // has length 0; without this test the loop would not end.
        if (length <= 0)
            sheet::throwDamaged(QStringLiteral("şifreli paket eksik"));
        // The IV depends on the segment's number, so the count must start at 0 and go up by one
        // per segment.
        const QByteArray iv = fitted(digest(info.dataHash, info.dataSalt, littleEndian32(segment)),
                                     info.dataBlockSize, 0x36);
        package += aesDecrypt(key, iv, data.sliced(at, length));
    }
    package.truncate(size);
    return package;
}

} // namespace

// An .xls workbook is a compound document as well, so the signature only saves opening other
// files; the two streams decide.
bool isEncryptedPackage(QByteArrayView compoundDocument) {
    if (!compoundDocument.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return false; // not a compound document at all
    const Container c = openContainer(compoundDocument);
    if (!c.root)
        return false;
    const GPtr<GsfInput> info(gsf_infile_child_by_name(c.root.get(), "EncryptionInfo"));
    const GPtr<GsfInput> package(gsf_infile_child_by_name(c.root.get(), "EncryptedPackage"));
    return info && package;
}

QByteArray decryptPackage(QByteArrayView compoundDocument, const QString& password) {
    const Container c = openContainer(compoundDocument);
    if (!c.root)
        sheet::throwDamaged(QStringLiteral("dosyanın bileşik belge yapısı okunamıyor"));
    const EncryptionInfo info =
        readEncryptionInfo(readStream(c.root.get(), "EncryptionInfo", compoundDocument.size()));
    // An empty password stands for none given. If the default one fails as well, PasswordRefused
    // carries false, which lets a caller tell this from a wrong password.
    const QString tried = password.isEmpty() ? DefaultPassword : password;
    if (info.kind == EncryptionInfo::Kind::Standard) {
        const QByteArray key = standardKey(info, tried);
        if (!standardVerifies(info, key))
            throw PasswordRefused{!password.isEmpty()};
        return decryptStandard(
            key, readStream(c.root.get(), "EncryptedPackage", compoundDocument.size()));
    }
    const QByteArray key = agilePackageKey(info, tried);
    // An empty key is how agilePackageKey reports that the verifier did not match.
    if (key.isEmpty())
        throw PasswordRefused{!password.isEmpty()};
    return decryptAgile(info, key,
                        readStream(c.root.get(), "EncryptedPackage", compoundDocument.size()));
}

} // namespace garvina::crypto
