/*
 * Reads a zip archive's central directory into a list of entries. The search starts at the
 * archive's end: the end record, or the zip64 record that a locator before it points to, gives the
 * directory's place, and each entry found there is followed to its local header to learn where its
 * data begin. Offsets and lengths come from the archive itself, so they are checked against its
 * bounds before use, and the entries' spans are compared once all are known. A broken directory
 * throws, whereas an entry without a local header stays in the list with dataAt -1.
 */
#include "ZipDirectory.h"

#include "sheet/ReadFailure.h"

#include <QtEndian>

#include <algorithm>

namespace garvina::container {

using sheet::throwDamaged;

namespace {

constexpr quint32 EndSignature = 0x06054b50;
constexpr quint32 End64Signature = 0x06064b50;
constexpr quint32 End64LocatorSignature = 0x07064b50;
constexpr quint32 EntrySignature = 0x02014b50;
constexpr quint32 LocalSignature = 0x04034b50;
constexpr qsizetype EndSize = 22;
constexpr qsizetype End64LocatorSize = 20;
constexpr qsizetype End64Size = 56;
constexpr qsizetype EntrySize = 46;
constexpr qsizetype LocalSize = 30;
// The comment's length is a 16-bit field, so the end record begins at most 22 + 65,535 bytes
// before the archive's end.
constexpr qsizetype MaxComment = 0xFFFF;
constexpr quint16 Zip64Extra = 0x0001;
constexpr qint64 MaxEntries = 100000;

// Little-endian fields of the archive, read only inside it.
class Fields {
public:
    explicit Fields(QByteArrayView bytes) : bytes_(bytes) {}
    // Compares size with what is left after at; the sum at + size could overflow, as zip64 values
    // reach 2^63 - 1.
    bool has(qint64 at, qint64 size) const {
        return at >= 0 && size >= 0 && at <= bytes_.size() && size <= bytes_.size() - at;
    }
    // Does no check of its own: the caller must know that sizeof(T) bytes lie at offset. The
    // offset need not be aligned.
    template <typename T>
    T at(qint64 offset) const {
        return qFromLittleEndian<T>(bytes_.data() + offset);
    }
    QByteArrayView view(qint64 offset, qint64 size) const {
        return bytes_.sliced(qsizetype(offset), qsizetype(size));
    }
    qint64 size() const { return bytes_.size(); }

private:
    QByteArrayView bytes_;
};

[[noreturn]] void throwNoDirectory() {
    throwDamaged(QStringLiteral("ZIP arşivinin içindekiler listesi okunamıyor"));
}

struct Directory {
    qint64 at = 0;
    qint64 size = 0;
    qint64 entries = 0;
};

// The end record is the last one with its signature whose comment reaches the archive's end.
qint64 findEnd(const Fields& f) {
    // Needs an archive of at least EndSize bytes, which findDirectory checks first.
    const qint64 first = std::max<qint64>(0, f.size() - EndSize - MaxComment);
    // A signature that merely occurs inside the comment is passed over unless its length fits too.
    // In an archive of 1000 bytes with a comment of 5, the record is at 973, as 973 + 22 + 5 =
    // 1000.
    for (qint64 at = f.size() - EndSize; at >= first; --at)
        if (f.at<quint32>(at) == EndSignature && at + EndSize + f.at<quint16>(at + 20) == f.size())
            return at;
    for (qint64 at = f.size() - EndSize; at >= first; --at) // a comment cut or padded
        if (f.at<quint32>(at) == EndSignature)
            return at;
    throwNoDirectory();
}

Directory findDirectory(const Fields& f) {
    if (f.size() < EndSize)
        throwNoDirectory();
    const qint64 end = findEnd(f);
    Directory d{f.at<quint32>(end + 16), f.at<quint32>(end + 12), f.at<quint16>(end + 10)};
    const qint64 locator = end - End64LocatorSize;
    if (locator >= 0 && f.at<quint32>(locator) == End64LocatorSignature) {
        // Clearing the top bit keeps the value from turning negative as a qint64; one that is too
        // large then fails the bounds check.
        const qint64 end64 = qint64(f.at<quint64>(locator + 8) & 0x7FFFFFFFFFFFFFFF);
        if (!f.has(end64, End64Size) || f.at<quint32>(end64) != End64Signature)
            throwNoDirectory();
        d = {qint64(f.at<quint64>(end64 + 48) & 0x7FFFFFFFFFFFFFFF),
             qint64(f.at<quint64>(end64 + 40) & 0x7FFFFFFFFFFFFFFF),
             qint64(f.at<quint64>(end64 + 32) & 0x7FFFFFFFFFFFFFFF)};
    }
    if (!f.has(d.at, d.size))
        throwNoDirectory();
    // Checked before readZipDirectory reserves memory for this many entries.
    if (d.entries > MaxEntries)
        throwDamaged(QStringLiteral("ZIP arşivinde %1'den fazla dosya var").arg(MaxEntries));
    return d;
}

// The sizes and offset of the zip64 extra field, for those of the entry saturated at 32 bits.
void readZip64(const Fields& f, qint64 extra, qint64 extraSize, ZipEntry& e, bool wideSize,
               bool wideCompressed, bool wideOffset) {
    for (qint64 at = extra; at + 4 <= extra + extraSize;) {
        const quint16 id = f.at<quint16>(at);
        const quint16 size = f.at<quint16>(at + 2);
        qint64 field = at + 4;
        // Cut to the extra area, yet at least 4 past `at`, so even a field of size 0 moves the
        // loop on.
        const qint64 fieldEnd = std::min(field + size, extra + extraSize);
        if (id == Zip64Extra) {
            // The field holds values only for what is saturated, in the order size, compressed
            // size, offset. So an absent value must not advance the position: where only the
            // offset is saturated, it is the first 8 bytes.
            const auto take = [&](bool wide, qint64& value) {
                if (wide && field + 8 <= fieldEnd) {
                    value = qint64(f.at<quint64>(field) & 0x7FFFFFFFFFFFFFFF);
                    field += 8;
                }
            };
            take(wideSize, e.size);
            take(wideCompressed, e.compressedSize);
            take(wideOffset, e.headerAt);
            return;
        }
        at = fieldEnd;
    }
}

// One central directory entry at `at`; its length goes to length.
ZipEntry readEntry(const Fields& f, qint64 at, qint64 end, qint64& length) {
    if (at + EntrySize > end || f.at<quint32>(at) != EntrySignature)
        throwNoDirectory();
    const quint16 nameSize = f.at<quint16>(at + 28);
    const quint16 extraSize = f.at<quint16>(at + 30);
    const quint16 commentSize = f.at<quint16>(at + 32);
    // At least 46, so the caller's loop advances with each entry. One for 'xl/workbook.xml'
    // without extra field or comment takes 46 + 15 = 61 bytes.
    length = EntrySize + nameSize + extraSize + commentSize;
    if (at + length > end)
        throwNoDirectory();
    ZipEntry e;
    e.flags = f.at<quint16>(at + 8);
    e.method = f.at<quint16>(at + 10);
    e.crc = f.at<quint32>(at + 16);
    e.compressedSize = f.at<quint32>(at + 20);
    e.size = f.at<quint32>(at + 24);
    e.headerAt = f.at<quint32>(at + 42);
    const QByteArrayView name = f.view(at + EntrySize, nameSize);
    // bit 11: UTF-8; older writers use the DOS code page, which for ASCII names is the same
    e.name = QString::fromUtf8(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
    readZip64(f, at + EntrySize + nameSize, extraSize, e, e.size == 0xFFFFFFFF,
              e.compressedSize == 0xFFFFFFFF, e.headerAt == 0xFFFFFFFF);
    return e;
}

// Where the entry's data begin, past its local header; -1 where no local header is there.
qint64 dataOf(const Fields& f, const ZipEntry& e) {
    if (!f.has(e.headerAt, LocalSize) || f.at<quint32>(e.headerAt) != LocalSignature)
        return -1;
    // Uses the lengths in the local header, since its extra field may differ in length from the
    // one in the directory.
    return e.headerAt + LocalSize + f.at<quint16>(e.headerAt + 26) + f.at<quint16>(e.headerAt + 28);
}

// Every entry's data inside the archive, and no two over each other.
void checkPlaces(const Fields& f, const std::vector<ZipEntry>& entries) {
    std::vector<std::pair<qint64, qint64>> spans; // [begin, end) of header and data
    spans.reserve(entries.size());
    for (const ZipEntry& e : entries) {
        if (e.dataAt < 0)
            continue; // refused when it is opened
        if (!f.has(e.dataAt, e.compressedSize))
            throwDamaged(QStringLiteral("içindeki '%1' arşivin dışını gösteriyor").arg(e.name));
        // The span starts at the header, so a header placed inside another entry's data counts as
        // an overlap too.
        spans.emplace_back(e.headerAt, e.dataAt + e.compressedSize);
    }
    // Once sorted by beginning, neighbours are enough to compare. [0, 100) and [90, 150) are
    // refused as 90 < 100, while [0, 100) and [100, 150) only touch and pass.
    std::sort(spans.begin(), spans.end());
    for (size_t i = 1; i < spans.size(); ++i)
        if (spans[i].first < spans[i - 1].second)
            throwDamaged(QStringLiteral("ZIP arşivinde iki dosyanın verisi üst üste biniyor"));
}

} // namespace

std::vector<ZipEntry> readZipDirectory(QByteArrayView archive) {
    const Fields f(archive);
    const Directory d = findDirectory(f);
    std::vector<ZipEntry> entries;
    entries.reserve(size_t(d.entries));
    const qint64 end = d.at + d.size;
    // The directory's size ends the loop, not the declared count, which only sizes the
    // reservation; hence the limit is tested again for the entries really found.
    for (qint64 at = d.at; at < end;) {
        if (qint64(entries.size()) >= MaxEntries)
            throwDamaged(QStringLiteral("ZIP arşivinde %1'den fazla dosya var").arg(MaxEntries));
        qint64 length = 0;
        entries.push_back(readEntry(f, at, end, length));
        // Must follow readEntry, since headerAt may have come from the zip64 field.
        entries.back().dataAt = dataOf(f, entries.back());
        at += length;
    }
    checkPlaces(f, entries);
    return entries;
}

} // namespace garvina::container
