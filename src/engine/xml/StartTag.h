#pragma once

#include "Names.h"

#include <string>
#include <vector>

namespace garvina::xml {

// One attribute of a start tag as written, its value with references decoded and its white
// space normalised.
struct TagAttribute {
    QName name;
    std::string_view value;
    size_t decodedAt = 0; // in the tag's decoded values, where decoded
    bool decoded = false;
    bool declaration = false; // of a namespace: xmlns="..." or xmlns:prefix="..."
};

// The start tag or empty-element tag at a '<': its name and attributes, read again and again
// into the same room.
class StartTag {
public:
    // Reads the tag at p: the byte after it, nullptr where the input ends first.
    const char* read(const char* p, const char* end);

    QName name;
    bool empty = false;
    // the first count are this tag's
    std::vector<TagAttribute> attributes;
    size_t count = 0;
    size_t declarations = 0;

private:
    const char* readAttribute(const char* p, const char* end);
    const char* readValue(const char* p, const char* end, char quote, TagAttribute& a);
    const char* readDecodedValue(const char* value, const char* p, const char* end, char quote,
                                 TagAttribute& a);
    const char* finish(const char* after, bool emptyElement);

    std::string decoded_;
};

} // namespace garvina::xml
