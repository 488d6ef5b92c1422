#include "RecordReader.h"

#include "ByteReader.h"
#include "ReadFailure.h"
#include "RecordIds.h"

namespace garvina::xls {

RecordReader::RecordReader(QByteArrayView stream, qsizetype offset)
    : stream_(stream), pos_(offset) {}

std::optional<Record> RecordReader::peek() const {
    if (pos_ < 0 || stream_.size() - pos_ < 4)
        return std::nullopt;
    const quint16 id = qFromLittleEndian<quint16>(stream_.data() + pos_);
    const quint16 length = qFromLittleEndian<quint16>(stream_.data() + pos_ + 2);
    if (length > stream_.size() - pos_ - 4)
        throwDamaged(QStringLiteral("bir kayıt, çalışma kitabının sonunu aşıyor"));
    return Record{id, stream_.sliced(pos_ + 4, length)};
}

bool RecordReader::next(Record& record) {
    const std::optional<Record> found = peek();
    if (!found)
        return false;
    record = *found;
    pos_ += 4 + record.body.size();
    return true;
}

std::span<const QByteArrayView> RecordReader::withContinuations(const Record& record) {
    fragments_.clear();
    fragments_.append(record.body);
    for (std::optional<Record> more = peek(); more && more->id == record::Continue; more = peek()) {
        fragments_.append(more->body);
        pos_ += 4 + more->body.size();
    }
    return {fragments_.data(), size_t(fragments_.size())};
}

bool isBof(quint16 id) {
    return id == record::Bof || id == record::Bof4 || id == record::Bof3 || id == record::Bof2;
}

std::optional<Bof> readBof(const Record& rec) {
    if (!isBof(rec.id))
        return std::nullopt;
    ByteReader body(rec.body);
    const quint16 version = body.remainingInFragment() >= 2 ? body.u16() : 0;
    const quint16 type = body.remainingInFragment() >= 2 ? body.u16() : quint16(Bof::Worksheet);
    switch (rec.id) {
    case record::Bof2: return Bof{BiffVersion::Biff2, type};
    case record::Bof3: return Bof{BiffVersion::Biff3, type};
    case record::Bof4: return Bof{BiffVersion::Biff4, type};
    default: return Bof{version >= 0x0600 ? BiffVersion::Biff8 : BiffVersion::Biff5, type};
    }
}

} // namespace garvina::xls
