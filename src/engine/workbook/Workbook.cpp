#include "workbook/Workbook.h"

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
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace garvina {

using sheet::FileKind;
using sheet::FileRefusal;
using sheet::ReadFailure;
using sheet::sizeText;
using Reason = sheet::ReadFailure::Reason;

Worksheet::Worksheet() = default;

CellValue Worksheet::value(int row, int column) const {
    return data_ ? data_->value(row, column) : CellValue();
}

QString Worksheet::name() const { return data_ ? data_->name() : QString(); }
int Worksheet::lastRow() const { return data_ ? data_->lastRow() : 0; }
int Worksheet::lastColumn() const { return data_ ? data_->lastColumn() : 0; }

void Worksheet::forEachCell(const std::function<void(int, int, const CellValue&)>& visit) const {
    if (data_)
        data_->forEachCell(visit);
}

Workbook::Workbook(sheet::FirstSheet read) : sheetNames_(std::move(read.sheetNames)) {
    first_.data_ = std::move(read.cells);
}

namespace {

// Larger than any workbook of these formats that a spreadsheet program writes or opens.
constexpr qint64 MaxFileSize = qint64(2) << 30;

[[noreturn]] void throwError(const QString& file, const QString& text) {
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
    if (crypto::isEncryptedPackage(bytes))
        return readPackage(crypto::decryptPackage(bytes, request.password), bytes.size(), request);
    for (const sheet::Format* format : fileFormats())
        if (format->recognises(bytes))
            return format->read(bytes, request);
    const FileKind kind = sheet::fileKind(bytes);
    if (kind == FileKind::Zip)
        return readPackage(bytes, bytes.size(), request);
    for (const sheet::Format* format : fileFormats())
        if (format->claimsName && format->claimsName(fileName))
            return format->read(bytes, request);
    throwNotWorkbook(kind);
}

// Refuses a file that no workbook could be by its size alone, before it is read.
void checkSize(qint64 size, const QString& fileName) {
    if (size == 0)
        throwError(fileName, QStringLiteral("boş bir dosya"));
    if (size > MaxFileSize)
        throwError(fileName, QStringLiteral("çok büyük (%1); bir çalışma kitabı en çok %2 olabilir")
                                 .arg(sizeText(size), sizeText(MaxFileSize)));
}

} // namespace

Workbook Workbook::fromBytes(QByteArrayView bytes, const QString& fileName, const QString& password,
                             const Regional& regional, const std::atomic_bool* stop) {
    checkSize(bytes.size(), fileName);
    const container::QuietGsf quiet;
    const sheet::ReadStopScope stops(stop);
    try {
        return Workbook(readBytes(bytes, fileName,
                                  {QFileInfo(fileName).completeBaseName(), password, regional}));
    } catch (const ReadFailure& failure) {
        if (failure.reason == Reason::PasswordRequired || failure.reason == Reason::WrongPassword)
            throw WorkbookPasswordError(failure.message(fileName),
                                        failure.reason == Reason::WrongPassword);
        throw WorkbookError(failure.message(fileName));
    } catch (const FileRefusal& refusal) {
        throwError(fileName, refusal.reason);
    } catch (const crypto::PasswordRefused& refused) {
        throw WorkbookPasswordError(
            refused.passwordGiven ? QStringLiteral("'%1' açılamadı: parola yanlış").arg(fileName)
                                  : ReadFailure{Reason::Encrypted, {}}.message(fileName),
            refused.passwordGiven);
    } catch (const sheet::ReadStopped&) {
        throw WorkbookReadStopped(QStringLiteral("'%1' okunurken durduruldu").arg(fileName));
    } catch (const std::bad_alloc&) {
        throwError(fileName, QStringLiteral("okunamadı: bellek yetmiyor"));
    }
}

namespace {

// "bulunamadı", unless the file may well be there behind a folder the user may not enter.
QString whyNotFound(const QString& path) {
    struct stat status {};
    if (!path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &status) != 0 &&
        errno == EACCES)
        return QStringLiteral("açılamadı: bulunduğu klasöre girme izni yok");
    return QStringLiteral("bulunamadı");
}

} // namespace

Workbook Workbook::open(const QString& path, const QString& password, const Regional& regional,
                        const std::atomic_bool* stop) {
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        throwError(shown, whyNotFound(path));
    if (info.isDir())
        throwError(shown, QStringLiteral("bir dosya değil, bir klasör"));
    if (!info.isFile()) // a device or a pipe, which might never end
        throwError(shown, QStringLiteral("bir dosya değil"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throwError(shown, QStringLiteral("açılamadı: %1")
                              .arg(info.isReadable() ? QStringLiteral("okunamıyor")
                                                     : QStringLiteral("okuma izni yok")));
    const qint64 size = file.size();
    checkSize(size, shown);
    // Mapped, so that only the parts a reader looks at are ever read from the disk.
    if (const uchar* mapped = file.map(0, size))
        return fromBytes(QByteArrayView(mapped, size), shown, password, regional, stop);
    try {
        return fromBytes(file.readAll(), shown, password, regional, stop);
    } catch (const std::bad_alloc&) {
        throwError(shown, QStringLiteral("okunamadı: bellek yetmiyor"));
    }
}

} // namespace garvina
