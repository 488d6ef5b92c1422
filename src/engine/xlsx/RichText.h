#pragma once

#include "sheet/CellTextBuffer.h"

#include <QString>

#include <string_view>

namespace garvina::xlsx {

// The text of a shared string (<si>) or an inline string (<is>): the <t> of the plain text
// and of every rich-text run (<r>), joined; the phonetic runs (<rPh>) left out. At most what a
// cell holds is kept, however long the text the part gives.
class RichText {
public:
    void start(std::string_view name);
    void end(std::string_view name);
    void characters(std::string_view text) {
        if (inText_ && phonetic_ == 0)
            text_.append(text);
    }
    // The text gathered since the last take, with the _xHHHH_ escapes of the format decoded.
    QString take();

private:
    sheet::CellTextBuffer text_;
    bool inText_ = false;
    int phonetic_ = 0;
};

} // namespace garvina::xlsx
