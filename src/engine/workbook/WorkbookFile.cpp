/*
 * Opens a workbook's file as bytes and finds the format that reads them. The WorkbookFile
 * constructor turns away what is no regular file or has an impossible size, then maps the rest;
 * readFirstSheet checks the size again, since its bytes may come from memory, and hands them to
 * readBytes. That goes by content first and by name last. Failures met while reading come up
 * without the file's name, and readFirstSheet turns them into the workbook errors that carry it.
 */
#include "WorkbookFile.h"

#include "Error.h"
#include "Formats.h"
#include "container/GsfSupport.h"
#include "container/ZipArchive.h"
#include "crypto/EncryptedPackage.h"
#include "sheet/FileKind.h"
#include "sheet/FileRefusal.h"
#include "sheet/ReadFailure.h"
#include "sheet/ReadStop.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <sys/mman.h>
#include <sys/stat.h>

namespace garvina {

using sheet::FileKind;
using sheet::FileRefusal;
using sheet::ReadFailure;
using sheet::sizeText;
using Reason = sheet::ReadFailure::Reason;

namespace {

// Larger than any workbook of these formats that a spreadsheet program writes or opens.
constexpr qint64 MaxFileSize = qint64(2) << 30;

[[noreturn]] void throwError(const QString& file, const QString& text) {
    // Both places are filled by one call of arg, so a %2 in a file's name is not taken for a
    // place.
    throw WorkbookError(QStringLiteral("'%1' %2").arg(file, text));
}

// What a file that holds no workbook is instead.
[[noreturn]] void throwNotWorkbook(FileKind kind) {
    switch (kind) {
    case FileKind::Html: throw ReadFailure{Reason::NotWorkbook, QStringLiteral("bir HTML sayfası")};
    case FileKind::Xml: throw ReadFailure{Reason::NotWorkbook, QStringLiteral("bir XML dosyası")};
    default: throw ReadFailure{Reason::NotWorkbook, {}};
    }
}

// A zip archive: a package of one of the package formats, or none. fileSize: the size of the
// file it came from.
sheet::FirstSheet readPackage(QByteArrayView bytes, qint64 fileSize,
                              const sheet::ReadRequest& request) {
    const container::ZipArchive zip(bytes, fileSize);
    for (const container::PackageFormat* format : packageFormats())
        if (format->recognises(zip))
            return format->read(zip, request);
    throw ReadFailure{Reason::NotWorkbook, QStringLiteral("bir ZIP arşivi")};
}

sheet::FirstSheet readBytes(QByteArrayView bytes, const QString& fileName,
                            const sheet::ReadRequest& request) {
    // Asked before the formats, as an encrypted package has the same container as .xls. The size
    // passed on is the encrypted file's, not that of the decrypted package.
    if (crypto::isEncryptedPackage(bytes))
        return readPackage(crypto::decryptPackage(bytes, request.password), bytes.size(), request);
    for (const sheet::Format* format : fileFormats())
        if (format->recognises(bytes))
            return format->read(bytes, request);
    const FileKind kind = sheet::fileKind(bytes);
    if (kind == FileKind::Zip)
        return readPackage(bytes, bytes.size(), request);
    // Only content that no format recognises, and that is no zip archive, gets as far as the name;
    // a format without claimsName is passed over.
    for (const sheet::Format* format : fileFormats())
        if (format->claimsName && format->claimsName(fileName))
            return format->read(bytes, request);
    throwNotWorkbook(kind);
}

// Refuses a file that no workbook could be by its size alone, before it is read.
void checkSize(qint64 size, const QString& fileName) {
    if (size == 0)
        throwError(fileName, QStringLiteral("boş bir dosya"));
    // Exactly 2147483648 bytes still pass; one more is refused.
    if (size > MaxFileSize)
        throwError(fileName, QStringLiteral("çok büyük (%1); bir çalışma kitabı en çok %2 olabilir")
                                 .arg(sizeText(size), sizeText(MaxFileSize)));
}

// "bulunamadı", unless the file may well be there behind a folder the user may not enter.
QString whyNotFound(const QString& path) {
    // QFileInfo says only that the file was not found; stat tells why, and errno is looked at only
    // once it has failed.
    struct stat status {};
    if (!path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &status) != 0 &&
        errno == EACCES)
        return QStringLiteral("açılamadı: bulunduğu klasöre girme izni yok");
    return QStringLiteral("bulunamadı");
}

} // namespace

