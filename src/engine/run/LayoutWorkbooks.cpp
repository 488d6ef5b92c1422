/*
 * Writes two workbooks in an import kind's layout: the empty template and the list of failed rows.
 * Both get row 1 and the column formats from the same helper, so headers and positions come from
 * the ImportKind alone. The failed rows reach one row-writing callback by either of two paths:
 * from the sheet held in FailedRows, or from a second pass through the source workbook where one
 * is named. Each public writer opens a BookWriter, fills its sheets and ends with close(), which
 * an exception on the way skips.
 */
#include "run/LayoutWorkbooks.h"

#include "Error.h"
#include "run/CountingPass.h"
#include "run/FailedRows.h"
#include "run/ImportKind.h"
#include "sheet/SheetRow.h"
#include "workbook/SheetStream.h"
#include "writer/BookWriter.h"

#include <QDir>

#include <algorithm>
#include <functional>

namespace garvina {

using writer::BookWriter;
using writer::SheetWriter;
using writer::Style;

namespace {

const QString dataSheet = QStringLiteral("Sayfa1");
const QString explanationSheet = QStringLiteral("Açıklamalar");

// Anything not listed as a number or date counts as text, so a NotRead column is formatted as text
// too.
bool readsText(Conversion conversion) {
    switch (conversion) {
    case Conversion::Float:
    case Conversion::Int16:
    case Conversion::Date: return false;
    default: return true;
    }
}

// How the spreadsheet shows what the user types into the column.
Style styleOf(const Column& column) {
    if (column.conversion == Conversion::Date)
        return Style::Date;
    // The text format keeps what is typed as it stands: a code such as 007 is not turned into the
    // number 7.
    return readsText(column.conversion) ? Style::Text : Style::General;
}

// Characters the column's values take, at most a screenful.
int valueWidth(const Column& column) {
    if (column.conversion == Conversion::FirstChar)
        return 1;
    // A width of 0 means no limit is set, so such a text column falls through to 10. A width of 50
    // is cut to 30.
    if (readsText(column.conversion) && column.width > 0)
        return std::min(column.width, 30);
    return 10;
}

// Takes the highest column number, so the kind's columns need not be listed in sheet order.
// Numbers start at 1; a kind without columns gives 0.
int lastColumn(const ImportKind& kind) {
    int last = 0;
    for (const Column& column : kind.columns)
        last = std::max(last, column.column);
    return last;
}

bool isKey(const ImportKind& kind, const Column& column) { return column.column == kind.keyColumn; }

QString mandatoryNote(const ImportKind& kind, const Column& column) {
    return isKey(kind, column) ? QStringLiteral("Zorunlu alan. Veriler, bu sütunu boş olan ilk "
                                                "satırda biter.")
                               : QStringLiteral("Zorunlu alan.");
}

// Row 1 as the format window's picture shows it, and the columns below it set up for typing.
void writeLayoutHeader(SheetWriter& sheet, const ImportKind& kind) {
    for (const Column& column : kind.columns) {
        const bool mandatory = column.presence == Presence::Mandatory;
        // The wider of header and values, plus 2 to spare: a header of 6 characters over values of
        // 12 gives 14.
        sheet.setColumn(column.column,
                        std::max<double>(column.header.size(), valueWidth(column)) + 2,
                        styleOf(column));
        sheet.writeText(1, column.column, column.header,
                        mandatory ? Style::Header : Style::General);
        if (mandatory)
            sheet.comment(1, column.column, mandatoryNote(kind, column));
    }
    sheet.keepFirstRowInSight();
}

// Asks in the same order as valueWidth(), but gives the full width rather than one cut to 30,
// since this is the limit the user must keep to.
QString widthText(const Column& column) {
    if (column.conversion == Conversion::FirstChar)
        return QStringLiteral("1 karakter");
    if (readsText(column.conversion) && column.width > 0)
        return QStringLiteral("%1 karakter").arg(column.width);
    return QStringLiteral("-");
}

QString conversionText(const Column& column) {
    QString text;
    switch (column.conversion) {
    case Conversion::Text:
        text = column.width > 0 ? QStringLiteral("metin; baştaki ve sondaki boşluklar atılır, "
                                                 "ilk %1 karakteri okunur")
                                      .arg(column.width)
                                : QStringLiteral("metin");
        break;
    case Conversion::UpperText:
        text = QStringLiteral("metin; büyük harfe çevrilir, ilk %1 karakteri okunur")
                   .arg(column.width);
        break;
    case Conversion::FirstChar:
        text = QStringLiteral("metnin yalnızca ilk karakteri okunur");
        break;
    case Conversion::Float:
        text = QStringLiteral("sayı; metin olarak yazılırsa ondalık ayırıcı bölge ayarlarındaki "
                              "gibi olmalıdır");
        break;
    case Conversion::Int16: text = QStringLiteral("tam sayı, -32768 ile 32767 arası"); break;
    case Conversion::Date:
        text = QStringLiteral("tarih; metin olarak yazılırsa bölge ayarlarının kısa tarih "
                              "biçiminde olmalıdır");
        break;
    case Conversion::NotRead: text = QStringLiteral("okunmaz"); break;
    }
    // The filter's description follows whatever the conversion said, so it is added after the
    // switch and not in its cases.
    if (column.filter)
        text += QStringLiteral("; ") + column.filter.description;
    return text;
}

void writeExplanation(SheetWriter& sheet, const ImportKind& kind) {
    const QStringList headers = {"Sütun", "Başlık", "Genişlik", "Dönüşüm", "Zorunlu"};
    // One width for each header above, in the same order. The loop runs over the headers, so the
    // two lists must stay equally long.
    const double widths[] = {7, 22, 12, 70, 9};
    for (int i = 0; i < headers.size(); ++i) {
        sheet.setColumn(i + 1, widths[i]);
        sheet.writeText(1, i + 1, headers.at(i), Style::Header);
    }
    int row = 1;
    for (const Column& column : kind.columns) {
        ++row;
        const bool mandatory = column.presence == Presence::Mandatory;
        const QStringList cells = {QString(column.letter()), column.header, widthText(column),
                                   conversionText(column),
                                   mandatory ? QStringLiteral("Evet") : QStringLiteral("Hayır")};
        for (int i = 0; i < cells.size(); ++i)
            sheet.writeText(row, i + 1, cells.at(i));
    }
    // Used below without a null check: keyColumn must be the number of one of the kind's columns.
    const Column* key = kind.columnNumbered(kind.keyColumn);
    // The last note works out the column letter from the number, so 5 gives E. This holds for
    // single letters only, that is up to column 26.
    const QStringList notes = {
        QStringLiteral("Yalnızca ilk sayfa (%1) okunur. 1. satır başlıkları tutar ve okunmaz; "
                       "veriler 2. satırdan başlar.")
            .arg(dataSheet),
        QStringLiteral("Veriler, %1 (%2) sütunu boş olan ilk satırda biter.")
            .arg(key->header, QString(key->letter())),
        QStringLiteral("Koyu başlıklı sütunlar zorunludur. %1 sütunundan sonraki sütunlar "
                       "okunmaz.")
            .arg(QString(QChar(u'A' + lastColumn(kind) - 1))),
    };
    // Leaves one row blank before the notes: with 4 columns the table ends in row 5 and the first
    // note goes into row 7.
    row += 1;
    for (const QString& note : notes)
        sheet.writeText(++row, 1, note);
}

} // namespace

bool isWorkbookName(const QString& name) {
    return name.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive);
}

