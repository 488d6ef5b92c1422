#pragma once

#include <QByteArrayView>
#include <QVarLengthArray>

#include <optional>
#include <span>

namespace garvina::xls {

struct Record {
    quint16 id = 0;
    QByteArrayView body;
};

// The records of a workbook stream, one after the other from an offset. A record whose
// length runs past the end of the stream throws a ReadFailure (damaged).
class RecordReader {
public:
    explicit RecordReader(QByteArrayView stream, qsizetype offset = 0);

    // False at the end of the stream.
    bool next(Record& record);
    // The record's body and the bodies of the CONTINUE records after it, which are consumed.
    // Valid until the next call.
    std::span<const QByteArrayView> withContinuations(const Record& record);

private:
    std::optional<Record> peek() const;

    QByteArrayView stream_;
    qsizetype pos_;
    QVarLengthArray<QByteArrayView, 8> fragments_;
};

enum class BiffVersion { Biff2, Biff3, Biff4, Biff5, Biff8 };

// What a BOF record says of the substream it begins.
struct Bof {
    enum Type : quint16 {
        Globals = 0x0005,
        Worksheet = 0x0010,
        Chart = 0x0020,
        MacroSheet = 0x0040,
        Workspace = 0x0100,
    };
    BiffVersion version;
    quint16 type;
};

bool isBof(quint16 id);
// Nothing when the record is no BOF.
std::optional<Bof> readBof(const Record& record);

} // namespace garvina::xls
