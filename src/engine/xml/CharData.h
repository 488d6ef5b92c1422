#pragma once

#include <string>
#include <string_view>

namespace garvina::xml {

// A reference ("&amp;", "&#38;", "&#x26;") at p, whose first byte is '&': appends the
// character it stands for to out and returns the byte after it; nullptr where the input ends
// before it does. A document has no entities of its own, so any other name is malformed.
const char* decodeReference(const char* p, const char* end, std::string& out);

// The character at p, whose first byte is 0x80 or above: its length, 0 where it runs past end.
// Malformed where it is no UTF-8 or no character of XML.
int checkedChar(const char* p, const char* end);

// Checks that every character of a comment or a processing instruction is one of XML's.
void checkChars(const char* p, const char* end);

// The characters of a run of text as the handler gets them: a view of the input while they
// stand for themselves, the decoded copy from the first reference or line end on.
class CharRun {
public:
    // Clear: the copy is of this run alone; Keep: it goes on after what it holds.
    enum Start { Clear, Keep };
    CharRun(const char* start, std::string& copy, Start how = Clear) : run_(start), copy_(copy) {
        if (how == Clear)
            copy_.clear();
    }
    bool copied() const { return copied_; }
    // The copy, with the bytes before at in it, for what stands in place of the bytes at at.
    std::string& copyUpTo(const char* at) {
        copy_.append(run_, at);
        run_ = at;
        copied_ = true;
        return copy_;
    }
    void resumeAt(const char* at) { run_ = at; }
    std::string_view upTo(const char* at) {
        if (!copied_)
            return {run_, size_t(at - run_)};
        copy_.append(run_, at);
        run_ = at;
        return copy_;
    }
    // A line end at p ('\r', alone or before '\n') as one '\n', or as what stands for it; the
    // byte after it, nullptr where the input may go on with a '\n'.
    const char* lineEnd(const char* p, const char* end, char as);

private:
    const char* run_;
    std::string& copy_;
    bool copied_ = false;
};

} // namespace garvina::xml
