#pragma once

#include <string_view>

namespace garvina::xml {

// What the XML declaration says that matters here: the encoding, empty where it names none.
struct Declaration {
    std::string_view encoding;
};

// The declaration between "<?xml" (p: the byte after it) and "?>" (end). Malformed where it
// lacks the version or has anything but version, encoding and standalone in that order.
Declaration readDeclaration(const char* p, const char* end);

} // namespace garvina::xml
