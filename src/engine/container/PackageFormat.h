#pragma once

#include "ZipArchive.h"
#include "sheet/Format.h"

namespace garvina::container {

// A format of the zip container (.xlsx, .ods), as its reader offers it to the front door,
// which reads the archive's directory once and asks each in turn. recognises looks at the
// archive's own entries; read throws sheet::ReadFailure and sheet::FileRefusal.
struct PackageFormat {
    bool (*recognises)(const ZipArchive& zip);
    sheet::FirstSheet (*read)(const ZipArchive& zip, const sheet::ReadRequest& request);
};

} // namespace garvina::container
