#pragma once

#include "ByteSource.h"
#include "GsfSupport.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

typedef struct _GsfInfile GsfInfile;
typedef struct _GsfInput GsfInput;

namespace garvina::container {

// A zip archive held in memory (a mapped file), whose entries are read as streams without
// inflating any of them whole. Entry paths are '/'-separated, found without regard to case.
class ZipArchive {
public:
    // Reads the archive's directory; bytes must outlive the archive and its entries. Throws
    // sheet::ReadFailure (damaged) where no directory can be read.
    explicit ZipArchive(QByteArrayView bytes);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool contains(const QString& path) const { return stored_.contains(path.toLower()); }
    // The entry at path as a stream; where inflating may be done on a thread of its own, while
    // the caller parses what came before. Entries open independently of each other, so that
    // two can be read at once. Throws sheet::ReadFailure (damaged) where it is missing or cannot
    // be opened, and FileRefusal where it would inflate to more than a workbook of the
    // archive's size could hold (a zip bomb).
    enum class Inflate { Here, AheadOnThread };
    std::unique_ptr<ByteSource> open(const QString& path, Inflate inflate = Inflate::Here) const;

private:
    void index(GsfInfile* folder, const QString& prefix, const QStringList& names);

    QByteArrayView bytes_;
    GPtr<GsfInput> input_;
    GPtr<GsfInfile> root_;
    // lower-cased path, '\\' read as '/' as some writers use it -> the names libgsf gives
    QHash<QString, QStringList> stored_;
};

} // namespace garvina::container
