/*
 * Builds the bytes of a one-sheet .xlsb package from small pieces. Little-endian numbers and
 * counted strings are joined into bodies, record() puts a type and a length before each body, and
 * xlsbParts() wraps the caller's records in the workbook, styles and sheet parts around them. The
 * helpers share no state and return plain byte arrays, so a test joins them with +, in the order
 * the records are to stand in.
 */
#include "XlsbRecords.h"

#include <QtEndian>

#include <cstring>

namespace garvina::test::xlsb {

namespace {

// Seven bits go out at a time, lowest first, and the top bit says that another byte follows: 0x83
// leaves 0x03 with 1 still to come, so the bytes are 83 01. The loop runs once before its test, so
// that 0, the length of an empty body, still takes a byte.
QByteArray varint(quint32 value) {
    QByteArray out;
    do {
        const quint8 low = value & 0x7F;
        value >>= 7;
        out.append(char(value ? low | 0x80 : low));
    } while (value);
    return out;
}

QString contentTypes() {
    const QString binary = QStringLiteral("application/vnd.ms-excel.");
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas."
               "openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
               "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
               "<Override PartName=\"/xl/workbook.bin\" ContentType=\"%1sheet.binary."
               "macroEnabled.main\"/><Override PartName=\"/xl/worksheets/sheet1.bin\" "
               "ContentType=\"%1worksheet\"/><Override PartName=\"/xl/styles.bin\" "
               "ContentType=\"%1styles\"/><Override PartName=\"/xl/sharedStrings.bin\" "
               "ContentType=\"%1sharedStrings\"/></Types>")
        .arg(binary);
}

// The sheet's rId1 has to match the worksheet relationship that xlsbParts() writes.
QByteArray workbookPart(quint32 flags) {
    return record(0x83) +                                                  // BrtBeginBook
           record(0x99, u32(flags) + u32(0) + wide("ThisWorkbook")) +      // BrtWbProp
           record(0x8F) +                                                  // BrtBeginBundleShs
           record(0x9C, u32(0) + u32(1) + wide("rId1") + wide("Sayfa1")) + // BrtBundleSh
           record(0x90) + record(0x84);
}

QByteArray stylesPart(const QByteArray& numberFormats, const QByteArray& cellFormats) {
    // One 16-byte body serves as the style format and, when the caller gives no cell formats, as
    // the single cell format that style 0 of cell() points to.
    const QByteArray defaultXf = record(0x2F, u16(0xFFFF) + u16(0) + QByteArray(12, '\0'));
    return record(0x116) +                                         // BrtBeginStyleSheet
           record(0x267, u32(0)) + numberFormats + record(0x268) + // number formats
           record(0x272, u32(1)) + defaultXf + record(0x273) +     // cell style formats
           record(0x269, u32(1)) + (cellFormats.isEmpty() ? defaultXf : cellFormats) +
           record(0x26A) + record(0x117);
}

} // namespace

QByteArray record(quint32 type, const QByteArray& body) {
    return varint(type) + varint(quint32(body.size())) + body;
}

QByteArray u8(quint8 value) { return QByteArray(1, char(value)); }

QByteArray u16(quint16 value) {
    QByteArray out(2, '\0');
    qToLittleEndian(value, out.data());
    return out;
}

QByteArray u32(quint32 value) {
    QByteArray out(4, '\0');
    qToLittleEndian(value, out.data());
    return out;
}

QByteArray f64(double value) {
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    QByteArray out(8, '\0');
    qToLittleEndian(bits, out.data());
    return out;
}

QByteArray wide(const QString& text) {
    // The count is of UTF-16 units, not bytes: "rId1" gives 4 and then eight bytes, and a
    // surrogate pair counts as two.
    QByteArray out = u32(quint32(text.size()));
    for (const QChar c : text)
        out += u16(c.unicode());
    return out;
}

// The style keeps its low 24 bits; the top byte stays zero whatever is passed.
QByteArray cell(quint32 column, quint32 style) { return u32(column) + u32(style & 0xFFFFFF); }

QByteArray richText(const QString& text, int runs, const QString& phonetic) {
    QByteArray out = u8((runs > 0 ? 0x1 : 0) | (phonetic.isEmpty() ? 0 : 0x2)) + wide(text);
    if (runs > 0) {
        out += u32(quint32(runs));
        // The runs share the text evenly: six characters in three runs start at 0, 2 and 4, with
        // fonts 0, 1 and 2.
        for (int i = 0; i < runs; ++i) // StrRun: the first character and its font
            out += u16(quint16(i * text.size() / runs)) + u16(quint16(i));
    }
    if (!phonetic.isEmpty()) // the phonetic text, in one run over the whole text
        out +=
            wide(phonetic) + u32(1) + u16(0) + u16(0) + u16(quint16(text.size())) + u16(0) + u32(0);
    return out;
}

QByteArray formula() {
    // The leading 3 is the length of the token, one byte of type and two of value, and has to
    // follow any change to it.
    return u32(3) + u8(0x1E) + u16(1) + u32(0); // PtgInt 1, no extra data
}

QList<ZipEntry> xlsbParts(const QByteArray& sheetData, const QByteArray& sharedStrings,
                          const QByteArray& numberFormats, const QByteArray& cellFormats,
                          quint32 workbookFlags) {
    QString relationships = relationship("rId1", "worksheet", "worksheets/sheet1.bin") +
                            relationship("rId2", "styles", "styles.bin");
    QList<ZipEntry> parts{
        {QStringLiteral("[Content_Types].xml"), contentTypes()},
        {QStringLiteral("_rels/.rels"),
         relationshipsPart(relationship("rId1", "officeDocument", "xl/workbook.bin"))},
        {QStringLiteral("xl/workbook.bin"), {}, {}, 0, {}, workbookPart(workbookFlags)},
        {QStringLiteral("xl/styles.bin"), {}, {}, 0, {}, stylesPart(numberFormats, cellFormats)},
        {QStringLiteral("xl/worksheets/sheet1.bin"),
         {},
         {},
         0,
         {},
         record(0x81) + record(0x91) + sheetData + record(0x92) + record(0x82)},
    };
    if (!sharedStrings.isEmpty()) {
        relationships += relationship("rId3", "sharedStrings", "sharedStrings.bin");
        parts.append({QStringLiteral("xl/sharedStrings.bin"),
                      {},
                      {},
                      0,
                      {},
                      record(0x9F, u32(0) + u32(0)) + sharedStrings + record(0xA0)});
    }
    // Comes last because the list of relationships is complete only after the shared strings had
    // their chance to add rId3.
    parts.append({QStringLiteral("xl/_rels/workbook.bin.rels"), relationshipsPart(relationships)});
    return parts;
}

} // namespace garvina::test::xlsb
