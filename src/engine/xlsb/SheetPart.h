#pragma once

#include "container/ZipArchive.h"
#include "sheet/CellSink.h"

#include <vector>

namespace garvina::xlsb {

// Reads the cells of the binary worksheet part at path into sink: numbers shown as dates where
// their cell format (dateStyles) shows one, formulas as their stored results; the part is read
// up to the grid's last row. Throws sheet::ReadFailure (damaged), FileRefusal and ReadStopped.
void readSheetPart(const container::ZipArchive& zip, const QString& path,
                   const std::vector<bool>& dateStyles, sheet::CellSink& sink);

} // namespace garvina::xlsb
