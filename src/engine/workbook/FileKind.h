#pragma once

#include <QByteArrayView>

namespace garvina {

// What a file's first bytes say it is; only its head is looked at, however large it is.
enum class FileKind {
    CompoundDocument, // the container of .xls (and of .doc, and of encrypted .xlsx)
    BiffStream,       // a bare BIFF2-BIFF4 worksheet, as Excel 2.x to 4.0 wrote them
    Zip,              // the container of .xlsx, .xlsb and .ods, and of much else
    Html,
    Xml,
    Text, // CSV and other plain text
    Unknown,
};

FileKind fileKind(QByteArrayView file);

} // namespace garvina
