#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace garvina::test {

// One entry of a zip fixture: its text, or head + body repeated times + tail for a large one
// (numbered: each time's "{n}" in the body becomes its number, from 1), or where given its
// bytes (or bytes + bytesBody repeated times + bytesTail), or (randomBytes > 0) that many
// random bytes stored, to pad the archive.
struct ZipEntry {
    QString name;
    QString text;
    QString body = {};
    qint64 times = 0;
    QString tail = {};
    QByteArray bytes = {};
    bool numbered = false;
    qint64 randomBytes = 0;
    QByteArray bytesBody = {};
    QByteArray bytesTail = {};
};

// Writes a zip archive of the entries into dir under fileName, by Python's zipfile
// (tests/fixtures/zipgen.py), and returns its path; fails the current test and returns an
// empty text where the generator fails.
QString writeZip(const QList<ZipEntry>& entries, const QString& dir, const QString& fileName,
                 bool stored = false);

// A relationship of a package part, of a type of the transitional namespace ("worksheet"), and
// a .rels part of such relationships.
QString relationship(const QString& id, const QString& type, const QString& target);
QString relationshipsPart(const QString& items);

// The parts of an .xlsx of one sheet "Sayfa1" in the transitional namespaces: its
// <sheetData> content, and where given its shared strings (<si> items), its styles part
// (whole) and the attributes of <workbookPr>.
QList<ZipEntry> xlsxParts(const QString& sheetData, const QString& sharedStrings = {},
                          const QString& styles = {}, const QString& workbookProperties = {});

// The parts of an .ods whose first table "Sayfa1" holds the given rows (table:table-row
// elements), with the office, table and text prefixes bound.
QList<ZipEntry> odsParts(const QString& rows);

// A labour sheet under its headings, written into dir as .xlsx or .ods by fileName's end: rows
// data rows "F1"…"Fn", "GRV", "M1", a description of that many characters ending in the row's
// number, a price and a time.
QString writeLabourBook(qint64 rows, const QString& dir, const QString& fileName,
                        int descriptionLength = 10);
// Its parts, as writeZip takes them: the rows repeated in the sheet's part, whose tail holds
// what comes after them.
QList<ZipEntry> labourBookParts(qint64 rows, const QString& fileName, int descriptionLength = 10);

// The parts with the marker, which one of their texts holds, standing for body repeated
// times: a part of hundreds of megabytes described in a few bytes.
QList<ZipEntry> repeatedAt(QList<ZipEntry> parts, const QString& marker, const QString& body,
                           qint64 times);
// The same for parts given as bytes (those of a binary workbook).
QList<ZipEntry> repeatedBytesAt(QList<ZipEntry> parts, const QByteArray& marker,
                                const QByteArray& body, qint64 times);

// An .ods whose first table holds one cell, A1 "ilk", and whose second table holds millions of
// empty rows, padded so that its content is no zip bomb: reading it takes seconds however
// fast the reader, as every table's name is read.
QList<ZipEntry> slowOdsParts();

} // namespace garvina::test
