#pragma once

#include <QByteArrayView>

#include <vector>

namespace garvina::xls {

// A stream's bytes where they lie: the pieces of a file that hold it, in order. Nothing is
// copied; the file's bytes must outlive the view.
class StreamView {
public:
    StreamView() = default;
    explicit StreamView(QByteArrayView whole) { append(whole); }

    // Adds the next piece; one that goes on where the last ended joins it.
    void append(QByteArrayView piece);
    // Adds count bytes of other from offset; false where other ends before.
    bool appendPart(const StreamView& other, qint64 offset, qint64 count);

    qint64 size() const { return size_; }
    size_t pieceCount() const { return pieces_.size(); }
    // The bytes from offset to the end of the piece that holds offset; empty past the end.
    QByteArrayView pieceFrom(qint64 offset) const;
    // Copies count bytes from offset to out; false where the stream ends before.
    bool copy(qint64 offset, char* out, qsizetype count) const;

private:
    size_t pieceAt(qint64 offset) const; // offset < size()

    std::vector<QByteArrayView> pieces_;
    std::vector<qint64> starts_; // the stream offset of each piece
    qint64 size_ = 0;
    mutable size_t last_ = 0; // reading goes forward: the piece found last is tried first
};

} // namespace garvina::xls
