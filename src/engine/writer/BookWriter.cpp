/*
 * Writes a workbook through libxlsxwriter into a temporary file beside the target, then moves that
 * file onto the target in close(). The constructor opens the temporary file, starts the library's
 * workbook and makes the shared cell formats. addSheet() hands out SheetWriters that keep pointers
 * to this BookWriter and to a sheet of the library, so they can be used only until close() or the
 * destructor frees the workbook. Error codes of the library go through check() to fail(), which
 * throws an Error naming the target.
 */
#include "writer/BookWriter.h"

#include "Error.h"
#include "sheet/CellTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <utility>

namespace garvina::writer {

namespace {

constexpr const char* author = "garvina-aktar";

QByteArray utf8(const QString& text) { return text.toUtf8(); }

// The permissions a new file of this user gets, or those of the file it replaces.
QFile::Permissions permissionsFor(const QString& path) {
    // A file that is replaced hands its permissions on to the new one.
    if (QFileInfo::exists(path))
        return QFile::permissions(path);
    // umask() gives the current mask only while setting another, so it is set to 0 and put back at
    // once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // With a mask of 022 this gives 0644: the owner reads and writes, group and others only read.
    const mode_t mode = 0666 & ~mask;
    QFile::Permissions permissions;
    const std::pair<mode_t, QFile::Permissions> bits[] = {
        {S_IRUSR, QFile::ReadOwner | QFile::ReadUser},
        {S_IWUSR, QFile::WriteOwner | QFile::WriteUser},
        {S_IRGRP, QFile::ReadGroup},
        {S_IWGRP, QFile::WriteGroup},
        {S_IROTH, QFile::ReadOther},
        {S_IWOTH, QFile::WriteOther}};
    for (const auto& [bit, permission] : bits)
        if (mode & bit)
            permissions |= permission;
    return permissions;
}

} // namespace

struct BookWriter::Parts {
    QString path; // the file asked for
    // Where the library writes until the workbook is complete.
    QTemporaryFile temporary;
    // Null before the library has started the workbook and again once close() has given it away,
    // so the destructor frees only a workbook that was never closed.
    lxw_workbook* book = nullptr;
    // Indexed by Style, so a new Style needs a larger array. General keeps its null pointer, which
    // the library takes as no format.
    std::array<lxw_format*, 5> formats{};
};

BookWriter::BookWriter(const QString& path) : parts_(std::make_unique<Parts>()) {
    // Made absolute here, so that a change of the working directory before close() does not move
    // the target.
    parts_->path = QFileInfo(path).absoluteFilePath();
    const QFileInfo target(parts_->path);
    if (target.isDir())
        fail(QStringLiteral("Bu bir klasör."));
    // The temporary file lies in the target's own folder because rename() works only within one
    // file system. For "liste.xlsx" the template is ".liste.xlsx.XXXXXX", where Qt replaces the
    // X's to get a free name.
    parts_->temporary.setFileTemplate(
        target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!parts_->temporary.open())
        fail(parts_->temporary.errorString());
    // Closing keeps the file and its name, which the library then opens by itself. The file is
    // still removed with parts_ unless close() succeeds.
    parts_->temporary.close();
    // Each row goes to disk once the next one begins: a workbook of many rows costs no memory
    // for its cells. The rows are written in order.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    parts_->book =
        workbook_new_opt(QFile::encodeName(parts_->temporary.fileName()).constData(), &options);
    if (!parts_->book)
        fail(QStringLiteral("Çalışma kitabı başlatılamadı."));
    auto& formats = parts_->formats;
    formats[size_t(Style::Text)] = workbook_add_format(parts_->book);
    format_set_num_format(formats[size_t(Style::Text)], "@");
    formats[size_t(Style::Date)] = workbook_add_format(parts_->book);
    format_set_num_format(formats[size_t(Style::Date)], "dd.mm.yyyy");
    formats[size_t(Style::DateTime)] = workbook_add_format(parts_->book);
    format_set_num_format(formats[size_t(Style::DateTime)], "dd.mm.yyyy hh:mm:ss");
    formats[size_t(Style::Header)] = workbook_add_format(parts_->book);
    format_set_bold(formats[size_t(Style::Header)]);
}

// Frees an unclosed workbook without writing it; the temporary file goes afterwards, when parts_
// is destroyed.
BookWriter::~BookWriter() {
    if (parts_->book)
        lxw_workbook_free(parts_->book);
}

SheetWriter BookWriter::addSheet(const QString& name) {
    lxw_worksheet* sheet = workbook_add_worksheet(parts_->book, utf8(name).constData());
    if (!sheet)
        fail(QStringLiteral("\"%1\" sayfası eklenemedi.").arg(name));
    worksheet_set_comments_author(sheet, author);
    return SheetWriter(*this, sheet);
}

void BookWriter::close() {
    // The library frees the workbook whether it could write it or not.
    const lxw_error written = workbook_close(std::exchange(parts_->book, nullptr));
    // The pointer is already null here, so an exception does not make the destructor free the
    // workbook a second time.
    check(written);
    const QString temporary = parts_->temporary.fileName();
    // QTemporaryFile creates its file for the owner alone. The permissions are set before the
    // rename, while those of the old file can still be read, and the target never appears with the
    // narrow ones.
    QFile::setPermissions(temporary, permissionsFor(parts_->path));
    // rename() puts the complete file in place of the old one in one step.
    if (std::rename(QFile::encodeName(temporary).constData(),
                    QFile::encodeName(parts_->path).constData()) != 0)
        fail(QString::fromLocal8Bit(std::strerror(errno)));
    // The temporary name no longer exists after the rename, so there is nothing left to remove.
    // Where an exception came earlier, removal stays on and clears the temporary file away.
    parts_->temporary.setAutoRemove(false);
}

lxw_format* BookWriter::format(Style style) const { return parts_->formats[size_t(style)]; }

void BookWriter::fail(const QString& reason) const {
    // Both values go in with one arg() call, so a "%2" within the path is not taken for the place
    // of the reason.
    throw Error(QStringLiteral("Cannot create file \"%1\". %2").arg(parts_->path, reason));
}

void BookWriter::check(int error) const {
    if (error != LXW_NO_ERROR)
        fail(QString::fromUtf8(lxw_strerror(lxw_error(error))));
}

void SheetWriter::setColumn(int column, double width, Style style) {
    // The library counts from 0 and takes a first and a last column: column 3 is passed as 2 and
    // 2.
    book_->check(worksheet_set_column(sheet_, lxw_col_t(column - 1), lxw_col_t(column - 1), width,
                                      book_->format(style)));
}

void SheetWriter::write(int row, int column, const CellValue& value, Style textStyle) {
    const auto r = lxw_row_t(row - 1);
    const auto c = lxw_col_t(column - 1);
    switch (value.kind) {
    case CellValue::Kind::Empty:
    case CellValue::Kind::NoResult: return; // read as empty, as the spreadsheet shows it
    // writeText() and writeDate() take the numbers counted from 1 and subtract for themselves, so
    // they get row and column, not r and c.
    case CellValue::Kind::Text: writeText(row, column, value.text, textStyle); return;
    case CellValue::Kind::Number:
        book_->check(worksheet_write_number(sheet_, r, c, value.number, nullptr));
        return;
    case CellValue::Kind::Date:
    case CellValue::Kind::DateTime: writeDate(row, column, value); return;
    case CellValue::Kind::Boolean:
        book_->check(worksheet_write_boolean(sheet_, r, c, value.boolean ? 1 : 0, nullptr));
        return;
    case CellValue::Kind::Error: {
        // The error's own constant is a formula giving it; its text stands as the result.
        const QByteArray error = utf8(value.errorText());
        // For the error text "#N/A" the cell gets the formula "=#N/A" with "#N/A" stored as its
        // result.
        book_->check(worksheet_write_formula_str(sheet_, r, c, ("=" + error).constData(), nullptr,
                                                 error.constData()));
        return;
    }
    }
}

void SheetWriter::writeDate(int row, int column, const CellValue& value) {
    const bool withTime = value.kind == CellValue::Kind::DateTime;
    // A plain date counts as midnight of its day. A negative serial marks a date that cannot be
    // stored as a number.
    const double serial = sheet::serialOf(value.date, withTime ? value.time : QTime(0, 0), false);
    if (serial < 0) { // before the spreadsheet's first day: as its text
        writeText(row, column, value.date.toString(QStringLiteral("dd.MM.yyyy")));
        return;
    }
    book_->check(worksheet_write_number(sheet_, lxw_row_t(row - 1), lxw_col_t(column - 1), serial,
                                        book_->format(withTime ? Style::DateTime : Style::Date)));
}

void SheetWriter::writeText(int row, int column, const QString& text, Style style) {
    book_->check(worksheet_write_string(sheet_, lxw_row_t(row - 1), lxw_col_t(column - 1),
                                        utf8(text).constData(), book_->format(style)));
}

void SheetWriter::comment(int row, int column, const QString& text) {
    book_->check(worksheet_write_comment(sheet_, lxw_row_t(row - 1), lxw_col_t(column - 1),
                                         utf8(text).constData()));
}

// One row and no column are frozen.
void SheetWriter::keepFirstRowInSight() { worksheet_freeze_panes(sheet_, 1, 0); }

} // namespace garvina::writer