FileStamp FileStamp::of(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return {info.size(), info.lastModified()};
}

WorkbookFile::WorkbookFile(const QString& path)
    : shown_(QDir::toNativeSeparators(path)), file_(path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        throwError(shown_, whyNotFound(path));
    if (info.isDir())
        throwError(shown_, QStringLiteral("bir dosya değil, bir klasör"));
    if (!info.isFile()) // a device or a pipe, which might never end
        throwError(shown_, QStringLiteral("bir dosya değil"));
    if (!file_.open(QIODevice::ReadOnly))
        throwError(shown_, QStringLiteral("açılamadı: %1")
                               .arg(info.isReadable() ? QStringLiteral("okunamıyor")
                                                      : QStringLiteral("okuma izni yok")));
    const qint64 size = file_.size();
    // Comes before map, which cannot map an empty file.
    checkSize(size, shown_);
    stamp_ = {size, info.lastModified()};
    // bytes_ points into the mapping, which lasts no longer than file_, or into read_ where the
    // file cannot be mapped; it owns nothing itself.
    if (const uchar* mapped = file_.map(0, size)) {
        bytes_ = QByteArrayView(mapped, size);
    } else {
        try {
            read_ = file_.readAll();
        } catch (const std::bad_alloc&) {
            throwError(shown_, QStringLiteral("okunamadı: bellek yetmiyor"));
        }
        bytes_ = read_;
    }
}

void WorkbookFile::forgetPagesRead() const {
    // Memory filled by readAll must be left alone: there MADV_DONTNEED would throw the contents
    // away, while pages of a mapped file are loaded again from it when next touched.
    if (!read_.isNull() || bytes_.isEmpty())
        return;
    // on a file mapped for reading, only the process's view of the pages goes
    madvise(const_cast<char*>(bytes_.data()), size_t(bytes_.size()), MADV_DONTNEED);
}

sheet::FirstSheet readFirstSheet(QByteArrayView bytes, const QString& fileName,
                                 const sheet::ReadRequest& request, const std::atomic_bool* stop) {
    checkSize(bytes.size(), fileName);
    // Both are scope objects, named so that they last for the whole read.
    const container::QuietGsf quiet;
    const sheet::ReadStopScope stops(stop);
    // Exceptions not listed pass through: SheetStream's take ends a read with types of its own,
    // which SheetStream catches itself.
    try {
        return readBytes(bytes, fileName, request);
    } catch (const ReadFailure& failure) {
        // Both password failures become one type, whose flag tells a wrong password from a missing
        // one.
        if (failure.reason == Reason::PasswordRequired || failure.reason == Reason::WrongPassword)
            throw WorkbookPasswordError(failure.message(fileName),
                                        failure.reason == Reason::WrongPassword);
        throw WorkbookError(failure.message(fileName));
    } catch (const FileRefusal& refusal) {
        throwError(fileName, refusal.reason);
    } catch (const crypto::PasswordRefused& refused) {
        // With no password given, the message is the one for an encrypted file.
        throw WorkbookPasswordError(
            refused.passwordGiven ? QStringLiteral("'%1' açılamadı: parola yanlış").arg(fileName)
                                  : ReadFailure{Reason::Encrypted, {}}.message(fileName),
            refused.passwordGiven);
    } catch (const sheet::ReadStopped&) {
        throw WorkbookReadStopped(QStringLiteral("'%1' okunurken durduruldu").arg(fileName));
    } catch (const std::bad_alloc&) {
        // By now unwinding has freed what the read held in its own scopes.
        throwError(fileName, QStringLiteral("okunamadı: bellek yetmiyor"));
    }
}

} // namespace garvina
