/*
 * Keeps the window of UTF-8 that the parser scans. start() settles the coding from the first
 * bytes, more() slides the window on, and append() passes new pieces through the decoder once
 * there is one. These calls change buffer_, so pointers into the window must be taken again
 * afterwards.
 */
#include "Input.h"

#include "Malformed.h"

#include <algorithm>
#include <cstring>

namespace garvina::xml {

namespace {

// Workbook parts have few lines, so jumping from line end to line end is quicker than looking
// at every byte.
long long linesIn(const char* p, const char* end) {
    long long lines = 0;
    while ((p = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p))))) {
        ++lines;
        ++p;
    }
    return lines;
}

// Without a byte order mark, "<?" in either byte order gives UTF-16 away. The length is spelled
// out because the patterns contain NULs.
std::optional<QStringConverter::Encoding> utf16Of(std::string_view start) {
    if (start.starts_with("\xFF\xFE") || start.starts_with(std::string_view("<\0?\0", 4)))
        return QStringConverter::Utf16LE;
    if (start.starts_with("\xFE\xFF") || start.starts_with(std::string_view("\0<\0?", 4)))
        return QStringConverter::Utf16BE;
    return std::nullopt;
}

} // namespace

void Input::start() {
    // A piece may be shorter than four bytes, so reading goes on until there are enough or the
    // source ends.
    while (buffer_.size() < 4 && more(begin())) {
    }
    if (buffer_.starts_with("\xEF\xBB\xBF")) {
        buffer_.erase(0, 3);
    } else if (const auto encoding = utf16Of(buffer_)) {
        utf16_ = true;
        decodeFrom(begin(), *encoding);
    }
}

bool Input::more(const char* keep) {
    // Lines must be counted before their bytes are erased, as lineOf adds them to those still in
    // the window.
    lines_ += linesIn(begin(), keep);
    buffer_.erase(0, size_t(keep - begin()));
    if (buffer_.size() > MostMarkupBytes)
        malformed("bir etiket ya da açıklama 32 MB'tan uzun", begin());
    const QByteArrayView piece = source_.next();
    if (piece.isEmpty())
        return false;
    append(piece);
    return true;
}

void Input::decodeFrom(const char* at, QStringConverter::Encoding encoding) {
    // The bytes are copied out first because the resize drops them from the buffer before their
    // decoded form is appended.
    const std::string coded(at, end());
    buffer_.resize(size_t(at - begin()));
    decoder_.emplace(encoding);
    append(QByteArrayView(coded.data(), qsizetype(coded.size())));
}

void Input::append(QByteArrayView piece) {
    if (!decoder_) {
        buffer_.append(piece.data(), size_t(piece.size()));
        return;
    }
    // The decoder keeps its state between calls, so a character split across two pieces comes out
    // whole.
    const QByteArray utf8 = QString(decoder_->decode(piece)).toUtf8();
    if (decoder_->hasError())
        malformed("karakter kodlaması bozuk", end());
    buffer_.append(utf8.constData(), size_t(utf8.size()));
}

long long Input::lineOf(const char* at) const {
    return 1 + lines_ + linesIn(begin(), std::clamp(at, begin(), end()));
}

} // namespace garvina::xml
