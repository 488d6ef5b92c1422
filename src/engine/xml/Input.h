#pragma once

#include "container/ByteSource.h"

#include <QStringDecoder>

#include <optional>
#include <string>

namespace garvina::xml {

// The document's bytes as UTF-8 in one contiguous window: what is left of the last piece
// (a token it cut) followed by the next piece. A part in UTF-16 or Latin-1 is decoded on the
// way in.
class Input {
public:
    // No tag, comment or instruction of a workbook part comes near this; one that does is
    // damage, not a reason to hold hundreds of megabytes.
    static constexpr size_t MostMarkupBytes = size_t(32) << 20;

    explicit Input(container::ByteSource& source) : source_(source) {}

    // Reads the first bytes, passing over a byte order mark and deciding how they are coded.
    void start();
    // The window; a NUL follows it, which no scan for the bytes of a name, value or text goes
    // past, so that such scans need not look for its end at every byte.
    const char* begin() const { return buffer_.data(); }
    const char* end() const { return buffer_.data() + buffer_.size(); }
    // Drops the bytes before keep and reads the next piece after the rest; false at the end.
    bool more(const char* keep);
    // From at on, the bytes are of that encoding, as the XML declaration says.
    void decodeFrom(const char* at, QStringConverter::Encoding encoding);
    bool fromUtf16() const { return utf16_; }
    // The line of the document at that byte of the window, counting from 1.
    long long lineOf(const char* at) const;

private:
    void append(QByteArrayView piece);

    container::ByteSource& source_;
    std::string buffer_;
    std::optional<QStringDecoder> decoder_;
    bool utf16_ = false;
    long long lines_ = 0; // in the bytes dropped
};

} // namespace garvina::xml
