#pragma once

#include <string>

namespace garvina::xml {

// Where a document breaks the rules of XML: a short reason for the user (Turkish) and the
// byte of the input where it was found; parse() turns it into the damage it reports.
struct Malformed {
    const char* reason;
    const char* at;
    std::string what = {}; // the name or word at fault, where it helps
};

[[noreturn]] inline void malformed(const char* reason, const char* at, std::string what = {}) {
    throw Malformed{reason, at, std::move(what)};
}

// A document type declaration, refused whole: see parse().
struct DoctypeFound {};
// Elements nested deeper than parse() goes.
struct TooDeep {};

} // namespace garvina::xml
