#pragma once

#include "PackageFixture.h"

#include <QByteArray>
#include <QString>

// The records of a binary workbook (.xlsb) as [MS-XLSB] lays them out, for fixtures of what
// no writer at hand writes: formulas with their results, rich and phonetic text, the 1904 date
// system, and damage.
namespace garvina::test::xlsb {

QByteArray record(quint32 type, const QByteArray& body = {});
QByteArray u8(quint8 value);
QByteArray u16(quint16 value);
QByteArray u32(quint32 value);
QByteArray f64(double value);
// An XLWideString.
QByteArray wide(const QString& text);
// The Cell that starts a cell record: its column (from 0) and cell format.
QByteArray cell(quint32 column, quint32 style = 0);
// A RichStr: the text, formatting runs over it and, where given, a phonetic text.
QByteArray richText(const QString& text, int runs = 0, const QString& phonetic = {});
// A formula "=1" as CellParsedFormula holds it, after the result and its flags.
QByteArray formula();

// The parts of an .xlsb of one sheet "Sayfa1": the records of its sheet data (rows and
// cells), where given its shared-string items and the number formats (BrtFmt records) and
// cell formats (BrtXF records) of its styles, and the flags of its workbook properties (1:
// the 1904 date system).
QList<ZipEntry> xlsbParts(const QByteArray& sheetData, const QByteArray& sharedStrings = {},
                          const QByteArray& numberFormats = {}, const QByteArray& cellFormats = {},
                          quint32 workbookFlags = 0);

} // namespace garvina::test::xlsb
