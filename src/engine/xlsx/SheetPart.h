#pragma once

#include "container/ZipArchive.h"
#include "sheet/CellSink.h"

#include <vector>

namespace garvina::xlsx {

// What a worksheet part's cells refer to outside it.
struct SheetContext {
    std::vector<bool> dateStyles; // per cell format, whether it shows a date
    bool dates1904 = false;
};

// Reads the cells of the worksheet part at path into sink. Throws sheet::ReadFailure (damaged)
// and FileRefusal.
void readSheetPart(const container::ZipArchive& zip, const QString& path,
                   const SheetContext& context, sheet::CellSink& sink);

} // namespace garvina::xlsx
