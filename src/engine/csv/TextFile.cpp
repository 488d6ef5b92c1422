/*
 * Turns the bytes of a text file into one sheet of typed cells, or throws FileRefusal with a
 * Turkish message naming the line. The path is fixed: find the encoding, cut off the byte order
 * mark and trailing end-of-file characters, check the whole text for faults, and only then split
 * it into records and hand the fields to the CellSink. UTF-16 is first turned into units of this
 * machine's order, while 8-bit text stays as bytes and is decoded field by field; the templates
 * carry both forms along the same path.
 */
#include "TextFile.h"

#include "FieldTypes.h"
#include "RecordScanner.h"
#include "Separator.h"
#include "TextEncoding.h"
#include "sheet/CellSink.h"
#include "sheet/FileKind.h"
#include "sheet/FileRefusal.h"
#include "sheet/ReadStop.h"

#include <QtEndian>

#include <algorithm>

namespace garvina::csv {

namespace {

using sheet::CellSink;

constexpr qsizetype MaxCellCharacters = 32767;
// A field of more bytes than this cannot fit a cell, whatever its encoding (three bytes a
// character at most) and quotes: it is refused before it is decoded.
constexpr qsizetype MaxFieldUnits = 3 * MaxCellCharacters + 2;
constexpr char16_t EndOfFile = 0x1A; // what old DOS programs put at the end of a text

QString number(qint64 n) { return QLocale(QLocale::Turkish).toString(n); }

[[noreturn]] void refuse(const QString& reason) { throw sheet::FileRefusal{reason}; }

[[noreturn]] void refuseFault(const Fault& fault, qint64 line, Encoding encoding) {
    if (fault.kind == Fault::Binary)
        refuse(QStringLiteral("bir metin ya da CSV dosyası değil: %1. satırında metinde "
                              "bulunmayan bir bayt var (0x%2)")
                   .arg(number(line))
                   .arg(fault.value, 2, 16, QLatin1Char('0')));
    // A value above 0xFF can only be a UTF-16 unit, since the faults of 8-bit text are single
    // bytes. It picks both the wording and the width: 0xD800 is shown with four digits, a byte
    // with two.
    refuse(QStringLiteral("okunamadı: %1. satırında %2 olarak okunamayan bir %3 var (0x%4)")
               .arg(number(line), encodingName(encoding),
                    fault.value > 0xFF ? QStringLiteral("karakter") : QStringLiteral("bayt"))
               .arg(fault.value, fault.value > 0xFF ? 4 : 2, 16, QLatin1Char('0')));
}

[[noreturn]] void refuseSeparator(const NoConsistentSeparator& found) {
    refuse(QStringLiteral("okunamadı: sütun ayırıcısı bulunamadı; ilk satırlar ne noktalı "
                          "virgülle, ne sekmeyle, ne virgülle aynı sayıda sütuna bölünüyor "
                          "(1. satırda %1, %2. satırda %3 sütun)")
               .arg(found.firstFields)
               .arg(number(found.line))
               .arg(found.fields));
}

// A UTF-16 text as units in this machine's order; an odd byte left at the end is kept as an
// unpaired unit (0xD800) so that firstFault finds it.
QString utf16Text(QByteArrayView bytes, Encoding encoding) {
    // Five bytes give two whole units and one for the odd byte, three in all. The string starts
    // uninitialized, so the loop and the step after it must between them write every unit.
    const qsizetype units = bytes.size() / 2;
    QString text(units + bytes.size() % 2, Qt::Uninitialized);
    const auto* data = reinterpret_cast<const uchar*>(bytes.data());
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    sheet::ReadStopCounter stop;
    for (qsizetype i = 0; i < units; ++i, stop.step())
        out[i] = encoding == Encoding::Utf16LE ? qFromLittleEndian<quint16>(data + 2 * i)
                                               : qFromBigEndian<quint16>(data + 2 * i);
    if (bytes.size() % 2)
        out[units] = 0xD800;
    return text;
}

// Shortens the view, not the bytes behind it. It must run before checkText, because 0x1A counts as
// a control character and one left at the end would have the file refused; one in the middle of
// the text stays and is found there.
template <class Text>
Text withoutEndOfFile(Text text) {
    sheet::ReadStopCounter stop;
    for (; !text.isEmpty() && unitAt(text, text.size() - 1) == EndOfFile; stop.step())
        text.chop(1);
    return text;
}

QString fieldText(QByteArrayView text, FieldSpan field, Encoding encoding) {
    return decode(text.sliced(field.begin, field.end - field.begin), encoding);
}

QString fieldText(QStringView text, FieldSpan field, Encoding) {
    return text.sliced(field.begin, field.end - field.begin).toString();
}

// A quoted field's text: without its quotes, a doubled quote as one, a line break inside as
// the line feed a cell holds; what follows the closing quote kept as it is.
QString unquoted(const QString& raw) {
    QString text;
    text.reserve(raw.size());
    // raw[0] is the opening quote, so reading starts after it. From "a""b"x comes a"bx: the
    // doubled quote adds one, the next quote stands alone and ends the loop, and the x behind it
    // is appended.
    qsizetype i = 1;
    for (; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c == u'"') {
            if (i + 1 < raw.size() && raw[i + 1] == u'"') {
                text += c;
                ++i;
                continue;
            }
            ++i;
            break;
        }
        // Only the carriage return of a CR LF pair is dropped; the line feed is added on the next
        // turn, and a lone carriage return stays.
        if (c == u'\r' && i + 1 < raw.size() && raw[i + 1] == u'\n')
            continue;
        text += c;
    }
    text += QStringView(raw).sliced(std::min(i, raw.size()));
    return text;
}

[[noreturn]] void refuseLongField(qint64 line) {
    refuse(QStringLiteral("okunamadı: %1. satırındaki bir alan %2 karakterden uzun; bir hücre en "
                          "çok %2 karakter tutar")
               .arg(number(line), number(MaxCellCharacters)));
}

void addField(CellSink& sink, int row, int column, const QString& text,
              const RegionalForms& forms) {
    const TypedField typed = typeField(text, forms);
    switch (typed.kind) {
    case TypedField::Number: sink.number(row, column, typed.number, false); break;
    case TypedField::Date: sink.number(row, column, typed.number, true); break;
    case TypedField::Boolean: sink.boolean(row, column, typed.boolean); break;
    case TypedField::Error: sink.error(row, column, typed.errorCode); break;
    case TypedField::Text:
        if (!text.isEmpty())
            sink.text(row, column, text);
        break;
    }
}

template <class Text>
void readRecords(Text text, Encoding encoding, const RegionalForms& forms, CellSink& sink) {
    const auto found = findSeparator(text);
    if (const auto* refusal = std::get_if<NoConsistentSeparator>(&found))
        refuseSeparator(*refusal);
    const SeparatorFound& separator = std::get<SeparatorFound>(found);
    // Field spans count from the start of records, not of text, so fieldText must be given records
    // too.
    const Text records = text.sliced(separator.textStart);
    RecordScanner<Text> scanner(records, separator.separator);
    std::vector<FieldSpan> fields;
    const qint64 firstLine = separator.textStart > 0 ? 2 : 1;
    int row = 0;
    while (scanner.next(fields)) {
        const qint64 line = scanner.recordLine() + firstLine - 1;
        // row counts records and is raised before the test, so the record numbered MaxRows still
        // fits and the next one is refused.
        if (++row > CellSink::MaxRows)
            refuse(QStringLiteral("okunamadı: %1. satırından sonrası sayfaya sığmıyor; bir sayfa "
                                  "en çok %2 satır tutar")
                       .arg(number(line), number(CellSink::MaxRows)));
        const int columns = int(std::min<size_t>(fields.size(), CellSink::StoredColumns));
        for (int column = 0; column < columns; ++column) {
            const FieldSpan field = fields[size_t(column)];
            // An empty field makes no cell but keeps its place: with a semicolon as separator, the
            // b of a;;b goes to column 3.
            if (field.begin == field.end)
                continue;
            if (field.end - field.begin > MaxFieldUnits)
                refuseLongField(line);
            QString value = fieldText(records, field, encoding);
            if (field.quoted)
                value = unquoted(value);
            // The exact limit holds for the finished text: a quoted field of 32767 ASCII
            // characters has 32769 bytes with its quotes and still fits.
            if (value.size() > MaxCellCharacters)
                refuseLongField(line);
            addField(sink, row, column + 1, value, forms);
        }
    }
    // Asked only once next has run out of records. Cells are in the sink by then, but the
    // exception leaves read before finish is called.
    if (const std::optional<qint64> opened = scanner.openQuoteLine())
        refuse(QStringLiteral("okunamadı: %1. satırında açılan tırnak dosyanın sonuna kadar "
                              "kapanmıyor")
                   .arg(number(*opened + firstLine - 1)));
}

// Must come before readRecords, as decode relies on text in which firstFault found nothing. The
// two overloads of firstFault take different parameters, hence the choice at compile time.
template <class Text>
void checkText(Text text, Encoding encoding) {
    std::optional<Fault> fault;
    if constexpr (std::is_same_v<Text, QStringView>)
        fault = firstFault(text);
    else
        fault = firstFault(text, encoding);
    if (fault)
        refuseFault(*fault, lineAt(text, fault->offset), encoding);
}

// Markup is not taken for text: HTML and XML saved under a spreadsheet's name are refused as
// what they are.
bool recognises(QByteArrayView bytes) {
    switch (sheet::fileKind(bytes)) {
    case sheet::FileKind::Text: return true;
    // Two bytes are enough to hold a UTF-16 byte order mark, so no more are passed on; a shorter
    // input is passed whole.
    case sheet::FileKind::Unknown: {
        const Encoding encoding =
            detectEncoding(bytes.first(std::min<qsizetype>(bytes.size(), 2))).encoding;
        return encoding == Encoding::Utf16LE || encoding == Encoding::Utf16BE;
    }
    default: return false;
    }
}

bool claimsName(const QString& fileName) {
    for (const char* suffix : {".csv", ".txt", ".tsv", ".tab"})
        if (fileName.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return true;
    return false;
}

sheet::FirstSheet read(QByteArrayView bytes, const sheet::ReadRequest& request) {
    const RegionalForms forms(request.regional);
    const TextEncoding encoding = detectEncoding(bytes);
    CellSink sink(request, false);
    if (encoding.encoding == Encoding::Utf16LE || encoding.encoding == Encoding::Utf16BE) {
        // units owns the characters that text only views, so it must live until readRecords
        // returns.
        const QString units = utf16Text(bytes.sliced(encoding.textStart), encoding.encoding);
        const QStringView text = withoutEndOfFile(QStringView(units));
        checkText(text, encoding.encoding);
        readRecords(text, encoding.encoding, forms, sink);
    } else {
        const QByteArrayView text = withoutEndOfFile(bytes.sliced(encoding.textStart));
        checkText(text, encoding.encoding);
        readRecords(text, encoding.encoding, forms, sink);
    }
    return {sink.finish(request.sheetName, false), {request.sheetName}};
}

} // namespace

// A const at namespace scope is private to its source file by default; the extern declaration in
// TextFile.h makes this one visible to others.
const sheet::Format format{recognises, read, claimsName};

} // namespace garvina::csv
