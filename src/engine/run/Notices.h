#pragma once

#include "db/RowWriter.h"
#include "run/RunInterfaces.h"

#include <optional>

namespace garvina {

struct ImportKind;
struct CellValue;

// What a notice says of a cell whose formula's result the file does not hold, after the
// column's header.
QString formulaWithoutResultText();

// What a notice says of a row whose INSERT the database answered without an error but
// without the record it was given (a trigger or rule that leaves records out), or, where the
// row went with others in one statement, with fewer records than rows.
QString notTakenText(const std::optional<BulkShortfall>& shortfall);

// Where the key cell that ended the data rows is a formula without its result: the notice
// that the data end there, and how to have the results written.
std::optional<Notice> dataEndNotice(const CellValue& keyCell, const ImportKind& kind, int endRow);

} // namespace garvina
