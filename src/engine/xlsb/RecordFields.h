#pragma once

#include "RecordStream.h"

#include <QString>

namespace garvina::xlsb {

// The fields of a record's body, in order. Each throws sheet::ReadFailure (damaged) where the
// body is shorter than the field.
class RecordFields {
public:
    RecordFields(const Record& record, const RecordStream& stream)
        : body_(record.body), stream_(stream) {}

    quint8 u8();
    quint16 u16();
    quint32 u32();
    double f64();
    // An XLWideString: a count of characters, then the characters in UTF-16.
    QString wideString();
    // An XLNullableWideString: the same, or a count of 0xFFFFFFFF for none (the empty text).
    QString nullableWideString();
    // A RichStr, as shared strings and rich cells hold their texts: its plain text, the
    // formatting runs and the phonetic text after it left out.
    QString richString();
    void skip(qsizetype count);
    qsizetype remaining() const { return body_.size() - position_; }

private:
    const uchar* take(qsizetype count);

    QByteArrayView body_;
    qsizetype position_ = 0;
    const RecordStream& stream_;
};

} // namespace garvina::xlsb
