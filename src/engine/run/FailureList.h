#pragma once

#include <QString>
#include <QStringList>

namespace garvina {

// The name a failure list is saved under: ".txt" appended unless the name already ends in it,
// in any case.
QString failureListFileName(const QString& chosen);

// Writes every line followed by CR LF, UTF-8 without a byte-order mark, nothing else.
// Throws Error "Cannot create file "NAME". REASON" when the file cannot be written; an
// existing file is then left as it was.
void writeFailureList(const QString& path, const QStringList& lines);

} // namespace garvina
