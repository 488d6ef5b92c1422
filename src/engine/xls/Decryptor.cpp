/*
 * Chooses and opens the decryptor for an encrypted workbook and says which record bytes are not
 * encrypted. openEncryption tries the default password and then the caller's, each time through
 * decryptorFor, which picks the XOR or RC4 class by the method in the FILEPASS body.
 */
#include "Decryptor.h"

#include "ByteReader.h"
#include "Rc4Decryptor.h"
#include "RecordIds.h"
#include "XorDecryptor.h"
#include "sheet/ReadFailure.h"

namespace garvina::xls {

namespace {

const QString DefaultPassword = QStringLiteral("VelvetSweatshop");

enum class Method : quint16 { Xor = 0, Rc4 = 1 };

// Nothing where the password does not open it.
std::unique_ptr<Decryptor> decryptorFor(QByteArrayView filePass, BiffVersion version,
                                        const QString& password) {
    // Each attempt gets a reader of its own, so the second password starts again from the first
    // byte of the record.
    ByteReader in(filePass);
    // BIFF5 knows only the XOR obfuscation and gives no method
    const auto method = version == BiffVersion::Biff8 ? Method(in.u16()) : Method::Xor;
    switch (method) {
    case Method::Xor: return XorDecryptor::open(in, password);
    case Method::Rc4: return Rc4Decryptor::open(in, password);
    }
    // Reached when the file holds a method number other than the two above, which the cast lets
    // through.
    throwUnknownEncryption();
}

} // namespace

void throwUnknownEncryption() {
    sheet::throwFailure(sheet::ReadFailure::Reason::Unsupported,
                        QStringLiteral("bilinmeyen bir şifreleme yöntemi"));
}

// A BOUNDSHEET body of 20 bytes keeps 4 clear and has 16 decrypted; the minimum covers bodies
// shorter than 4.
qsizetype clearPrefix(quint16 id, quint16 length) {
    switch (id) {
    case record::Bof:
    case record::FilePass:
    case record::UsrExcl:
    case record::FileLock:
    case record::InterfaceHdr:
    case record::RrdInfo:
    case record::RrdHead: return length;
    case record::BoundSheet: return std::min<qsizetype>(length, 4);
    default: return 0;
    }
}

std::unique_ptr<Decryptor> openEncryption(QByteArrayView filePass, BiffVersion version,
                                          const QString& password) {
    if (version < BiffVersion::Biff5)
        sheet::throwFailure(sheet::ReadFailure::Reason::Encrypted);
    if (std::unique_ptr<Decryptor> opened = decryptorFor(filePass, version, DefaultPassword))
        return opened;
    // An empty password is an error only here, after the default one has failed, so files that
    // open with the default never ask for one.
    if (password.isEmpty())
        sheet::throwFailure(sheet::ReadFailure::Reason::PasswordRequired);
    if (std::unique_ptr<Decryptor> opened = decryptorFor(filePass, version, password))
        return opened;
    sheet::throwFailure(sheet::ReadFailure::Reason::WrongPassword);
}

} // namespace garvina::xls
