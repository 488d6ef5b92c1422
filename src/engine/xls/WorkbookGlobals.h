#pragma once

#include "Decryptor.h"
#include "RecordReader.h"
#include "TextReader.h"
#include "sheet/NumberFormats.h"
#include "sheet/TextPool.h"

#include <QList>
#include <QString>

#include <memory>

namespace garvina::xls {

struct SheetEntry {
    enum Type : quint8 { Worksheet = 0, MacroSheet = 1, Chart = 2, Module = 6 };
    QString name;
    quint32 offset; // of its BOF record in the stream
    quint8 type;
};

// What the workbook-global records say: code page, date system, formats, sheets, strings,
// and how the stream is encrypted.
struct WorkbookGlobals {
    WorkbookGlobals(BiffVersion version, QString given)
        : text(version), formats({.builtInDates = version >= BiffVersion::Biff5,
                                  .cellsNameFormats = version == BiffVersion::Biff2}),
          password(std::move(given)) {}

    TextReader text;
    sheet::FormatTable formats;
    bool dates1904 = false;
    QList<SheetEntry> sheets;
    sheet::TextPool sharedStrings;
    QString password;                     // the one given; empty: none
    std::unique_ptr<Decryptor> decryptor; // from FILEPASS on
};

// Applies one workbook-global record; false for a record of any other kind. At FILEPASS the
// records from there on are decrypted; throws a sheet::ReadFailure where the stream cannot be.
bool readGlobalRecord(const Record& record, RecordReader& records, WorkbookGlobals& globals);

} // namespace garvina::xls
