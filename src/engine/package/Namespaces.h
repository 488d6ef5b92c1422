#pragma once

#include "xml/XmlStream.h"

#include <string_view>

namespace garvina::package {

// SpreadsheetML's own namespace, in its transitional or its strict URI.
bool isMainNamespace(std::string_view uri);
// The namespace of the r:id attributes that name a part's relationships, either URI.
bool isRelationshipNamespace(std::string_view uri);

constexpr std::string_view PackageRelationshipsNamespace =
    "http://schemas.openxmlformats.org/package/2006/relationships";

// A handler of a part in SpreadsheetML's namespace: an element of any other (an extension's,
// markup compatibility's) is passed over.
class MainPartHandler : public xml::Handler {
public:
    bool readsNamespace(std::string_view uri) const override { return isMainNamespace(uri); }
};

} // namespace garvina::package
