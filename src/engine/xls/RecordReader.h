#pragma once

#include "StreamView.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QVarLengthArray>

#include <optional>
#include <span>
#include <vector>

namespace garvina::xls {

class Decryptor;

struct Record {
    quint16 id = 0;
    QByteArrayView body;
};

// The records of a workbook stream, one after the other from an offset. A record whose
// length runs past the end of the stream throws a sheet::ReadFailure (damaged). A body lies in the
// file where it can; one that spans two pieces of the stream, or is decrypted, is copied.
class RecordReader {
public:
    explicit RecordReader(const StreamView& stream, qint64 offset = 0)
        : stream_(stream), pos_(offset) {}

    // False at the end of the stream. The body is valid until the next call.
    bool next(Record& record);
    // The record's body and the bodies of the CONTINUE records after it, which are consumed.
    // Valid until the next call.
    std::span<const QByteArrayView> withContinuations(const Record& record);
    // The records after this point are encrypted; decryptor (not owned) undoes it.
    void setDecryptor(Decryptor* decryptor) { decryptor_ = decryptor; }
    qint64 offset() const { return pos_; }

private:
    struct Header {
        quint16 id;
        quint16 length;
    };
    std::optional<Header> peek();
    QByteArrayView take(const Header& header);
    QByteArray& scratch(qsizetype size);
    // The piece of the stream from pos_ on, where it holds count bytes.
    std::optional<QByteArrayView> ahead(qsizetype count);

    const StreamView& stream_;
    qint64 pos_;
    QByteArrayView window_; // the piece of the stream that holds pos_, from windowStart_
    qint64 windowStart_ = 0;
    Decryptor* decryptor_ = nullptr;
    QVarLengthArray<QByteArrayView, 8> fragments_;
    std::vector<QByteArray> scratch_;
    size_t scratchUsed_ = 0;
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
