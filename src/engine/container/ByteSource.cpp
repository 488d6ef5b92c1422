#include "ByteSource.h"

#include <algorithm>

namespace garvina::container {

namespace {
constexpr qsizetype PieceSize = 1 << 20; // the XML parser takes its input in pieces
}

QByteArrayView ViewSource::next() {
    const qsizetype count = std::min(PieceSize, bytes_.size() - position_);
    const QByteArrayView piece = bytes_.sliced(position_, count);
    position_ += count;
    return piece;
}

} // namespace garvina::container
