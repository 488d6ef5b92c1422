#pragma once

#include <QByteArrayView>

namespace garvina::xls {

// What a file's bytes look like, to tell the user what a file that is no .xls workbook is.
enum class FileKind {
    CompoundDocument, // the container of .xls (and of .doc, and of encrypted .xlsx)
    BiffStream,       // a bare BIFF2-BIFF4 worksheet, as Excel 2.x to 4.0 wrote them
    Xlsx,
    Xlsb,
    Ods,
    Zip,
    Html,
    Xml,
    Text, // CSV and other plain text
    Unknown,
};

FileKind fileKind(QByteArrayView file);

} // namespace garvina::xls
