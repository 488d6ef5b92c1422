#pragma once

#include "run/RunInterfaces.h"

#include <optional>

namespace garvina {

struct ImportKind;
struct CellValue;

// What a notice says of a cell whose formula's result the file does not hold, after the
// column's header.
QString formulaWithoutResultText();

// Where the key cell that ended the data rows is a formula without its result: the notice
// that the data end there, and how to have the results written.
std::optional<Notice> dataEndNotice(const CellValue& keyCell, const ImportKind& kind, int endRow);

} // namespace garvina
