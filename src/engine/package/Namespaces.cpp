/*
 * Compares a namespace URI, byte for byte, with its transitional and its strict form, so that
 * callers treat workbooks of either kind alike.
 */
#include "Namespaces.h"

namespace garvina::package {

bool isMainNamespace(std::string_view uri) {
    return uri == "http://schemas.openxmlformats.org/spreadsheetml/2006/main" ||
           uri == "http://purl.oclc.org/ooxml/spreadsheetml/main";
}

bool isRelationshipNamespace(std::string_view uri) {
    return uri == "http://schemas.openxmlformats.org/officeDocument/2006/relationships" ||
           uri == "http://purl.oclc.org/ooxml/officeDocument/relationships";
}

} // namespace garvina::package
