/*
 * Encodes UTF-16 as UTF-8 in one pass, writing through a raw pointer into space grown beforehand
 * and cutting off what was not used.
 */
#include "db/Utf8.h"

namespace garvina::detail {

void appendUtf8(QStringView text, std::string& out) {
    const size_t start = out.size();
    // One UTF-16 unit gives at most three bytes, and a surrogate pair four for its two units.
    out.resize(start + size_t(text.size()) * 3);
    char* o = out.data() + start;
    const char16_t* c = text.utf16();
    const char16_t* const end = c + text.size();
    for (; c < end; ++c) {
        char32_t u = *c;
        if (u < 0x80) {
            *o++ = char(u);
            continue;
        }
        if (u >= 0xD800 && u < 0xE000) {
            const bool paired = u < 0xDC00 && c + 1 < end && c[1] >= 0xDC00 && c[1] < 0xE000;
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; ++c steps over the low half,
            // which the loop would otherwise read as a lone surrogate.
            u = paired ? 0x10000 + ((u - 0xD800) << 10) + (*++c - 0xDC00) : 0xFFFD;
        }
        if (u < 0x800) {
            *o++ = char(0xC0 | (u >> 6));
        } else if (u < 0x10000) {
            *o++ = char(0xE0 | (u >> 12));
            *o++ = char(0x80 | ((u >> 6) & 0x3F));
        } else {
            *o++ = char(0xF0 | (u >> 18));
            *o++ = char(0x80 | ((u >> 12) & 0x3F));
            *o++ = char(0x80 | ((u >> 6) & 0x3F));
        }
        *o++ = char(0x80 | (u & 0x3F));
    }
    out.resize(size_t(o - out.data()));
}

} // namespace garvina::detail
