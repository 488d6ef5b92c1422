#pragma once

#include <cstddef>

namespace garvina::xml {

// Looks for the end of a piece of markup that the input cut, going on from where it looked
// last, so that a tag or comment longer than many pieces is read once, not once a piece.
class TokenEnd {
public:
    void reset() {
        scanned_ = 0;
        quote_ = 0;
    }
    // Whether the markup at p (a '<') ends before end, as far as one can tell without reading it.
    bool found(const char* p, const char* end);

private:
    bool foundText(const char* p, const char* end, const char* terminator, size_t length,
                   size_t from);
    bool foundTagEnd(const char* p, const char* end);

    size_t scanned_ = 0;
    char quote_ = 0; // of the attribute value the look stopped in
};

} // namespace garvina::xml
