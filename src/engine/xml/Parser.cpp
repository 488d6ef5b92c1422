#include "Parser.h"

#include "Malformed.h"
#include "sheet/ReadStop.h"

namespace garvina::xml {

void Parser::run() {
    input_.start();
    const char* p = consume(input_.begin());
    while (input_.more(p)) {
        sheet::checkReadStop();
        p = consume(input_.begin());
    }
    finish(input_.begin()); // more() left what no token took
}

// Reads every token the window holds whole; where it stopped: at its end, or at the start of
// what the next piece completes.
const char* Parser::consume(const char* p) {
    while (p < input_.end()) {
        const char* end = input_.end();
        const char* next = inCdata_ ? cdata(p, end) : *p == '<' ? token(p, end) : text(p, end);
        if (!next || next == p)
            return p;
        p = next;
        atStart_ = false;
    }
    return p;
}

const char* Parser::token(const char* p, const char* end) {
    if (waiting_ && !tokenEnd_.found(p, end))
        return nullptr;
    const char* after = markup(p, end);
    waiting_ = !after;
    if (waiting_)
        tokenEnd_.reset();
    return after;
}

const char* Parser::markup(const char* p, const char* end) {
    if (end - p < 2)
        return nullptr;
    switch (p[1]) {
    case '/': return endTag(p, end);
    case '?': return instruction(p, end);
    case '!': return bang(p, end);
    default: return startTag(p, end);
    }
}

void Parser::finish(const char* p) {
    if (p != input_.end() || inCdata_)
        malformed("belge yarıda bitiyor", p);
    if (!open_.empty())
        malformed("belge yarıda bitiyor; kapanmamış öğe", p,
                  names_.substr(open_.back().nameAt, open_.back().nameLength));
    if (!rootSeen_)
        malformed("belgede hiç öğe yok", p);
}

} // namespace garvina::xml
