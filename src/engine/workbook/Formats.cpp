#include "Formats.h"

#include "csv/TextFile.h"
#include "ods/OdsFile.h"
#include "xls/XlsFile.h"
#include "xlsb/XlsbFile.h"
#include "xlsx/XlsxFile.h"

namespace garvina {

// A new format is a folder of its own and a line here.

std::span<const sheet::Format* const> fileFormats() {
    static const sheet::Format* const formats[] = {&xls::format, &ods::flatFormat, &csv::format};
    return formats;
}

std::span<const container::PackageFormat* const> packageFormats() {
    static const container::PackageFormat* const formats[] = {&ods::format, &xlsx::format,
                                                              &xlsb::format};
    return formats;
}

} // namespace garvina
