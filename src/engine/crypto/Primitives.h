#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

struct nettle_hash;

namespace garvina::crypto {

// A hash algorithm by the name the encryption descriptor gives it ("SHA1", "SHA512"); null
// for one not known.
const nettle_hash* hashNamed(QStringView name);
int digestSize(const nettle_hash* hash);

// The hash of a, then b.
QByteArray digest(const nettle_hash* hash, QByteArrayView a, QByteArrayView b = {});

// AES with a key of 16, 24 or 32 bytes, decrypting whole blocks: CBC from iv, or ECB where iv
// is empty. Throws sheet::ReadFailure (damaged) for a key or a length AES cannot take.
QByteArray aesDecrypt(QByteArrayView key, QByteArrayView iv, QByteArrayView data);

// The password as the encryption hashes it: UTF-16, little-endian.
QByteArray passwordBytes(const QString& password);

QByteArray littleEndian32(quint32 value);

} // namespace garvina::crypto
