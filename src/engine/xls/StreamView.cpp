/*
 * Presents scattered pieces of memory as one continuous stream without copying them. append and
 * appendPart build the list of pieces, and pieceFrom and copy read from it through pieceAt.
 * starts_ holds the stream offset of each piece and grows strictly, because empty pieces are
 * dropped.
 */
#include "StreamView.h"

#include <algorithm>
#include <cstring>

namespace garvina::xls {

void StreamView::append(QByteArrayView piece) {
    if (piece.isEmpty())
        return;
    if (!pieces_.empty()) {
        QByteArrayView& last = pieces_.back();
        // Pieces that touch in memory are merged, so two neighbouring 512-byte sectors become one
        // piece of 1024 and more reads can be served in place.
        if (last.data() + last.size() == piece.data()) {
            last = QByteArrayView(last.data(), last.size() + piece.size());
            size_ += piece.size();
            return;
        }
    }
    pieces_.push_back(piece);
    starts_.push_back(size_);
    size_ += piece.size();
}

bool StreamView::appendPart(const StreamView& other, qint64 offset, qint64 count) {
    // Subtracting instead of adding offset and count avoids overflow, and a range that does not
    // fit appends nothing.
    if (offset < 0 || count < 0 || offset > other.size_ || count > other.size_ - offset)
        return false;
    while (count > 0) {
        const size_t i = other.pieceAt(offset);
        const qint64 inPiece = offset - other.starts_[i];
        const qsizetype n = qsizetype(std::min(count, other.pieces_[i].size() - inPiece));
        append(other.pieces_[i].sliced(inPiece, n));
        offset += n;
        count -= n;
    }
    return true;
}

// The offset must lie inside the stream. The last piece found and the one after it are tried
// first, which makes reading forward cheap.
size_t StreamView::pieceAt(qint64 offset) const {
    const auto holds = [&](size_t i) {
        return i < pieces_.size() && starts_[i] <= offset &&
               offset - starts_[i] < pieces_[i].size();
    };
    if (holds(last_))
        return last_;
    if (holds(last_ + 1))
        return ++last_;
    // With starts 0, 512 and 1536, offset 600 finds 1536 as the first greater start, so the piece
    // before it, index 1, holds the offset.
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
    last_ = size_t(after - starts_.begin()) - 1;
    return last_;
}

// Runs to the end of the piece, not of the stream, and is empty for offsets outside it.
QByteArrayView StreamView::pieceFrom(qint64 offset) const {
    if (offset < 0 || offset >= size_)
        return {};
    const size_t i = pieceAt(offset);
    return pieces_[i].sliced(offset - starts_[i]);
}

// Either all count bytes are copied or, when they do not fit, none.
bool StreamView::copy(qint64 offset, char* out, qsizetype count) const {
    if (offset < 0 || count < 0 || offset > size_ || count > size_ - offset)
        return false;
    while (count > 0) {
        const size_t i = pieceAt(offset);
        const qint64 inPiece = offset - starts_[i];
        const qsizetype n = qsizetype(std::min<qint64>(count, pieces_[i].size() - inPiece));
        std::memcpy(out, pieces_[i].data() + inPiece, size_t(n));
        out += n;
        offset += n;
        count -= n;
    }
    return true;
}

} // namespace garvina::xls
