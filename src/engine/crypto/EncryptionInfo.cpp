/*
 * Turns the EncryptionInfo stream into the parameters that key derivation and decryption work
 * with. The two version numbers at its start choose the form: an XML descriptor for agile
 * encryption, a binary header and verifier for standard encryption. Both fill the same structure,
 * whose kind tells the caller which fields count. Failures are of two sorts: an encryption
 * recognised but not handled is reported as unsupported, while a stream that is too short or
 * contradicts itself is damaged.
 */
#include "EncryptionInfo.h"

#include "Primitives.h"
#include "container/ByteSource.h"
#include "sheet/ReadFailure.h"
#include "xml/XmlStream.h"

#include <QtEndian>

namespace garvina::crypto {

namespace {

using sheet::ReadFailure;

constexpr quint32 AesFlag = 0x20;
// The count comes from the file and each round costs a digest, so this bounds the time one
// password can take.
constexpr quint32 MaxSpinCount = 10'000'000; // Office writes 100,000
constexpr quint32 AlgorithmAes128 = 0x660E;
constexpr quint32 AlgorithmAes256 = 0x6610;
constexpr quint32 AlgorithmSha1 = 0x8004;

[[noreturn]] void unsupported(const QString& what) {
    sheet::throwFailure(ReadFailure::Reason::Unsupported, what);
}

[[noreturn]] void damaged() { sheet::throwDamaged(QStringLiteral("şifreleme bilgisi okunamıyor")); }

// Throws for an offset outside the stream, so readStandard can follow the sizes in the file
// without a check before each field.
quint32 u32At(QByteArrayView bytes, qsizetype at) {
    if (at < 0 || at + 4 > bytes.size())
        damaged();
    return qFromLittleEndian<quint32>(bytes.data() + at);
}

// Standard encryption: a binary header and verifier (ECMA-376 with AES and SHA-1).
EncryptionInfo readStandard(QByteArrayView stream) {
    // After 4 bytes of version come the flags at 4, the header's size at 8 and the header at 12,
    // which puts the cipher's id at 20, the hash's at 24 and the key's bits at 28.
    const quint32 flags = u32At(stream, 4);
    const qsizetype headerSize = u32At(stream, 8);
    const qsizetype header = 12;
    const quint32 algorithm = u32At(stream, header + 8);
    const quint32 hashAlgorithm = u32At(stream, header + 12);
    const quint32 keyBits = u32At(stream, header + 16);
    if (!(flags & AesFlag) || algorithm < AlgorithmAes128 || algorithm > AlgorithmAes256)
        unsupported(QStringLiteral("RC4 ile şifrelenmiş paket"));
    // An id of 0 names no hash and is taken as SHA-1 too.
    if (hashAlgorithm != 0 && hashAlgorithm != AlgorithmSha1)
        damaged();
    EncryptionInfo info;
    info.kind = EncryptionInfo::Kind::Standard;
    info.hash = hashNamed(u"SHA1");
    info.keyBytes = int(keyBits / 8);
    // The verifier follows the header, whose length the file gives, so its place is not fixed.
    const qsizetype verifier = header + headerSize;
    const qsizetype saltSize = u32At(stream, verifier);
    // Counted from the verifier: salt size at 0, salt at 4, encrypted verifier at 20, a hash size
    // at 36 that is not read, encrypted hash at 40, end at 72. The slices below rely on this
    // check.
    if (saltSize != 16 || verifier + 4 + 16 + 16 + 4 + 32 > stream.size())
        damaged();
    info.salt = stream.sliced(verifier + 4, 16).toByteArray();
    info.encryptedVerifier = stream.sliced(verifier + 20, 16).toByteArray();
    info.encryptedVerifierHash = stream.sliced(verifier + 40, 32).toByteArray();
    return info;
}

QByteArray base64(std::string_view text) {
    return QByteArray::fromBase64(QByteArray(text.data(), qsizetype(text.size())));
}

// Text that is no number gives 0, which readAgile then refuses as a block size.
int number(std::string_view text) {
    return QByteArrayView(text.data(), qsizetype(text.size())).toInt();
}

// Throws for an unknown name while the XML is still being parsed, so a null hash is never stored.
const nettle_hash* hashOf(std::string_view name) {
    const nettle_hash* hash = hashNamed(QString::fromLatin1(name.data(), qsizetype(name.size())));
    if (!hash)
        unsupported(QStringLiteral("bilinmeyen bir özet algoritmasıyla şifrelenmiş paket"));
    return hash;
}

// Called for the package's cipher and for the password key's, as each element names its own.
void checkCipher(const xml::Attributes& a) {
    if (a.value("cipherAlgorithm") != "AES" || a.value("cipherChaining") != "ChainingModeCBC")
        unsupported(QStringLiteral("AES dışında bir şifreyle şifrelenmiş paket"));
}

constexpr std::string_view EncryptionNamespace =
    "http://schemas.microsoft.com/office/2006/encryption";
constexpr std::string_view PasswordKeyNamespace =
    "http://schemas.microsoft.com/office/2006/keyEncryptor/password";

// The XML descriptor of agile encryption: the package's key data and the password's key (a
// certificate's key is of another namespace).
class AgileDescriptor : public xml::Handler {
public:
    // Elements are told apart by namespace and local name together, so a key encryptor of another
    // kind does not overwrite the password's fields.
    bool readsNamespace(std::string_view uri) const override {
        return uri == EncryptionNamespace || uri == PasswordKeyNamespace;
    }
    void startElement(const xml::Name& name, const xml::Attributes& a) override {
        if (name.is(EncryptionNamespace, "keyData")) {
            checkCipher(a);
            info.dataHash = hashOf(a.value("hashAlgorithm"));
            info.dataKeyBytes = number(a.value("keyBits")) / 8;
            info.dataBlockSize = number(a.value("blockSize"));
            info.dataSalt = base64(a.value("saltValue"));
        } else if (name.is(PasswordKeyNamespace, "encryptedKey")) {
            checkCipher(a);
            // Tells readAgile that a password can open the package at all.
            passwordKey = true;
            info.hash = hashOf(a.value("hashAlgorithm"));
            info.keyBytes = number(a.value("keyBits")) / 8;
            info.blockSize = number(a.value("blockSize"));
            // A negative count turns into a huge one here (-1 becomes 4,294,967,295) and so fails
            // the MaxSpinCount test.
            info.spinCount = quint32(number(a.value("spinCount")));
            info.salt = base64(a.value("saltValue"));
            info.encryptedVerifierHashInput = base64(a.value("encryptedVerifierHashInput"));
            info.encryptedVerifierHashValue = base64(a.value("encryptedVerifierHashValue"));
            info.encryptedKeyValue = base64(a.value("encryptedKeyValue"));
        }
    }
    void endElement(const xml::Name&) override {}
    void characters(std::string_view) override {}

