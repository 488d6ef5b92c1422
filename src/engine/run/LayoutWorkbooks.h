#pragma once

#include <QString>

namespace garvina {

struct FailedRows;
struct ImportKind;

// The workbooks written in an import kind's layout: the empty template a user fills, and the
// failed rows of a run to correct and import again. Both are .xlsx files whose first sheet
// "Sayfa1" has the kind's headers in row 1 (the mandatory ones bold, with a comment), columns
// wide enough for them and, where the kind reads text, formatted as text.

// Whether a failure list saved under this name is a workbook: it ends in ".xlsx", in any case.
bool isWorkbookName(const QString& name);
// The name a workbook is written under: ".xlsx" appended unless it ends in it, in any case.
QString workbookFileName(const QString& chosen);

// The template of a kind: the header row and nothing below it, so that it imports as nothing;
// a second sheet explains each column in Turkish. Throws Error "Cannot create file "NAME".
// REASON" where it cannot be written; a file already there is then left as it was.
void writeTemplate(const ImportKind& kind, const QString& path);

// The failed rows in workbook order, each with the cells of the layout's columns as the source
// holds them, then after the layout's last column "Satır" (the source row), "Hata" (why) and,
// where a row has notes, "Uyarı" (what became of its values).
// Columns after the layout are never read, so the file imports again as it stands. Throws as
// writeTemplate() does.
void writeFailuresWorkbook(const FailedRows& failed, const QString& path);

} // namespace garvina
