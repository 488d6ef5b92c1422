#include "run/FailureList.h"

#include "Error.h"

#include <QFileInfo>
#include <QSaveFile>

namespace garvina {

QString failureListFileName(const QString& chosen) {
    if (chosen.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive))
        return chosen;
    return chosen + QStringLiteral(".txt");
}

void writeFailureList(const QString& path, const QStringList& lines) {
    QByteArray content;
    for (const QString& line : lines)
        content += line.toUtf8() + "\r\n";
    // A save file replaces the old one only once the new one is complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw Error(QStringLiteral("Cannot create file \"%1\". %2")
                        .arg(QFileInfo(path).absoluteFilePath(), file.errorString()));
}

} // namespace garvina
