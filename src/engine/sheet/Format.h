#pragma once

#include "SheetData.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <memory>

namespace garvina::sheet {

// What the front door asks of a reader.
struct ReadRequest {
    // The name of the sheet of a file that holds one sheet and names none: the file's own.
    QString sheetName;
    QString password; // opens a protected workbook; empty: none given
};

// What a reader gives: the cells of the first worksheet and the names of all sheets.
struct FirstSheet {
    std::shared_ptr<const SheetData> cells;
    QStringList sheetNames;
};

// A format with a container of its own (.xls, text), as its reader offers it to the front
// door. recognises looks at the bytes, never at the file's name; read throws ReadFailure and
// FileRefusal.
struct Format {
    bool (*recognises)(QByteArrayView file);
    FirstSheet (*read)(QByteArrayView file, const ReadRequest& request);
};

} // namespace garvina::sheet
