#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace garvina::crypto {

// A password that does not open an encrypted package: none was given (and the default one
// does not open it), or the one given is wrong.
struct PasswordRefused {
    bool passwordGiven;
};

// Whether a file is a compound document that holds an encrypted Office Open XML package (the
// streams EncryptionInfo and EncryptedPackage) rather than an .xls workbook.
bool isEncryptedPackage(QByteArrayView compoundDocument);

// The package (a zip archive) that the compound document holds encrypted, with the standard
// or the agile encryption of Office 2007 and later. Throws PasswordRefused, and
// sheet::ReadFailure (damaged, or an encryption it does not know).
QByteArray decryptPackage(QByteArrayView compoundDocument, const QString& password);

} // namespace garvina::crypto
