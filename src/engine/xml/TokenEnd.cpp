/*
 * Searches a cut token for its end without parsing it, so that the parser tries again only when
 * that can succeed. The place reached is kept as a distance from the token's '<', not as a
 * pointer, and stays right when the window moves. It belongs to one token, so reset() has to come
 * before another is looked at. A true answer is only a hint: the parser may still find the token
 * incomplete.
 */
#include "TokenEnd.h"

#include <algorithm>
#include <string_view>

namespace garvina::xml {

namespace {

// Enough to tell a comment, a CDATA section and a document type declaration apart.
constexpr size_t Opening = 9;

} // namespace

bool TokenEnd::found(const char* p, const char* end) {
    const std::string_view start(p, size_t(std::min<std::ptrdiff_t>(end - p, Opening)));
    if (start.size() < Opening)
        return true; // too short to matter
    if (start.starts_with("<!--"))
        return foundText(p, end, "-->", 3, 4);
    if (start.starts_with("<?"))
        return foundText(p, end, "?>", 2, 2);
    // A CDATA opening is itself 9 bytes long and so already whole here.
    if (start.starts_with("<!"))
        return true;
    return foundTagEnd(p, end);
}

bool TokenEnd::foundText(const char* p, const char* end, const char* terminator, size_t length,
                         size_t from) {
    const std::string_view text(p, size_t(end - p));
    // Goes back length - 1 bytes, as a terminator may be split between two pieces: after 100 bytes
    // without "-->" the search resumes at 98. The lower bound from keeps the dashes of "<!--" from
    // counting as part of the end in "<!-->".
    const size_t at = std::max(from, scanned_ < length ? 0 : scanned_ - length + 1);
    if (text.find(std::string_view(terminator, length), at) != std::string_view::npos)
        return true;
    scanned_ = text.size();
    return false;
}

bool TokenEnd::foundTagEnd(const char* p, const char* end) {
    // A '>' within quotes does not end a tag. quote_ outlives the call, so a value cut in the
    // middle is still known as one when the look goes on.
    for (const char* q = p + std::max<size_t>(scanned_, 1); q < end; ++q) {
        if (quote_) {
            if (*q == quote_)
                quote_ = 0;
        } else if (*q == '"' || *q == '\'') {
            quote_ = *q;
        } else if (*q == '>') {
            return true;
        }
    }
    scanned_ = size_t(end - p);
    return false;
}

} // namespace garvina::xml
