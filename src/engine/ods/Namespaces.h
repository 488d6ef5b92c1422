#pragma once

#include <string_view>

namespace garvina::ods {

constexpr std::string_view OfficeNamespace = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view TableNamespace = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr std::string_view TextNamespace = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr std::string_view StyleNamespace = "urn:oasis:names:tc:opendocument:xmlns:style:1.0";
constexpr std::string_view NumberNamespace = "urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0";
constexpr std::string_view ManifestNamespace = "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0";
// LibreOffice's extension, where it writes a cell's error type
constexpr std::string_view CalcExtensionNamespace =
    "urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0";

// The namespaces of a spreadsheet's cells and styles; elements of any other (drawings,
// extensions) are passed over.
inline bool isSpreadsheetNamespace(std::string_view uri) {
    return uri == TableNamespace || uri == TextNamespace || uri == OfficeNamespace ||
           uri == StyleNamespace || uri == NumberNamespace;
}

} // namespace garvina::ods
