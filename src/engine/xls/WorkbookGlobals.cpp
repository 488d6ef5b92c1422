#include "WorkbookGlobals.h"

#include "ByteReader.h"
#include "RecordIds.h"
#include "sheet/ReadFailure.h"
#include "sheet/ReadStop.h"

#include <algorithm>

namespace garvina::xls {

namespace {

using Length = TextReader::Length;

void readSheet(ByteReader in, WorkbookGlobals& globals) {
    SheetEntry sheet;
    sheet.offset = in.u32();
    in.skip(1); // visibility: a hidden sheet still has its place in the order
    sheet.type = in.u8();
    sheet.name = globals.text.read(in, Length::OneByte);
    globals.sheets.append(sheet);
}

// Up to BIFF4 formats have no index of their own; BIFF4 keeps two unused bytes for it.
// Some writers garble a format's text; Excel opens such files, and so do we, taking the
// format for a number format.
void readFormat(const Record& rec, WorkbookGlobals& globals) {
    ByteReader in(rec.body);
    const BiffVersion version = globals.text.version();
    std::optional<int> index;
    if (version >= BiffVersion::Biff5)
        index = in.u16();
    else if (version == BiffVersion::Biff4)
        in.skip(2);
    const Length length = version == BiffVersion::Biff8 ? Length::TwoBytes : Length::OneByte;
    QString code;
    try {
        code = globals.text.read(in, length);
    } catch (const sheet::ReadFailure&) {
        code.clear();
    }
    globals.formats.addFormat(index, code);
}

void readXf(const Record& rec, WorkbookGlobals& globals) {
    ByteReader in(rec.body);
    in.skip(1); // font
    if (rec.id == record::Xf) {
        in.skip(1);
        globals.formats.addXf(in.u16());
    } else {
        globals.formats.addXf(in.u8());
    }
}

// A count of 0 from a writer that did not count: the strings run to the end of the table.
void readSharedStrings(std::span<const QByteArrayView> fragments, WorkbookGlobals& globals) {
    ByteReader in(fragments);
    in.skip(4); // total uses
    const quint32 unique = in.u32();
    qsizetype bytes = 0;
    for (QByteArrayView f : fragments)
        bytes += f.size();
    const auto most = size_t(bytes / 3);
    globals.sharedStrings.reserve(unique == 0 ? most : std::min<size_t>(unique, most),
                                  size_t(bytes));
    sheet::ReadStopCounter stop;
    for (quint32 i = 0; (unique == 0 || i < unique) && !in.atEnd(); ++i) {
        stop.step();
        globals.text.readShared(in, globals.sharedStrings);
    }
}

void startDecryption(const Record& rec, RecordReader& records, WorkbookGlobals& globals) {
    globals.decryptor = openEncryption(rec.body, globals.text.version(), globals.password);
    records.setDecryptor(globals.decryptor.get());
}

} // namespace

bool readGlobalRecord(const Record& rec, RecordReader& records, WorkbookGlobals& globals) {
    switch (rec.id) {
    case record::FilePass: startDecryption(rec, records, globals); return true;
    case record::CodePage: globals.text.setCodePage(ByteReader(rec.body).u16()); return true;
    case record::DateMode: globals.dates1904 = ByteReader(rec.body).u16() != 0; return true;
    case record::BoundSheet: readSheet(ByteReader(rec.body), globals); return true;
    case record::Format:
    case record::Format2: readFormat(rec, globals); return true;
    case record::Xf:
    case record::Xf3:
    case record::Xf4: readXf(rec, globals); return true;
    case record::Sst:
        if (globals.text.version() != BiffVersion::Biff8)
            return false;
        readSharedStrings(records.withContinuations(rec), globals);
        return true;
    default: return false;
    }
}

} // namespace garvina::xls
