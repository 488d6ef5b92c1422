#pragma once

#include "container/PackageFormat.h"
#include "sheet/Format.h"

#include <span>

namespace garvina {

// The workbook formats, each asked in turn whether a file is of it; the first that says so
// reads it. Formats with a container of their own are asked first, then, for a zip archive,
// the formats of packages.
std::span<const sheet::Format* const> fileFormats();
std::span<const container::PackageFormat* const> packageFormats();

} // namespace garvina
