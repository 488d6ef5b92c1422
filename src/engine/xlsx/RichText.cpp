/*
 * Gathers the text of one string item from parser events and decodes its escapes when it is taken.
 * start() and end() keep the state that decides whether characters count, and take() resets it for
 * the next item.
 */
#include "RichText.h"

namespace garvina::xlsx {

namespace {

int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Characters XML cannot hold are written as _xHHHH_ (a control character, "_x000D_"), and an
// underscore that would start such a text as _x005F_.
QString decodeEscapes(const QString& text) {
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The closing underscore stands 6 places after the first, so the bound covers all the
        // indexes read here.
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            int code = 0;
            bool hex = true;
            for (qsizetype k = i + 2; k < i + 6 && hex; ++k) {
                const int digit = hexDigit(text[k]);
                hex = digit >= 0;
                code = code * 16 + digit;
            }
            if (hex) {
                out += QChar(char16_t(code));
                // Steps over the whole escape with the loop's own increment. The decoded character
                // is not scanned again: "_x005F_x000D_" becomes the text "_x000D_".
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

} // namespace

void RichText::start(std::string_view name) {
    if (name == "rPh")
        ++phonetic_;
    else if (name == "t")
        inText_ = true;
}

void RichText::end(std::string_view name) {
    if (name == "rPh")
        --phonetic_;
    else if (name == "t")
        inText_ = false;
}

QString RichText::take() {
    QString text = decodeEscapes(text_.take());
    inText_ = false;
    phonetic_ = 0;
    return text;
}

} // namespace garvina::xlsx
