/*
 * Describes the parts of .xlsx and .ods packages in memory and has a Python script zip them.
 * xlsxParts and odsParts build small packages; splitAt then turns the place of a marker into a
 * repeated body, so that a huge part stays a short description until the script expands it.
 * labourBookParts and slowOdsParts combine the two. writeZip ends the path: it writes the entries
 * as JSON, runs the script and returns the archive's path.
 */
#include "PackageFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

namespace garvina::test {

namespace {

// Serves twice: as the start of each relationship's type and as the namespace of the r prefix in
// the workbook part, whose r:id refers to those relationships.
const QString Relationships =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

} // namespace

QString relationship(const QString& id, const QString& type, const QString& target) {
    // All values are filled in by one arg call, so a "%1" inside one of them is not replaced by
    // the next. They enter the XML as given: a caller escapes & and < itself.
    return QStringLiteral("<Relationship Id=\"%1\" Type=\"%2/%3\" Target=\"%4\"/>")
        .arg(id, Relationships, type, target);
}

QString relationshipsPart(const QString& items) {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                          "xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                          "relationships\">%1</Relationships>")
        .arg(items);
}

QString writeZip(const QList<ZipEntry>& entries, const QString& dir, const QString& fileName,
                 bool stored) {
    QJsonArray list;
    for (const ZipEntry& e : entries) {
        QJsonObject entry{{"name", e.name}};
        // The first matching case decides and the entry's other fields are ignored: random bytes,
        // repeated bytes, repeated text, plain bytes, then plain text. An entry with nothing but a
        // name thus becomes an empty text.
        if (e.randomBytes > 0) {
            entry.insert("random", double(e.randomBytes));
        } else if (e.times > 0 && !e.bytesBody.isEmpty()) {
            // Bytes travel as hex, since a JSON string holds only text. This case is recognised by
            // a body that is not empty, and it does not pass on numbered: a "{n}" in a body of
            // bytes is not announced to the script.
            entry.insert("head_hex", QString::fromLatin1(e.bytes.toHex()));
            entry.insert("body_hex", QString::fromLatin1(e.bytesBody.toHex()));
            entry.insert("times", double(e.times));
            entry.insert("tail_hex", QString::fromLatin1(e.bytesTail.toHex()));
        } else if (e.times > 0) {
            entry.insert("head", e.text);
            entry.insert("body", e.body);
            // A double holds whole numbers exactly up to 2^53, far above the counts used here.
            entry.insert("times", double(e.times));
            entry.insert("tail", e.tail);
            entry.insert("numbered", e.numbered);
        } else if (!e.bytes.isEmpty()) {
            entry.insert("hex", QString::fromLatin1(e.bytes.toHex()));
        } else {
            entry.insert("text", e.text);
        }
        list.append(entry);
    }
    const QString path = QDir(dir).filePath(fileName);
    // The description lies beside the archive, as book.xlsx.json for book.xlsx, and stays there
    // after the run.
    QFile description(path + QStringLiteral(".json"));
    if (!description.open(QIODevice::WriteOnly) ||
        description.write(
            QJsonDocument(QJsonObject{{"entries", list}, {"stored", stored}}).toJson()) < 0) {
        QTest::qFail("cannot write the zip description", __FILE__, __LINE__);
        return {};
    }
    // The generator reads this file by name, so its content must be flushed before the process
    // starts.
    description.close();
    QProcess generator;
    generator.start(QStringLiteral(GARVINA_PYTHON),
                    {QStringLiteral(GARVINA_SOURCE_DIR "/tests/fixtures/zipgen.py"),
                     description.fileName(), path});
    // Five minutes, as a repeated part can expand to hundreds of megabytes.
    if (!generator.waitForFinished(300'000) || generator.exitStatus() != QProcess::NormalExit ||
        generator.exitCode() != 0) {
        QTest::qFail(
            qPrintable(QStringLiteral("zipgen failed for %1: %2")
                           .arg(path, QString::fromUtf8(generator.readAllStandardError()))),
            __FILE__, __LINE__);
        return {};
    }
    return path;
}

QList<ZipEntry> xlsxParts(const QString& sheetData, const QString& sharedStrings,
                          const QString& styles, const QString& workbookProperties) {
    const QString main =
        QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
    // Collected while the optional parts are added, which is why the part holding the
    // relationships is appended last.
    QString workbookRelationships =
        relationship(QStringLiteral("rId1"), QStringLiteral("worksheet"),
                     QStringLiteral("worksheets/sheet1.xml"));
    QList<ZipEntry> parts{
        {QStringLiteral("[Content_Types].xml"),
         QStringLiteral("<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/"
                        "package/2006/content-types\"/>")},
        {QStringLiteral("_rels/.rels"),
         relationshipsPart(relationship(QStringLiteral("rId1"), QStringLiteral("officeDocument"),
                                        QStringLiteral("xl/workbook.xml")))},
        {QStringLiteral("xl/workbook.xml"),
         QStringLiteral("<?xml version=\"1.0\"?><workbook xmlns=\"%1\" xmlns:r=\"%2\">"
                        "<workbookPr %3/><sheets><sheet name=\"Sayfa1\" sheetId=\"1\" "
                        "r:id=\"rId1\"/></sheets></workbook>")
             .arg(main, Relationships, workbookProperties)},
        {QStringLiteral("xl/worksheets/sheet1.xml"),
         QStringLiteral("<?xml version=\"1.0\"?><worksheet xmlns=\"%1\"><sheetData>%2"
                        "</sheetData></worksheet>")
             .arg(main, sheetData)},
    };
    if (!sharedStrings.isEmpty()) {
        // The ids are fixed by kind: styles is rId3 even where there are no shared strings and
        // rId2 is absent. The sheet's rId1 must match the r:id in the workbook part.
        workbookRelationships +=
            relationship(QStringLiteral("rId2"), QStringLiteral("sharedStrings"),
                         QStringLiteral("sharedStrings.xml"));
        parts.append({QStringLiteral("xl/sharedStrings.xml"),
                      QStringLiteral("<?xml version=\"1.0\"?><sst xmlns=\"%1\">%2</sst>")
                          .arg(main, sharedStrings)});
    }
    if (!styles.isEmpty()) {
        workbookRelationships += relationship(QStringLiteral("rId3"), QStringLiteral("styles"),
                                              QStringLiteral("styles.xml"));
        // The styles text is wrapped in the styleSheet element here, so it holds only that
        // element's content.
        parts.append({QStringLiteral("xl/styles.xml"),
                      QStringLiteral("<?xml version=\"1.0\"?><styleSheet xmlns=\"%1\">%2"
                                     "</styleSheet>")
                          .arg(main, styles)});
    }
    parts.append(
        {QStringLiteral("xl/_rels/workbook.xml.rels"), relationshipsPart(workbookRelationships)});
    return parts;
}

QList<ZipEntry> odsParts(const QString& rows) {
    // OpenDocument wants the mimetype entry first in the archive, so it heads the list.
    return {
        {QStringLiteral("mimetype"),
         QStringLiteral("application/vnd.oasis.opendocument.spreadsheet")},
        {QStringLiteral("content.xml"),
         QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
                        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                        "xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:"
                        "calcext:1.0\" "
                        "office:version=\"1.3\"><office:body><office:spreadsheet><table:table "
                        "table:name=\"Sayfa1\">%1</table:table><table:table table:name=\"İkinci\"/>"
                        "</office:spreadsheet></office:body></office:document-content>")
             .arg(rows)},
    };
}

