#pragma once

#include "RecordReader.h"

#include <QByteArrayView>
#include <QString>

#include <memory>

namespace garvina::xls {

// Undoes the encryption of a workbook stream, record body by record body.
class Decryptor {
public:
    virtual ~Decryptor() = default;
    // Decrypts in place the count bytes found at stream offset at, part of the body of a
    // record of recordSize bytes.
    virtual void decrypt(qint64 at, char* bytes, qsizetype count, quint16 recordSize) = 0;
};

// How many leading bytes of a record's body an encrypted stream keeps in the clear: all of
// the records a reader needs before it can decrypt, and the sheet offset of BOUNDSHEET.
qsizetype clearPrefix(quint16 id, quint16 length);

// The decryptor for the encryption a FILEPASS record describes: with the default password
// the spreadsheet program uses for workbooks whose structure is protected, else with the
// password given (empty: none). Throws a sheet::ReadFailure: password required or wrong, or an
// encryption it does not know.
std::unique_ptr<Decryptor> openEncryption(QByteArrayView filePass, BiffVersion version,
                                          const QString& password);

// A sheet::ReadFailure: the workbook is encrypted in a way this reader does not know.
[[noreturn]] void throwUnknownEncryption();

} // namespace garvina::xls
