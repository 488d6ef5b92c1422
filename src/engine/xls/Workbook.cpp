/*
 * Turns a path or a block of bytes into a Workbook, and refusals into exceptions whose text names
 * the file. open checks the path and reads the file, fromBytes turns the reader's ReadFailure into
 * the public error types, and readBytes lets only two kinds of file through to the reader.
 * Worksheet passes its calls on to its SheetData and answers as an empty sheet while it has none.
 */
#include "xls/Workbook.h"

#include "Error.h"
#include "FileKind.h"
#include "ReadFailure.h"
#include "SheetData.h"
#include "XlsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace garvina {

using xls::FileKind;
using xls::ReadFailure;
using Reason = xls::ReadFailure::Reason;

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

namespace {

[[noreturn]] void throwError(const QString& file, const QString& text) {
    // Both texts go into one arg call, so a '%2' in a file name such as a%2.xls stays as it is and
    // is not replaced by text.
    throw WorkbookError(QStringLiteral("'%1' %2").arg(file, text));
}

// What a file that holds no .xls workbook is instead.
[[noreturn]] void throwNotWorkbook(FileKind kind) {
    switch (kind) {
    case FileKind::Xlsx:
        throw ReadFailure{Reason::OtherSpreadsheet, QStringLiteral("bir .xlsx çalışma kitabı")};
    case FileKind::Xlsb:
        throw ReadFailure{Reason::OtherSpreadsheet, QStringLiteral("bir .xlsb çalışma kitabı")};
    case FileKind::Ods:
        throw ReadFailure{Reason::OtherSpreadsheet,
                          QStringLiteral("bir OpenDocument hesap tablosu (.ods)")};
    case FileKind::Zip: throw ReadFailure{Reason::NotWorkbook, QStringLiteral("bir ZIP arşivi")};
    case FileKind::Html: throw ReadFailure{Reason::NotWorkbook, QStringLiteral("bir HTML sayfası")};
    case FileKind::Xml: throw ReadFailure{Reason::NotWorkbook, QStringLiteral("bir XML dosyası")};
    case FileKind::Text:
        throw ReadFailure{Reason::NotWorkbook, QStringLiteral("bir metin ya da CSV dosyası")};
    // A kind without words of its own leaves the description empty.
    default: throw ReadFailure{Reason::NotWorkbook, {}};
    }
}

Workbook readBytes(QByteArrayView bytes, const QString& sheetName, const QString& password) {
    const FileKind kind = xls::fileKind(bytes);
    if (kind == FileKind::CompoundDocument || kind == FileKind::BiffStream)
        return xls::readXlsFile(bytes, sheetName, password);
    // This call does not return, so the path needs no return value.
    throwNotWorkbook(kind);
}

} // namespace

Workbook Workbook::fromBytes(QByteArrayView bytes, const QString& fileName,
                             const QString& password) {
    if (bytes.isEmpty())
        throwError(fileName, QStringLiteral("boş bir dosya"));
    try {
        // The name without its folder and last suffix is handed on as the sheet name:
        // sales.may.xls gives sales.may.
        return readBytes(bytes, QFileInfo(fileName).completeBaseName(), password);
    } catch (const ReadFailure& failure) {
        // Both password failures become a type of their own, which a caller can catch to ask
        // again; the flag is true for a wrong password and false for a missing one.
        if (failure.reason == Reason::PasswordRequired || failure.reason == Reason::WrongPassword)
            throw WorkbookPasswordError(failure.message(fileName),
                                        failure.reason == Reason::WrongPassword);
        throw WorkbookError(failure.message(fileName));
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported against the file like the other failures; exceptions
        // of other types pass through.
        throwError(fileName, QStringLiteral("okunamadı: bellek yetmiyor"));
    }
}

Workbook Workbook::open(const QString& path, const QString& password) {
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        throwError(shown, QStringLiteral("bulunamadı"));
    // A folder fails isFile as well, so it is tested first to get its own message.
    if (info.isDir())
        throwError(shown, QStringLiteral("bir dosya değil, bir klasör"));
    if (!info.isFile()) // a device or a pipe, which might never end
        throwError(shown, QStringLiteral("bir dosya değil"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throwError(shown, QStringLiteral("açılamadı: %1")
                              .arg(info.isReadable() ? QStringLiteral("okunamıyor")
                                                     : QStringLiteral("okuma izni yok")));
    // An empty file opens without an error and is refused in fromBytes. shown goes along as the
    // name, so the messages of both functions carry the same path.
    return fromBytes(file.readAll(), shown, password);
}

} // namespace garvina