namespace {

// The parts whose head (text or bytes) holds the marker, split around it into head and tail,
// with body repeated times between them.
template <class Text>
QList<ZipEntry> splitAt(QList<ZipEntry> parts, Text ZipEntry::*head, Text ZipEntry::*body,
                        Text ZipEntry::*tail, const Text& marker, const Text& repeated,
                        qint64 times) {
    for (ZipEntry& part : parts) {
        // Only the first marker in a part counts, and a part without one passes through unchanged.
        const qsizetype at = (part.*head).indexOf(marker);
        if (at < 0)
            continue;
        part.*body = repeated;
        // times must be above 0: writeZip would otherwise write the head alone, without the tail.
        part.times = times;
        // The tail is taken before the head is cut, as it comes from the same text. For "a@rows@b"
        // the marker is found at 1 and has 6 characters, so the tail starts at 7 with "b" and the
        // head becomes "a".
        part.*tail = (part.*head).mid(at + marker.size());
        (part.*head).truncate(at);
    }
    return parts;
}

} // namespace

QList<ZipEntry> repeatedAt(QList<ZipEntry> parts, const QString& marker, const QString& body,
                           qint64 times) {
    return splitAt(std::move(parts), &ZipEntry::text, &ZipEntry::body, &ZipEntry::tail, marker,
                   body, times);
}

QList<ZipEntry> repeatedBytesAt(QList<ZipEntry> parts, const QByteArray& marker,
                                const QByteArray& body, qint64 times) {
    // Parts given as text have empty bytes, so a marker that is not empty is not found in them and
    // they stay as they are.
    return splitAt(std::move(parts), &ZipEntry::bytes, &ZipEntry::bytesBody, &ZipEntry::bytesTail,
                   marker, body, times);
}

