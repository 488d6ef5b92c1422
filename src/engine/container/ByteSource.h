#pragma once

#include <QByteArrayView>

namespace garvina::container {

// A stream of bytes read in pieces (an entry of a zip archive, a buffer in memory).
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The next piece, valid until the next call; empty at the end. Throws where the bytes
    // cannot be had (a damaged archive).
    virtual QByteArrayView next() = 0;
};

// The bytes of a view, in pieces; the view must outlive it.
class ViewSource : public ByteSource {
public:
    explicit ViewSource(QByteArrayView bytes) : bytes_(bytes) {}
    QByteArrayView next() override;

private:
    QByteArrayView bytes_;
    qsizetype position_ = 0;
};

} // namespace garvina::container
