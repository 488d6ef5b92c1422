#pragma once

#include <QByteArrayView>

namespace garvina::sheet {

// What a file's first bytes say it is, where no workbook format has recognised it: only its
// head is looked at, however large it is.
enum class FileKind {
    Zip, // the container of .xlsx, .xlsb and .ods, and of much else
    Html,
    Xml,
    Text, // CSV and other plain text
    Unknown,
};

FileKind fileKind(QByteArrayView file);

} // namespace garvina::sheet
