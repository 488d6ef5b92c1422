#pragma once

#include "container/ZipArchive.h"

#include <QList>
#include <QString>

namespace garvina::package {

// One relationship of a package part: its id, its type (a URI) and the path of the part it
// points to inside the package.
struct Relationship {
    QString id;
    QString type;
    QString target;

    // Whether the type ends in "/name": the transitional and the strict URIs differ before it.
    bool isType(QStringView name) const;
};

// The relationships of part ("" for the package itself), from its .rels part; none where it
// has no .rels part. External targets are left out. Throws sheet::ReadFailure (damaged).
QList<Relationship> readRelationships(const container::ZipArchive& zip, const QString& part);

// The path that a target given relative to the part at from (or from the package's root, when
// it starts with '/') stands for.
QString resolveTarget(const QString& from, const QString& target);

} // namespace garvina::package