    EncryptionInfo info;
    bool passwordKey = false;
};

EncryptionInfo readAgile(QByteArrayView stream) {
    // The XML starts after the 8 bytes of version and flags; readEncryptionInfo has checked that
    // they are there.
    container::ViewSource source(stream.sliced(8));
    AgileDescriptor descriptor;
    descriptor.info.kind = EncryptionInfo::Kind::Agile;
    xml::parse(source, descriptor, QStringLiteral("EncryptionInfo"));
    // Tested before the fields, as a package locked only by a certificate has no password values
    // and would otherwise be called damaged.
    if (!descriptor.passwordKey)
        unsupported(QStringLiteral("bir sertifikayla şifrelenmiş paket"));
    const EncryptionInfo& info = descriptor.info;
    // The numbers come from the XML unchecked until here. 16 is the block size of AES, and an
    // absent keyData element shows as a missing dataHash.
    if (!info.dataHash || info.dataBlockSize != 16 || info.blockSize != 16 ||
        info.dataSalt.size() < 16 || info.salt.isEmpty() || info.spinCount > MaxSpinCount)
        damaged();
    return info;
}

} // namespace

EncryptionInfo readEncryptionInfo(QByteArrayView stream) {
    if (stream.size() < 8)
        damaged();
    const quint16 major = qFromLittleEndian<quint16>(stream.data());
    const quint16 minor = qFromLittleEndian<quint16>(stream.data() + 2);
    if (major == 4 && minor == 4)
        return readAgile(stream);
    // Standard encryption goes by the minor version 2, under any of three major ones.
    if ((major == 2 || major == 3 || major == 4) && minor == 2)
        return readStandard(stream);
    // Minor version 3 is a known form that is not handled, hence unsupported; versions that match
    // nothing fall through to damaged.
    if (minor == 3)
        unsupported(QStringLiteral("genişletilebilir şifreleme"));
    damaged();
}

} // namespace garvina::crypto
