#pragma once

#include "Regional.h"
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
    QString password;         // opens a protected workbook; empty: none given
    const Regional& regional; // by which a text file's fields are typed
};

// What a reader gives: the cells of the first worksheet and the names of all sheets.
struct FirstSheet {
    std::shared_ptr<const SheetData> cells;
    QStringList sheetNames;
};

// A format with a container of its own (.xls, text), as its reader offers it to the front
// door. recognises looks at the bytes, never at the file's name; read throws ReadFailure and
// FileRefusal. Where given, claimsName says which names promise a file of the format, so that
// its reader says what is wrong with such a file that no format recognises.
struct Format {
    bool (*recognises)(QByteArrayView file);
    FirstSheet (*read)(QByteArrayView file, const ReadRequest& request);
    bool (*claimsName)(const QString& fileName) = nullptr;
};

} // namespace garvina::sheet
