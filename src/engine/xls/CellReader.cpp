/*
 * Decodes one cell record at a time and passes the cell to the SheetBuilder. read() first settles
 * whether the record has BIFF2's own layout, which commonId(), readAddress() and readText() then
 * depend on, and readCell() decodes it by its common id. A formula's text result comes in a String
 * record of its own, so it is announced first and filled in later. Formulas that may lack a real
 * result are collected until finish(), which has to follow the last record.
 */
#include "CellReader.h"

#include "ByteReader.h"
#include "RecordIds.h"
#include "WorkbookGlobals.h"
#include "sheet/SheetBuilder.h"

namespace garvina::xls {

namespace {

using Length = TextReader::Length;

// A BIFF2 cell has three attribute bytes; the second holds its format index.
constexpr quint8 Biff2FormatMask = 0x3F;

// The option byte's text, boolean, error and empty-text results; anything else is a number.
enum class ResultType : quint8 { Text = 0, Boolean = 1, Error = 2, EmptyText = 3 };
// Stands in the last two bytes of a result that is no number; a double with these top bits would
// be a NaN.
constexpr quint16 NotANumberResult = 0xFFFF;

// Writers that compute no formulas (xlwt among them) put the empty text in place of every
// result, with neither option flags nor chain field; the spreadsheet programs' empty texts
// come with one of them set, or beside formulas of other results.
bool placeholderResult(QByteArrayView result, quint16 flags, quint32 chain) {
    // The same bytes that readFormulaResult() takes for an empty text: type 3 first, the mark
    // 0xFFFF last.
    static constexpr char emptyText[8] = {3, 0, 0, 0, 0, 0, char(0xFF), char(0xFF)};
    return flags == 0 && chain == 0 && result == QByteArrayView(emptyText, 8);
}

} // namespace

CellReader::CellReader(WorkbookGlobals& globals, sheet::SheetBuilder& sheet)
    : globals_(globals), sheet_(sheet), biff2_(globals.text.version() == BiffVersion::Biff2) {}

void CellReader::readFormula(const Address& at, ByteReader& in, bool biff5Layout) {
    const QByteArrayView result = in.bytes(8);
    // The cell is added at once, a placeholder as empty text; finish() may replace it later.
    readFormulaResult(at, result);
    // One stored result settles the matter for the whole sheet, so later formulas need no check.
    if (resultsStored_)
        return;
    bool placeholder = false;
    // Two bytes of flags and four of the chain field. A formula without them cannot be told to be
    // a placeholder and counts as having a result.
    if (biff5Layout && in.remainingInFragment() >= 6) {
        // Read in a statement of its own, because the order in which a call's arguments are
        // evaluated is not fixed.
        const quint16 flags = in.u16();
        placeholder = placeholderResult(result, flags, in.u32());
    }
    if (placeholder) {
        placeholders_.push_back(at);
    } else {
        // The writer does compute formulas, so the empty texts met so far are real ones and stay
        // as they are.
        resultsStored_ = true;
        placeholders_ = {};
    }
}

void CellReader::finish() {
    // The list is empty here if any formula held a result, and then nothing changes.
    for (const Address& at : placeholders_)
        sheet_.addNoResult(at.row, at.column); // in place of the empty text
    placeholders_ = {};
}

void CellReader::readFormulaResult(const Address& at, QByteArrayView result) {
    ByteReader in(result);
    const int row = at.row;
    const int column = at.column;
    // Bytes 6 and 7 decide: unless they are 0xFFFF, all eight bytes are a double. Otherwise byte 0
    // is the type and byte 2 the boolean or error value.
    if (qFromLittleEndian<quint16>(result.data() + 6) != NotANumberResult) {
        sheet_.addNumber(row, column, at.xf, in.f64());
        return;
    }
    const auto type = ResultType(in.u8());
    in.skip(1);
    const quint8 value = in.u8();
    switch (type) {
    // Only announces the text; the String record brings it through setPendingText().
    case ResultType::Text: sheet_.addPendingText(row, column); break;
    case ResultType::Boolean: sheet_.addBoolean(row, column, value != 0); break;
    case ResultType::Error: sheet_.addError(row, column, value); break;
    case ResultType::EmptyText: sheet_.addText(row, column, QString()); break;
    default: sheet_.addNoResult(row, column); break;
    }
}

// BIFF2 has cell records of its own, with the same layout after their address; BIFF2 files
// written by other programs hold the records of later versions too, in their layout.
quint16 CellReader::commonId(quint16 id) const {
    if (!biff2Layout_)
        return id;
    switch (id) {
    case record::Blank2: return record::Blank;
    case record::Number2: return record::Number;
    case record::Label2: return record::Label;
    case record::BoolErr2: return record::BoolErr;
    case record::String2: return record::String;
    default: return id;
    }
}

CellReader::Address CellReader::readAddress(ByteReader& in) const {
    const quint16 row = in.u16();
    const quint16 column = in.u16();
    if (!biff2Layout_)
        return {row, column, in.u16()};
    // The format index takes the place of the XF index. Its byte is masked to the low six bits:
    // 0xC5 gives 5.
    in.skip(1);
    const quint16 format = in.u8() & Biff2FormatMask;
    in.skip(1);
    return {row, column, format};
}

QString CellReader::readText(ByteReader& in) {
    return globals_.text.read(in, biff2Layout_ ? Length::OneByte : Length::TwoBytes);
}

bool CellReader::read(const Record& rec, RecordReader& records) {
    // In a BIFF2 file, ids below 0x0100 have BIFF2's layout and higher ones that of later
    // versions. This must be set before commonId() is called, and anew for each record.
    biff2Layout_ = biff2_ && rec.id < 0x0100;
    return readCell(commonId(rec.id), rec, records);
}

bool CellReader::readCell(quint16 id, const Record& rec, RecordReader& records) {
    ByteReader in(rec.body);
    switch (id) {
    case record::Number: {
        const Address at = readAddress(in);
        sheet_.addNumber(at.row, at.column, at.xf, in.f64());
        return true;
    }
    case record::Integer2: {
        // Elsewhere this id is not taken for a cell.
        if (!biff2Layout_)
            return false;
        const Address at = readAddress(in);
        sheet_.addNumber(at.row, at.column, at.xf, in.u16());
        return true;
    }
    case record::Rk: {
        const Address at = readAddress(in);
        sheet_.addRk(at.row, at.column, at.xf, in.u32());
        return true;
    }
    case record::MulRk: {
        const quint16 row = in.u16();
        const quint16 first = in.u16();
        // Each cell takes 6 bytes, an XF index and an RK value, and the record ends with 2 bytes
        // for the last column. Three cells leave 20 bytes after the first column: the loop runs at
        // 20, 14 and 8, and stops at 2.
        for (int column = first; in.remainingInFragment() >= 6 + 2; ++column) {
            const quint16 xf = in.u16();
            sheet_.addRk(row, column, xf, in.u32());
        }
        return true;
    }
    case record::LabelSst: {
        const Address at = readAddress(in);
        sheet_.addSharedText(at.row, at.column, in.u32());
        return true;
    }
    case record::Label:
    case record::RString: {
        // A long text may go on in CONTINUE records, so the whole cell is read from the joined
        // fragments instead of from in.
        ByteReader text(records.withContinuations(rec));
        const Address at = readAddress(text);
        sheet_.addText(at.row, at.column, readText(text));
        return true;
    }
    case record::BoolErr: {
        const Address at = readAddress(in);
        const quint8 value = in.u8();
        // The second byte tells whether the first is an error code or a boolean.
        if (in.u8() != 0)
            sheet_.addError(at.row, at.column, value);
        else
            sheet_.addBoolean(at.row, at.column, value != 0);
        return true;
    }
    case record::Blank: {
        const Address at = readAddress(in);
        sheet_.addBlank(at.row, at.column);
        return true;
    }
    case record::MulBlank: {
        const quint16 row = in.u16();
        const quint16 first = in.u16();
        // As with MulRk, but a cell is just its 2-byte XF index, which is skipped; the closing
        // last column is left unread.
        for (int column = first; in.remainingInFragment() >= 2 + 2; ++column) {
            in.skip(2);
            sheet_.addBlank(row, column);
        }
        return true;
    }
    case record::Formula:
    case record::Formula3:
    case record::Formula4: {
        const Address at = readAddress(in);
        // The flags and chain field are looked for only in this id outside BIFF2's layout.
        readFormula(at, in, id == record::Formula && !biff2Layout_);
        return true;
    }
    case record::String: {
        ByteReader text(records.withContinuations(rec));
        sheet_.setPendingText(readText(text));
        return true;
    }
    default: return false;
    }
}

} // namespace garvina::xls
