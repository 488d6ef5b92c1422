#pragma once

#include "Input.h"
#include "NamespaceScopes.h"
#include "StartTag.h"
#include "TokenEnd.h"
#include "XmlStream.h"

#include <string>
#include <vector>

namespace garvina::xml {

// One parse of one document: the input, the elements open, the namespaces in force and what
// the handler has been told.
class Parser {
public:
    // No part of a workbook nests deeper than a few dozen elements.
    static constexpr int MaxDepth = 256;

    Parser(Input& input, Handler& handler) : input_(input), handler_(handler) {}
    void run();

private:
    struct Open {
        size_t nameAt; // of its name as written, in names_
        size_t nameLength;
        size_t localAt; // within it
        int uri;
        size_t scopeMark;
    };

    // Parser.cpp: the document, token by token
    const char* consume(const char* p);
    const char* token(const char* p, const char* end);
    const char* markup(const char* p, const char* end);
    void finish(const char* p);
    // Text.cpp: characters between tags
    const char* text(const char* p, const char* end);
    const char* textSpecial(const char* p, const char* end, class CharRun& run);
    const char* spaceOutside(const char* p, const char* end);
    const char* cdata(const char* p, const char* end);
    // Markup.cpp: all but elements
    const char* bang(const char* p, const char* end);
    const char* comment(const char* p, const char* end);
    const char* instruction(const char* p, const char* end);
    const char* declaration(const char* p, const char* close);
    // Elements.cpp
    const char* startTag(const char* p, const char* end);
    const char* endTag(const char* p, const char* end);
    const char* mismatchedEndTag(const char* p, const char* end);
    void declareNamespaces(const char* at);
    int elementUri(const char* at) const;
    void resolveAttributes(const char* at);
    void checkDuplicates(const char* at) const;
    void open(int uri);
    void close();
    bool reads(int uri);

    Input& input_;
    Handler& handler_;
    NamespaceScopes scopes_;
    StartTag tag_;
    TokenEnd tokenEnd_;
    std::vector<Attribute> attributes_;
    std::vector<Open> open_;
    std::string names_;
    std::string text_;
    // the handler's answer for each namespace, by id: -1 not asked yet
    std::vector<signed char> reads_;
    int depth_ = 0;
    int skipDepth_ = 0; // of the element of a namespace the handler does not read; 0: none
    bool atStart_ = true;
    bool rootSeen_ = false;
    bool inCdata_ = false;
    bool waiting_ = false; // for the end of the markup the window starts with
};

} // namespace garvina::xml
