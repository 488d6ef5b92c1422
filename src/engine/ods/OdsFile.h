#pragma once

#include "container/PackageFormat.h"
#include "sheet/Format.h"

namespace garvina::ods {

// An OpenDocument spreadsheet (.ods, .ots), known by its mimetype entry or, without one, its
// manifest; its first table is read.
extern const container::PackageFormat format;

// A flat OpenDocument spreadsheet (.fods): the same document in one XML file, styles and
// content together; known by its root element's media type.
extern const sheet::Format flatFormat;

} // namespace garvina::ods