QList<ZipEntry> slowOdsParts() {
    const QString marker = QStringLiteral("@rows@");
    // The rows passed in close the first table themselves and open a second, "Uzun"; the closing
    // tag in odsParts then ends that one. The marker therefore stands inside the second table. The
    // repeated row has 54 characters, so 6000000 of them make 324 million.
    QList<ZipEntry> parts = repeatedAt(
        odsParts(QStringLiteral("<table:table-row><table:table-cell office:value-type=\"string\">"
                                "<text:p>ilk</text:p></table:table-cell></table:table-row>"
                                "</table:table><table:table table:name=\"Uzun\">") +
                 marker),
        marker, QStringLiteral("<table:table-row><table:table-cell/></table:table-row>"), 6000000);
    // 2 << 20 is 2097152 random bytes, which do not compress, so the archive grows and its overall
    // compression ratio falls.
    parts.append({.name = QStringLiteral("dolgu.bin"), .text = {}, .randomBytes = qint64(2) << 20});
    return parts;
}

namespace {

QString xlsxText(const QString& text) {
    // An inline string keeps the text in the cell, so the package needs no shared strings part.
    return QStringLiteral("<c t=\"inlineStr\"><is><t>%1</t></is></c>").arg(text);
}

QString odsText(const QString& text) {
    return QStringLiteral("<table:table-cell office:value-type=\"string\"><text:p>%1</text:p>"
                          "</table:table-cell>")
        .arg(text);
}

// The rows of a large sheet, where the sheet's part holds RowsMarker: each time's "{n}" its
// row's number.
const QString RowsMarker = QStringLiteral("@rows@");

QList<ZipEntry> numberedRows(const QList<ZipEntry>& parts, const QString& body, qint64 times) {
    QList<ZipEntry> repeated = repeatedAt(parts, RowsMarker, body, times);
    // splitAt sets times only where it found the marker, so just the sheet's part becomes
    // numbered; elsewhere a "{n}" stays plain text.
    for (ZipEntry& part : repeated)
        part.numbered = part.times > 0;
    return repeated;
}

QString odsNumber(const QString& number) {
    return QStringLiteral("<table:table-cell office:value-type=\"float\" office:value=\"%1\"/>")
        .arg(number);
}

} // namespace

QList<ZipEntry> labourBookParts(qint64 rows, const QString& fileName, int descriptionLength) {
    const QStringList headings = {"İşçilik Kod", "Marka Kod",   "Model Kod",
                                  "Açıklama",    "Birim Fiyat", "Süre"};
    // Seven characters are held back for the dash and a number of up to six digits. With length 10
    // there are three "ş": row 123456 gives exactly 10 characters, row 1 gives "şşş-1" with 5. A
    // length below 7 leaves only the dash and the number.
    const QString description = QString(qMax(0, descriptionLength - 7), u'ş') + "-{n}";
    const QStringList texts = {"F{n}", "GRV", "M1", description};
    QString headingCells, body;
    // Only a name ending in lower-case ".ods" gives an OpenDocument sheet; any other name gets the
    // .xlsx parts.
    if (fileName.endsWith(QLatin1String(".ods"))) {
        for (const QString& heading : headings)
            headingCells += odsText(heading);
        for (const QString& text : texts)
            body += odsText(text);
        // Row 3 has the price 3.25, while the time is 0.5 in each row.
        body += odsNumber("{n}.25") + odsNumber("0.5");
        const QString row = QStringLiteral("<table:table-row>%1</table:table-row>");
        // The heading row comes before the marker and is written once, so data row n stands on
        // sheet row n + 1.
        return numberedRows(odsParts(row.arg(headingCells) + RowsMarker), row.arg(body), rows);
    }
    for (const QString& heading : headings)
        headingCells += xlsxText(heading);
    for (const QString& text : texts)
        body += xlsxText(text);
    // These cells carry no reference, so their order in the row gives their columns; it must match
    // the headings.
    body += QStringLiteral("<c><v>{n}.25</v></c><c><v>0.5</v></c>");
    const QString row = QStringLiteral("<row>%1</row>");
    return numberedRows(xlsxParts(row.arg(headingCells) + RowsMarker), row.arg(body), rows);
}

QString writeLabourBook(qint64 rows, const QString& dir, const QString& fileName,
                        int descriptionLength) {
    // The same name chooses the format of the parts and names the archive, so the two agree.
    return writeZip(labourBookParts(rows, fileName, descriptionLength), dir, fileName);
}

} // namespace garvina::test
