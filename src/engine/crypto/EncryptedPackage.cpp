#include "EncryptedPackage.h"

#include "xls/ReadFailure.h"

namespace garvina::crypto {

bool isEncryptedPackage(QByteArrayView) { return false; }

QByteArray decryptPackage(QByteArrayView, const QString& password) {
    throw PasswordRefused{!password.isEmpty()};
}

} // namespace garvina::crypto
