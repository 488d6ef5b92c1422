/*
 * Finds the workbook stream in a compound document and returns it as views into the file's own
 * bytes. workbookStream builds a Container, which loads the allocation table from the header and
 * then the directory by way of that table, so those steps cannot change places. It picks an entry
 * among the root's children, and streamOf follows that entry's chain through the main table or the
 * mini table. Links and sizes come from the file, so the loops over them are bounded by the table
 * or the file size. The file's bytes must outlive the returned stream.
 */
#include "CompoundFile.h"

#include "sheet/ReadFailure.h"

#include <QtEndian>

#include <algorithm>
#include <optional>
#include <vector>

namespace garvina::xls {

namespace {

const QByteArray Signature = QByteArray::fromHex("d0cf11e0a1b11ae1");

constexpr qsizetype HeaderSize = 512;
constexpr qsizetype EntrySize = 128;
constexpr qsizetype MiniSectorSize = 64;
constexpr quint64 MiniStreamCutoff = 4096; // smaller streams live in the mini stream
constexpr int HeaderTableEntries = 109;    // allocation-table sectors named in the header
// Numbers above this are markers, not sectors, and the loops over chains take them as the end.
constexpr quint32 LastRegularSector = 0xFFFFFFFA;
// Fails the range check in rootChildren, so a missing sibling needs no test of its own.
constexpr quint32 NoEntry = 0xFFFFFFFF;

enum class EntryType : quint8 { Stream = 2, Root = 5 };

struct Entry {
    QString name;
    quint8 type = 0;
    quint32 left = NoEntry;
    quint32 right = NoEntry;
    quint32 child = NoEntry;
    quint32 start = 0;
    quint64 size = 0;
};

quint32 u32At(QByteArrayView bytes, qsizetype offset) {
    return qFromLittleEndian<quint32>(bytes.data() + offset);
}

// Whether the sectors the header names (allocation table, directory) lie beyond the end of
// the file, though not so far that the header itself must be garbage.
bool looksTruncated(QByteArrayView file) {
    constexpr qint64 Plausible = 1 << 24; // sectors: 8 GB at 512 bytes each
    if (file.size() < HeaderSize)
        return true;
    const int shift = qFromLittleEndian<quint16>(file.data() + 0x1E);
    if (shift != 9 && shift != 12)
        return false;
    std::vector<quint32> sectors{u32At(file, 0x30)};
    const quint32 tableSectors = std::min<quint32>(u32At(file, 0x2C), HeaderTableEntries);
    for (quint32 i = 0; i < tableSectors; ++i)
        sectors.push_back(u32At(file, 0x4C + 4 * i));
    bool beyondEnd = false;
    for (const quint32 sector : sectors) {
        if (sector >= Plausible)
            return false;
        // Sector n ends at (n + 2) << shift, because the header takes the room of one sector
        // before sector 0: sector 9 of 512 bytes needs a file of at least 5632 bytes.
        beyondEnd = beyondEnd || ((qint64(sector) + 2) << shift) > file.size();
    }
    return beyondEnd;
}

// The test only chooses the message: a file that ends before the sectors its header names is
// reported as cut off, anything else as an unreadable structure.
[[noreturn]] void unreadable(QByteArrayView file) {
    if (looksTruncated(file))
        sheet::throwDamaged(QStringLiteral("dosya eksik, sonu kesilmiş görünüyor"));
    sheet::throwDamaged(QStringLiteral("dosyanın bileşik belge yapısı okunamıyor"));
}

// The container's allocation tables and directory, read from the file where it lies.
class Container {
public:
    explicit Container(QByteArrayView file);

    std::vector<Entry> rootChildren() const;
    StreamView streamOf(const Entry& entry) const;

private:
    std::optional<QByteArrayView> sector(quint32 number) const;
    // The sectors of a chain of the allocation table, at most limit of them.
    std::vector<quint32> chain(quint32 start, size_t limit) const;
    StreamView chainStream(quint32 start, qint64 size) const;
    void readTable();
    std::vector<quint32> miniTable() const;
    StreamView miniStream(const Entry& e) const;
    Entry entry(quint32 index) const;

