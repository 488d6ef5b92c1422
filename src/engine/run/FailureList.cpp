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

namespace {

// The reason in a Turkish system's words where the file's place tells it, else the file's own
// words, which the C library gives in English where the Turkish locale is not installed.
QString creationReason(const QString& path, const QSaveFile& file) {
    const QFileInfo target(path);
    const QFileInfo folder(target.absolutePath());
    if (!folder.isDir())
        return QStringLiteral("Sistem belirtilen yolu bulamıyor.");
    if (target.isDir() || !folder.isWritable() || (target.exists() && !target.isWritable()))
        return QStringLiteral("Erişim engellendi.");
    return file.errorString();
}

} // namespace

void writeFailureList(const QString& path, const QStringList& lines) {
    QByteArray content;
    for (const QString& line : lines)
        content += line.toUtf8() + "\r\n";
    // A save file replaces the old one only once the new one is complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw Error(QStringLiteral("Cannot create file \"%1\". %2")
                        .arg(QFileInfo(path).absoluteFilePath(), creationReason(path, file)));
}

} // namespace garvina
