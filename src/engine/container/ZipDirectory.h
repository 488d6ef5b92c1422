#pragma once

#include <QByteArrayView>
#include <QString>

#include <vector>

namespace garvina::container {

// One entry of a zip archive's central directory, where its data lie in the archive.
struct ZipEntry {
    QString name; // as stored, '\\' read as '/' as some writers use it
    quint16 flags = 0;
    quint16 method = 0;
    quint32 crc = 0;
    qint64 compressedSize = 0;
    qint64 size = 0;     // inflated
    qint64 headerAt = 0; // its local header
    qint64 dataAt = -1;  // its compressed data; -1 where the local header is no header
    bool encrypted() const { return flags & 0x41; } // traditional or strong encryption
};

// The central directory of a zip archive held in memory (zip64 too), every entry's data found
// inside the archive, no two entries' data overlapping: an archive of entries that share their
// data would inflate the same bytes many times over. Throws sheet::ReadFailure (damaged) where no
// directory can be read, it lists more entries than any workbook has, or an entry's data lie
// outside the archive or over another's.
std::vector<ZipEntry> readZipDirectory(QByteArrayView archive);

} // namespace garvina::container
