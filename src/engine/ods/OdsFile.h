#pragma once

#include "container/PackageFormat.h"

namespace garvina::ods {

// An OpenDocument spreadsheet (.ods, .ots), known by its mimetype entry or, without one, its
// manifest; its first table is read.
extern const container::PackageFormat format;

} // namespace garvina::ods
