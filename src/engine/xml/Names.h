#pragma once

#include <string_view>

namespace garvina::xml {

// A name as written: "prefix:local" or "local".
struct QName {
    std::string_view whole;
    std::string_view prefix;
    std::string_view local;
};

// The name at p: the byte after it, nullptr where the input ends first. Malformed where it is
// no name, or has more than one colon or one at either end.
const char* scanQName(const char* p, const char* end, QName& name);

} // namespace garvina::xml
