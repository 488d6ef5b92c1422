#pragma once

#include "NumberFormats.h"
#include "RecordReader.h"
#include "TextReader.h"

#include <QList>
#include <QString>

namespace garvina::xls {

struct SheetEntry {
    enum Type : quint8 { Worksheet = 0, MacroSheet = 1, Chart = 2, Module = 6 };
    QString name;
    quint32 offset; // of its BOF record in the stream
    quint8 type;
};

// What the workbook-global records say: code page, date system, formats, sheets, strings.
struct WorkbookGlobals {
    explicit WorkbookGlobals(BiffVersion version) : text(version), formats(version) {}

    TextReader text;
    FormatTable formats;
    bool dates1904 = false;
    QList<SheetEntry> sheets;
    QList<QString> sharedStrings;
};

// Applies one workbook-global record; false for a record of any other kind. Throws a
// ReadFailure (encrypted) at FILEPASS.
bool readGlobalRecord(const Record& record, RecordReader& records, WorkbookGlobals& globals);

} // namespace garvina::xls
