/*
 * Walks a workbook stream record by record and hands out each body, decrypted if need be. peek
 * reads a header without moving, and take returns the body and moves pos_ past it; next and
 * withContinuations are built on these two. Bodies are views into the stream where possible and
 * otherwise lie in scratch buffers, which next recycles.
 */
#include "RecordReader.h"

#include "ByteReader.h"
#include "Decryptor.h"
#include "RecordIds.h"
#include "sheet/ReadFailure.h"

#include <QtEndian>

#include <cstring>

namespace garvina::xls {

// Nothing means only that the current piece holds too few bytes, not that the stream has ended;
// callers then fall back on copying across pieces.
std::optional<QByteArrayView> RecordReader::ahead(qsizetype count) {
    qint64 inWindow = pos_ - windowStart_;
    if (inWindow < 0 || inWindow + count > window_.size()) {
        window_ = stream_.pieceFrom(pos_);
        windowStart_ = pos_;
        inWindow = 0;
        if (count > window_.size())
            return std::nullopt;
    }
    return window_.sliced(inWindow, count);
}

std::optional<RecordReader::Header> RecordReader::peek() {
    char bytes[4];
    if (const std::optional<QByteArrayView> inPlace = ahead(4))
        std::memcpy(bytes, inPlace->data(), 4);
    else if (pos_ < 0 || !stream_.copy(pos_, bytes, 4))
        return std::nullopt;
    const Header header{qFromLittleEndian<quint16>(bytes), qFromLittleEndian<quint16>(bytes + 2)};
    if (header.length > stream_.size() - pos_ - 4)
        sheet::throwDamaged(QStringLiteral("bir kayıt, çalışma kitabının sonunu aşıyor"));
    return header;
}

// Each body gets its own buffer until next resets the count, so the fragments of one record never
// overwrite each other.
QByteArray& RecordReader::scratch(qsizetype size) {
    if (scratchUsed_ == scratch_.size())
        scratch_.emplace_back();
    QByteArray& bytes = scratch_[scratchUsed_++];
    bytes.resize(size);
    return bytes;
}

QByteArrayView RecordReader::take(const Header& header) {
    const qsizetype clear = decryptor_ ? clearPrefix(header.id, header.length) : header.length;
    const std::optional<QByteArrayView> whole = ahead(4 + header.length);
    const qint64 at = pos_ + 4;
    pos_ = at + header.length;
    if (clear == header.length && whole)
        return whole->sliced(4);
    QByteArray& body = scratch(header.length);
    stream_.copy(at, body.data(), header.length);
    // The decryptor is given the offset in the stream, not in the body, because its key stream
    // follows stream positions.
    if (clear < header.length)
        decryptor_->decrypt(at + clear, body.data() + clear, header.length - clear, header.length);
    return body;
}

bool RecordReader::next(Record& record) {
    const std::optional<Header> header = peek();
    if (!header)
        return false;
    scratchUsed_ = 0;
    record = Record{header->id, take(*header)};
    return true;
}

std::span<const QByteArrayView> RecordReader::withContinuations(const Record& record) {
    fragments_.clear();
    fragments_.append(record.body);
    // scratchUsed_ is not reset here, so record.body stays valid. The first record that is no
    // CONTINUE has only been peeked at and is what next returns.
    for (std::optional<Header> more = peek(); more && more->id == record::Continue; more = peek())
        fragments_.append(take(*more));
    return {fragments_.data(), size_t(fragments_.size())};
}

bool isBof(quint16 id) {
    return id == record::Bof || id == record::Bof4 || id == record::Bof3 || id == record::Bof2;
}

std::optional<Bof> readBof(const Record& rec) {
    if (!isBof(rec.id))
        return std::nullopt;
    ByteReader body(rec.body);
    // Bodies too short for a field get defaults: version 0, which reads as BIFF5 under the shared
    // id, and a worksheet.
    const quint16 version = body.remainingInFragment() >= 2 ? body.u16() : 0;
    const quint16 type = body.remainingInFragment() >= 2 ? body.u16() : quint16(Bof::Worksheet);
    // The id alone settles BIFF2 to BIFF4; the version field is consulted only for the id that
    // BIFF5 and BIFF8 share.
    switch (rec.id) {
    case record::Bof2: return Bof{BiffVersion::Biff2, type};
    case record::Bof3: return Bof{BiffVersion::Biff3, type};
    case record::Bof4: return Bof{BiffVersion::Biff4, type};
    default: return Bof{version >= 0x0600 ? BiffVersion::Biff8 : BiffVersion::Biff5, type};
    }
}

} // namespace garvina::xls