// "liste.XLSX" stays as it is, while "liste.xls" becomes "liste.xls.xlsx".
QString workbookFileName(const QString& chosen) {
    return isWorkbookName(chosen) ? chosen : chosen + QStringLiteral(".xlsx");
}

void writeTemplate(const ImportKind& kind, const QString& path) {
    BookWriter book(path);
    // The data sheet must be added first, because an import reads only the first sheet.
    SheetWriter data = book.addSheet(dataSheet);
    writeLayoutHeader(data, kind);
    SheetWriter explanation = book.addSheet(explanationSheet);
    writeExplanation(explanation, kind);
    book.close();
}

namespace {

using WriteRow = std::function<void(int number, const std::function<CellValue(int)>& cell,
                                    const QString& reason, const QStringList& notes)>;

// The rows of a sheet too large to be held, read again in order: each listed row, and every
// data row of an interrupted run that it did not reach.
void writeReadAgain(const FailedRows& failed, const WriteRow& write) {
    const SheetSource& source = *failed.source;
    // The listed row numbers and reasons belong to the workbook as the run saw it. In a changed
    // file they could fall on other rows, so this is checked before any row is read.
    if (FileStamp::of(source.path) != source.stamp)
        throw WorkbookError(QStringLiteral("'%1' aktarımdan sonra değişmiş; aktarılamayan "
                                           "kayıtlar ondan okunamaz")
                                .arg(QDir::toNativeSeparators(source.path)));
    SheetStream sheet(source.path, source.password, source.regional, 0, nullptr);
    sheet.start();
    const ImportKind& kind = *failed.kind;
    CountingPass pass(kind.keyColumn, kind.keyWidth(), source.regional);
    auto listed = failed.rows.begin();
    // Row 1 holds the headers. The loop has no upper bound of its own; the first row that is not a
    // data row ends it.
    for (int number = 2;; ++number) {
        const sheet::SheetRow& cells = *sheet.row(number);
        if (!pass.isDataRow(cells))
            break;
        const auto cell = [&](int column) { return cells.value(column); };
        // Both sequences are walked once, side by side, so failed.rows must be in ascending row
        // order.
        while (listed != failed.rows.end() && listed->row < number)
            ++listed;
        // A listed row keeps its own reason even within the unwritten range. With rows 3 and 7
        // listed and unwrittenFrom 6, rows 3 and 7 go out with their own reasons, and 6, 8 and
        // later ones with the general one.
        if (listed != failed.rows.end() && listed->row == number)
            write(number, cell, listed->reason, listed->notes);
        else if (source.unwrittenFrom > 0 && number >= source.unwrittenFrom)
            write(number, cell, source.unwrittenReason, {});
    }
}

} // namespace

