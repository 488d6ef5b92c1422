#pragma once

#include "sheet/Format.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QFile>
#include <QString>

#include <atomic>

namespace garvina {

// What tells that a file has changed: its size and when it was last written.
struct FileStamp {
    qint64 size = -1;
    QDateTime modified;
    static FileStamp of(const QString& path);
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// A workbook file mapped into memory, so that only the parts a reader looks at are ever read
// from the disk, once the checks that need no reading have passed: it is there, it is a file,
// neither empty nor larger than a workbook can be. Throws WorkbookError, naming the file.
class WorkbookFile {
public:
    explicit WorkbookFile(const QString& path);
    QByteArrayView bytes() const { return bytes_; }
    // The name errors give: the path as the system writes it.
    const QString& shownName() const { return shown_; }
    // The file as it was when it was opened.
    const FileStamp& stamp() const { return stamp_; }
    // Lets go of the pages of the mapped file read so far: they are read again where they are
    // needed, so that a long read takes memory for the parts in hand only.
    void forgetPagesRead() const;

private:
    QString shown_;
    QFile file_;
    FileStamp stamp_;
    QByteArray read_; // where the file cannot be mapped
    QByteArrayView bytes_;
};

// Reads the first sheet of a workbook held in memory, by what it holds, in any format that
// workbook/Formats.cpp lists, and encrypted Office Open XML packages; fileName is the name its
// errors give. Throws WorkbookError where it is not a workbook, too large, damaged or has no
// worksheet; WorkbookPasswordError where the password (empty: none given) does not open it;
// WorkbookReadStopped soon after stop is set. Other exceptions (those of request.rows) go on as
// they are.
sheet::FirstSheet readFirstSheet(QByteArrayView bytes, const QString& fileName,
                                 const sheet::ReadRequest& request,
                                 const std::atomic_bool* stop = nullptr);

} // namespace garvina
