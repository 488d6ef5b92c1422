#pragma once

#include "ByteSource.h"
#include "ZipDirectory.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <memory>
#include <vector>

namespace garvina::container {

// A zip archive held in memory (a mapped file), whose entries are read as streams without
// inflating any of them whole, each checked against its CRC-32 and its size as it inflates.
// Entry paths are '/'-separated, found without regard to case.
class ZipArchive {
public:
    // Reads the archive's directory; bytes must outlive the archive and its entries. fileSize
    // is the size of the file the archive came from, as messages give it (-1: the archive's
    // own). Throws sheet::ReadFailure (damaged) where no directory can be read, or where entries
    // lie over each other or outside the archive.
    explicit ZipArchive(QByteArrayView bytes, qint64 fileSize = -1);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool contains(const QString& path) const { return byPath_.contains(key(path)); }
    // The entry at path as a stream; where inflating may be done on a thread of its own, while
    // the caller parses what came before. Entries open independently of each other, so that
    // two can be read at once. Throws sheet::ReadFailure (damaged) where it is missing, cannot be
    // inflated, or its CRC or size is not the one the directory gives; sheet::ReadFailure
    // (encrypted) for an entry under a zip password; FileRefusal where it would inflate to more
    // than a workbook of the archive's size could hold (a zip bomb).
    enum class Inflate { Here, AheadOnThread };
    std::unique_ptr<ByteSource> open(const QString& path, Inflate inflate = Inflate::Here) const;

private:
    static QString key(const QString& path);

    QByteArrayView bytes_;
    qint64 fileSize_;
    std::vector<ZipEntry> entries_;
    QHash<QString, qsizetype> byPath_; // lower-cased path -> its first entry
};

} // namespace garvina::container