void writeFailuresWorkbook(const FailedRows& failed, const QString& path) {
    // Checked before the BookWriter is made, so nothing has been begun at the path when this
    // throws.
    if (!failed.kind)
        throw ProgramError(QStringLiteral("Program hatası: aktarılamayan kayıtların aktarım türü "
                                          "bilinmiyor"));
    const ImportKind& kind = *failed.kind;
    BookWriter book(path);
    SheetWriter sheet = book.addSheet(dataSheet);
    writeLayoutHeader(sheet, kind);
    // Placed after the highest layout column, where an import does not read: for a layout ending
    // at column 5 these are columns 6, 7 and, with notes, 8.
    const int rowColumn = lastColumn(kind) + 1;
    const int reasonColumn = rowColumn + 1;
    sheet.setColumn(rowColumn, 8);
    sheet.writeText(1, rowColumn, QStringLiteral("Satır"));
    sheet.comment(1, rowColumn,
                  QStringLiteral("Bu sütun ve sonrakiler aktarımda okunmaz: dosya düzeltildikten "
                                 "sonra olduğu gibi yeniden aktarılabilir."));
    sheet.writeText(1, reasonColumn, QStringLiteral("Hata"));
    // The notes of the row's values, where any row has some.
    const bool noted = std::any_of(failed.rows.begin(), failed.rows.end(),
                                   [](const FailedRow& each) { return !each.notes.isEmpty(); });
    const int noteColumn = reasonColumn + 1;
    if (noted)
        sheet.writeText(1, noteColumn, QStringLiteral("Uyarı"));
    qsizetype longestReason = 10;
    qsizetype longestNote = 10;
    int row = 1;
    const WriteRow write = [&](int number, const std::function<CellValue(int)>& cell,
                               const QString& why, const QStringList& notes) {
        // Rows are packed from row 2 on without gaps, since an import ends at the first row whose
        // key column is empty. If source row 57 is the first to fail, it lands in row 2 with 57
        // under "Satır".
        ++row;
        for (const Column& column : kind.columns)
            sheet.write(row, column.column, cell(column.column),
                        styleOf(column) == Style::Text ? Style::Text : Style::General);
        sheet.write(row, rowColumn, CellValue::fromNumber(number));
        // Line breaks and runs of blanks become single blanks, so the reason stays on one line and
        // its length is a fair measure for the column width.
        const QString reason = why.simplified();
        sheet.writeText(row, reasonColumn, reason);
        longestReason = std::max(longestReason, reason.size());
        if (!notes.isEmpty()) {
            // a note has "; " of its own
            const QString joined = notes.join(QStringLiteral(" | ")).simplified();
            sheet.writeText(row, noteColumn, joined);
            longestNote = std::max(longestNote, joined.size());
        }
    };
    if (failed.source)
        writeReadAgain(failed, write);
    else
        for (const FailedRow& each : failed.rows)
            write(
                each.row, [&](int column) { return failed.sheet.value(each.row, column); },
                each.reason, each.notes);
    // The width is known only once every row is written. It stays between 12 and 102: a longest
    // reason of 140 characters counts as 100.
    sheet.setColumn(reasonColumn, double(std::min<qsizetype>(longestReason, 100)) + 2);
    if (noted)
        sheet.setColumn(noteColumn, double(std::min<qsizetype>(longestNote, 100)) + 2);
    book.close();
}

} // namespace garvina