    QByteArrayView file_;
    int shift_ = 9;
    qsizetype sectorSize_ = 512;
    bool wholeSizes_ = false; // only version 4 keeps the high half of stream sizes
    // Indexed by sector number; the value is the next sector of the same chain, or a marker that
    // ends it.
    std::vector<quint32> table_;
    StreamView directory_;
};

Container::Container(QByteArrayView file) : file_(file) {
    if (file.size() < HeaderSize)
        unreadable(file);
    shift_ = qFromLittleEndian<quint16>(file.data() + 0x1E);
    if (shift_ != 9 && shift_ != 12)
        unreadable(file);
    sectorSize_ = qsizetype(1) << shift_;
    wholeSizes_ = shift_ == 12;
    readTable();
    // Needs table_ to be complete. The limit lets a directory chain that runs in a circle end
    // after as many sectors as the table has entries.
    for (const quint32 s : chain(u32At(file, 0x30), table_.size())) {
        const std::optional<QByteArrayView> bytes = sector(s);
        if (!bytes)
            unreadable(file);
        directory_.append(*bytes);
    }
    // Entry 0 has to be the root, since rootChildren starts from its child and miniStream reads
    // the small streams out of its chain.
    if (directory_.size() < EntrySize || entry(0).type != quint8(EntryType::Root))
        unreadable(file);
}

// Empty for markers and for sectors that start at or past the end of the file. The last sector of
// a file may come back short, so a caller that needs a whole one must compare its size.
std::optional<QByteArrayView> Container::sector(quint32 number) const {
    const qint64 offset = (qint64(number) + 1) << shift_;
    if (number > LastRegularSector || offset >= file_.size())
        return std::nullopt;
    return file_.sliced(offset, std::min<qint64>(sectorSize_, file_.size() - offset));
}

// The allocation table: its sectors are named in the header, and then in a chain of sectors
// of their own, each ending with the number of the next.
void Container::readTable() {
    const qsizetype perSector = sectorSize_ / 4;
    std::vector<quint32> tableSectors;
    const quint32 count = u32At(file_, 0x2C);
    for (int i = 0; i < HeaderTableEntries && tableSectors.size() < count; ++i) {
        const quint32 s = u32At(file_, 0x4C + 4 * i);
        if (s > LastRegularSector)
            break;
        tableSectors.push_back(s);
    }
    quint32 next = u32At(file_, 0x44);
    const qint64 fileSectors = file_.size() >> shift_;
    // Each sector of this chain names up to perSector - 1 table sectors (127 at 512 bytes), and
    // its last number leads to the next. Counting hops stops a chain that runs in a circle before
    // count is reached.
    for (qint64 hops = 0; tableSectors.size() < count && next <= LastRegularSector; ++hops) {
        const std::optional<QByteArrayView> more = sector(next);
        if (!more || more->size() < sectorSize_ || hops > fileSectors)
            unreadable(file_);
        for (qsizetype i = 0; i + 1 < perSector && tableSectors.size() < count; ++i)
            tableSectors.push_back(u32At(*more, 4 * i));
        next = u32At(*more, 4 * (perSector - 1));
    }
    // A file cannot hold more table sectors than it has sectors, so this check also bounds the
    // memory reserved below when the header's count is wrong.
    if (tableSectors.empty() || qint64(tableSectors.size()) > fileSectors)
        unreadable(file_);
    table_.reserve(tableSectors.size() * size_t(perSector));
    // The order must be kept, as an entry's place in table_ is the sector number it speaks for:
    // with 512-byte sectors the second table sector covers sectors 128 to 255. A short sector
    // would shift all entries after it and is refused.
    for (const quint32 s : tableSectors) {
        const std::optional<QByteArrayView> bytes = sector(s);
        if (!bytes || bytes->size() < sectorSize_)
            unreadable(file_);
        for (qsizetype i = 0; i < perSector; ++i)
            table_.push_back(u32At(*bytes, 4 * i));
    }
}

// The allocation table of the streams below the cut-off size, which live in 64-byte pieces of
// the root entry's stream.
std::vector<quint32> Container::miniTable() const {
    // Capping the header's count at the sectors in the file keeps a false count from asking for an
    // enormous chain.
    const qint64 sectors = std::min<qint64>(u32At(file_, 0x40), file_.size() >> shift_);
    const StreamView bytes = chainStream(u32At(file_, 0x3C), sectors << shift_);
    std::vector<quint32> table(size_t(bytes.size() / 4));
    for (size_t i = 0; i < table.size(); ++i) {
        char entry[4];
        bytes.copy(qint64(i) * 4, entry, 4);
        table[i] = qFromLittleEndian<quint32>(entry);
    }
    return table;
}

StreamView Container::miniStream(const Entry& e) const {
    const std::vector<quint32> table = miniTable();
    const Entry root = entry(0);
    const StreamView whole =
        chainStream(root.start, qint64(std::min<quint64>(root.size, quint64(file_.size()))));
    StreamView stream;
    quint32 s = e.start;
    // The last piece is cut to what is left: 150 bytes come as 64, 64 and 22. The loop ends on
    // size, so the marker after the last piece is never used as an index. The range test on s must
    // stay ahead of table[s], and running out of hops means the chain is circular.
    for (size_t hops = 0; stream.size() < qint64(e.size); ++hops) {
        const qint64 n = std::min<qint64>(MiniSectorSize, qint64(e.size) - stream.size());
        if (s >= table.size() || hops >= table.size() ||
            !stream.appendPart(whole, qint64(s) * MiniSectorSize, n))
            sheet::throwDamaged(
                QStringLiteral("çalışma kitabı akışı okunamıyor; dosya eksik ya da bozuk"));
        s = table[s];
    }
    return stream;
}

std::vector<quint32> Container::chain(quint32 start, size_t limit) const {
    std::vector<quint32> sectors;
    // A marker or a number past the table ends the chain without an error, so the result may hold
    // fewer sectors than limit.
    for (quint32 s = start; s <= LastRegularSector && s < table_.size(); s = table_[s]) {
        if (sectors.size() >= limit) // longer than the table: it runs in a circle
            break;
        sectors.push_back(s);
    }
    return sectors;
}

// The first size bytes of a chain; throws where the file ends before them.
StreamView Container::chainStream(quint32 start, qint64 size) const {
    StreamView stream;
    // Rounds up to whole sectors: 1000 bytes at 512 each need 2, and the second gives only 488. A
    // chain that ends early yields a shorter stream rather than an exception, which the caller has
    // to notice from its size.
    const size_t needed = size_t((size + sectorSize_ - 1) >> shift_);
    for (const quint32 s : chain(start, needed)) {
        const std::optional<QByteArrayView> bytes = sector(s);
        if (!bytes)
            sheet::throwDamaged(QStringLiteral("dosya eksik, sonu kesilmiş"));
        stream.append(bytes->first(std::min<qint64>(bytes->size(), size - stream.size())));
    }
    return stream;
}

Entry Container::entry(quint32 index) const {
    char raw[EntrySize];
    Entry e;
    // An index past the directory gives a default entry, whose type 0 is neither stream nor root.
    if (!directory_.copy(qint64(index) * EntrySize, raw, EntrySize))
        return e;
    const QByteArrayView bytes(raw, EntrySize);
    // The stored length is in bytes and counts the closing zero, so 18 bytes give the 8 characters
    // of Workbook. The clamp keeps the result between 0 and 31 characters, inside the name field.
    const int nameBytes = std::clamp<int>(qFromLittleEndian<quint16>(raw + 0x40), 2, 64);
    e.name = QString::fromUtf16(reinterpret_cast<const char16_t*>(raw), nameBytes / 2 - 1);
    e.type = quint8(raw[0x42]);
    e.left = u32At(bytes, 0x44);
    e.right = u32At(bytes, 0x48);
    e.child = u32At(bytes, 0x4C);
    e.start = u32At(bytes, 0x74);
    e.size = wholeSizes_ ? qFromLittleEndian<quint64>(raw + 0x78) : u32At(bytes, 0x78);
    return e;
}

// The entries of the root storage: a tree through the left and right siblings of its child.
std::vector<Entry> Container::rootChildren() const {
    const quint32 entries = quint32(directory_.size() / EntrySize);
    std::vector<bool> seen(entries, false);
    std::vector<quint32> todo{entry(0).child};
    std::vector<Entry> children;
    while (!todo.empty()) {
        const quint32 i = todo.back();
        todo.pop_back();
        if (i >= entries || seen[i])
            continue;
        seen[i] = true;
        Entry e = entry(i);
        todo.push_back(e.left);
        todo.push_back(e.right);
        children.push_back(std::move(e));
    }
    return children;
}

StreamView Container::streamOf(const Entry& e) const {
    // The size decides which table e.start refers to: 4095 bytes are looked up in the mini table,
    // 4096 in the main one.
    if (e.size < MiniStreamCutoff)
        return miniStream(e);
    return chainStream(e.start, qint64(std::min<quint64>(e.size, quint64(file_.size()))));
}

// A stream name's rank: Workbook (BIFF8) before Book (BIFF5), when a file holds both.
std::optional<int> workbookRank(const QString& name) {
    if (name.compare(QLatin1String("Workbook"), Qt::CaseInsensitive) == 0)
        return 0;
    if (name.compare(QLatin1String("Book"), Qt::CaseInsensitive) == 0)
        return 1;
    return std::nullopt;
}

bool isEncryptedPackage(const std::vector<Entry>& entries) {
    return std::any_of(entries.begin(), entries.end(), [](const Entry& e) {
        return e.name == QLatin1String("EncryptionInfo") ||
               e.name == QLatin1String("EncryptedPackage");
    });
}

} // namespace

// Compares the leading bytes only; workbookStream does not repeat this test.
bool isCompoundFile(QByteArrayView file) { return file.startsWith(Signature); }

StreamView workbookStream(QByteArrayView file) {
    const Container container(file);
    const std::vector<Entry> entries = container.rootChildren();
    const Entry* best = nullptr;
    // One worse than either rank, so the first match wins; after that only a strictly better name
    // replaces it, as when Workbook follows Book.
    int bestRank = 2;
    for (const Entry& e : entries) {
        const std::optional<int> rank = workbookRank(e.name);
        if (rank && *rank < bestRank && e.type == quint8(EntryType::Stream)) {
            best = &e;
            bestRank = *rank;
        }
    }
    // Encryption is looked for only once no workbook stream has turned up, to give a more precise
    // reason than a missing workbook.
    if (!best) {
        if (isEncryptedPackage(entries))
            sheet::throwFailure(sheet::ReadFailure::Reason::Encrypted);
        sheet::throwFailure(sheet::ReadFailure::Reason::NotWorkbook,
                            QStringLiteral("içinde çalışma kitabı akışı yok"));
    }
    if (best->size == 0)
        sheet::throwDamaged(QStringLiteral("çalışma kitabı akışı boş"));
    // Compared before streamOf, which caps the size at the file's length, so that this case gets
    // the message about a cut-off file.
    if (best->size > quint64(file.size()))
        sheet::throwDamaged(QStringLiteral("dosya eksik, sonu kesilmiş"));
    StreamView stream = container.streamOf(*best);
    // Catches a chain that ended early, which chainStream hands back as a shorter stream.
    if (stream.size() < qint64(best->size))
        sheet::throwDamaged(
            QStringLiteral("çalışma kitabı akışı okunamıyor; dosya eksik ya da bozuk"));
    return stream;
}

} // namespace garvina::xls
