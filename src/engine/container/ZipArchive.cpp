/*
 * Opens entries of a zip archive as streams of pieces of at most 1 MiB, found by a normalised
 * path. Opening settles what the directory alone can tell (encryption, method, declared sizes),
 * then builds an EntrySource, which inflates and checks the bytes as they are pulled. On request a
 * larger entry is wrapped in a ThreadedSource, whose worker fills a few buffers ahead of the
 * reader. A wrong CRC or length surfaces only at the end of the data, after earlier pieces were
 * handed out, so a reader must not treat what it has as final until the stream ends.
 */
#include "ZipArchive.h"

#include "sheet/FileRefusal.h"
#include "sheet/ReadFailure.h"
#include "sheet/ReadStop.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace garvina::container {

using sheet::checkReadStop;
using sheet::FileRefusal;
using sheet::throwDamaged;

namespace {

// Also the size of each buffer that readInto fills. An entry no larger than this is a single
// piece, so open gives it no thread.
constexpr qsizetype PieceSize = 1 << 20;
constexpr int PiecesAhead = 4;
// A workbook part inflates to a few dozen times its compressed size; deflate can reach about a
// thousand. Far more than a workbook of the archive's size could hold is refused.
constexpr qint64 InflationSlack = qint64(64) << 20;
// The limit is the slack plus this many times the archive's size: a 1 MiB archive may hold an
// entry of 64 + 200 = 264 MiB. From about 20 MiB of archive on, MaxEntrySize is the lower limit.
constexpr qint64 InflationFactor = 200;
constexpr qint64 MaxEntrySize = qint64(4) << 30;
constexpr quint16 Stored = 0;
constexpr quint16 Deflated = 8;
constexpr uInt MaxInput = 1u << 30; // zlib counts its input in 32 bits

// An entry inflated on the caller's thread, piece by piece, its CRC and size checked as it
// goes: a part whose bytes are not the ones written is refused, never read with wrong values.
class EntrySource : public ByteSource {
public:
    EntrySource(QByteArrayView data, const ZipEntry& entry)
        : data_(data), path_(entry.name), expectedCrc_(entry.crc), remaining_(entry.size),
          stored_(entry.method == Stored) {
        // Negative window bits make zlib expect raw deflate data, as zip stores it, without zlib's
        // own header and checksum.
        if (!stored_ && inflateInit2(&z_, -MAX_WBITS) != Z_OK)
            throw std::bad_alloc();
    }
    ~EntrySource() override {
        if (!stored_)
            inflateEnd(&z_);
    }
    // zlib's state is tied to this z_stream and released once, by the destructor, so a source
    // cannot be copied.
    EntrySource(const EntrySource&) = delete;
    EntrySource& operator=(const EntrySource&) = delete;

    // An empty view marks the end. A stored piece points straight into the archive; an inflated
    // one lies in buffer_ and is overwritten by the next call.
    QByteArrayView next() override {
        checkReadStop();
        if (stored_) {
            // open has made sure that a stored entry's size is its compressed size, which is the
            // length of data_, so the slice stays inside it.
            const qsizetype count = qsizetype(std::min<qint64>(PieceSize, remaining_));
            const QByteArrayView piece = data_.sliced(used_, count);
            used_ += count;
            account(piece);
            return piece;
        }
        // Allocated only when a piece is inflated through next(); a worker that calls readInto
        // brings its own buffers.
        if (buffer_.empty())
            buffer_.resize(size_t(PieceSize));
        return QByteArrayView(buffer_.data(), readInto(buffer_.data()));
    }

    // Inflates the next piece into buffer (at least PieceSize bytes); 0 at the end.
    qsizetype readInto(char* buffer) {
        if (stored_) {
            const QByteArrayView piece = next();
            std::copy(piece.begin(), piece.end(), buffer);
            return piece.size();
        }
        // Output is bounded by the declared size: an entry of 2.5 MiB comes as 1, 1 and 0.5 MiB,
        // then 0.
        const qsizetype wanted = qsizetype(std::min<qint64>(PieceSize, remaining_));
        // An entry declared empty reaches this without any piece accounted for, so its end and CRC
        // are checked here. After a last piece, checked_ has account return early.
        if (wanted == 0) {
            account({});
            return 0;
        }
        z_.next_out = reinterpret_cast<Bytef*>(buffer);
        z_.avail_out = uInt(wanted);
        while (z_.avail_out > 0 && !ended_)
            inflateSome();
        // The loop stops only on a full buffer or the end of the stream, so a piece not filled
        // means that the stream ended early.
        const qsizetype produced = wanted - qsizetype(z_.avail_out);
        if (produced < wanted)
            throwDamaged(QStringLiteral("içindeki '%1' bildirilen boyutundan kısa").arg(path_));
        account(QByteArrayView(buffer, produced));
        return produced;
    }

private:
    // One call of inflate into the output space the caller has set. It makes progress, sets ended_
    // or throws, which is what lets the loops around it end.
    void inflateSome() {
        // zlib reads directly from the archive's memory. used_ counts the bytes given to it, not
        // those it has consumed.
        if (z_.avail_in == 0 && used_ < data_.size()) {
            const qsizetype count = std::min<qsizetype>(MaxInput, data_.size() - used_);
            z_.next_in = reinterpret_cast<const Bytef*>(data_.data() + used_);
            z_.avail_in = uInt(count);
            used_ += count;
        }
        // Z_BUF_ERROR alone is not fatal; a call that neither takes input nor gives output shows
        // that the input has run out. Without this comparison a truncated stream would loop for
        // ever.
        const uInt inputBefore = z_.avail_in;
        const uInt outputBefore = z_.avail_out;
        const int status = inflate(&z_, Z_NO_FLUSH);
        if (status == Z_STREAM_END)
            ended_ = true;
        else if (status == Z_MEM_ERROR)
            throw std::bad_alloc();
        else if (status != Z_OK && status != Z_BUF_ERROR)
            throwDamaged(
                QStringLiteral("içindeki '%1' açılamıyor (sıkıştırılmış veri bozuk)").arg(path_));
        else if (z_.avail_in == inputBefore && z_.avail_out == outputBefore)
            throwDamaged(
                QStringLiteral("içindeki '%1' açılamıyor (sıkıştırılmış veri eksik)").arg(path_));
    }

    // The bytes of the piece go into the CRC; after the last, the entry must end there and its
    // CRC be the one stored.
    void account(QByteArrayView piece) {
        crc_ = crc32_z(crc_, reinterpret_cast<const Bytef*>(piece.data()), size_t(piece.size()));
        remaining_ -= piece.size();
        if (remaining_ > 0 || checked_)
            return;
        checked_ = true;
        // The declared size can be reached before zlib has seen the end of the stream, so it gets
        // room for one more byte. With 10 bytes declared and 11 in the stream, the piece takes 10
        // and the 11th lands in extra, which proves the entry too long.
        if (!stored_ && !ended_) {
            char extra = 0;
            z_.next_out = reinterpret_cast<Bytef*>(&extra);
            z_.avail_out = 1;
            while (z_.avail_out > 0 && !ended_)
                inflateSome();
            if (z_.avail_out == 0)
                throwDamaged(QStringLiteral("içindeki '%1' bildirilen boyutundan uzun").arg(path_));
        }
        if (crc_ != expectedCrc_)
            throwDamaged(
                QStringLiteral("içindeki '%1' bozulmuş (CRC-32 denetimi tutmuyor)").arg(path_));
    }

    QByteArrayView data_;
    QString path_;
    quint32 expectedCrc_;
    qint64 remaining_;
    bool stored_;
    qsizetype used_ = 0; // of data_
    z_stream z_{};
    bool ended_ = false;
    bool checked_ = false; // the end and the CRC
    uLong crc_ = crc32_z(0, nullptr, 0);
    std::vector<char> buffer_;
};

// An entry inflated on a thread of its own, a few pieces ahead of the reader.
class ThreadedSource : public ByteSource {
public:
    explicit ThreadedSource(std::unique_ptr<EntrySource> entry) : entry_(std::move(entry)) {
        for (auto& piece : pieces_)
            piece.resize(size_t(PieceSize));
        for (int i = 0; i < PiecesAhead; ++i)
            free_.push_back(i);
        // Started last, since the worker uses the buffers and the free list at once.
        try {
            worker_ = std::thread([this] { inflate(); });
        } catch (const std::system_error&) {
            // no thread to be had (no memory for its stack): the reader inflates
        }
    }

    // The reader may leave before the end. stopping_ wakes a worker waiting for a free buffer; one
    // busy inflating finishes its piece first. The join keeps the members alive until the worker
    // is done with them.
    ~ThreadedSource() override {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        if (worker_.joinable())
            worker_.join();
    }

    QByteArrayView next() override {
        checkReadStop();
        if (!worker_.joinable())
            return entry_->next();
        std::unique_lock lock(mutex_);
        // The buffer of the previous call goes back only now, as the reader could use its view
        // until this call.
        if (handedOut_ >= 0) {
            free_.push_back(handedOut_);
            handedOut_ = -1;
            changed_.notify_all();
        }
        changed_.wait(lock, [this] { return !filled_.empty() || finished_; });
        // Filled pieces are delivered before a failure is looked at, so that the worker's
        // exception reaches the reader at its place in the stream.
        if (filled_.empty()) {
            if (failure_)
                std::rethrow_exception(std::exchange(failure_, nullptr));
            return {};
        }
        const auto [index, size] = filled_.front();
        filled_.pop_front();
        // While the reader holds this buffer its index is in neither queue, so the worker cannot
        // write to it.
        handedOut_ = index;
        return QByteArrayView(pieces_[size_t(index)].data(), size);
    }

private:
    void inflate() {
        try {
            for (;;) {
                int index;
                {
                    std::unique_lock lock(mutex_);
                    changed_.wait(lock, [this] { return !free_.empty() || stopping_; });
                    if (stopping_)
                        break;
                    index = free_.front();
                    free_.pop_front();
                }
                // Done without the lock, so the reader can take filled pieces meanwhile. The index
                // is in neither queue, and entry_ is used by the worker alone while there is one.
                const qsizetype size = entry_->readInto(pieces_[size_t(index)].data());
                const std::lock_guard lock(mutex_);
                if (size == 0)
                    break;
                filled_.emplace_back(index, size);
                changed_.notify_all();
            }
        } catch (...) {
            const std::lock_guard lock(mutex_);
            failure_ = std::current_exception();
        }
        // The locks taken above have left their scope on each way here, so locking again does not
        // deadlock. finished_ comes after failure_, so a reader woken by the one finds the other.
        const std::lock_guard lock(mutex_);
        finished_ = true;
        changed_.notify_all();
    }

    std::unique_ptr<EntrySource> entry_;
    std::vector<char> pieces_[PiecesAhead];
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<int> free_;
    std::deque<std::pair<int, qsizetype>> filled_;
    int handedOut_ = -1;
    bool stopping_ = false;
    bool finished_ = false;
    std::exception_ptr failure_;
    std::thread worker_;
};

} // namespace

ZipArchive::ZipArchive(QByteArrayView bytes, qint64 fileSize)
    : bytes_(bytes), fileSize_(fileSize < 0 ? bytes.size() : fileSize),
      entries_(readZipDirectory(bytes)) {
    byPath_.reserve(qsizetype(entries_.size()));
    // insert replaces an existing value, hence the walk from last to first: with 'a.xml' at 0 and
    // 'A.XML' at 5, index 0 goes in last and stays.
    for (qsizetype i = qsizetype(entries_.size()) - 1; i >= 0; --i)
        byPath_.insert(key(entries_[size_t(i)].name), i); // the first of a name counts
}

ZipArchive::~ZipArchive() = default;

// Both the index and the lookups go through here, so they must fold paths alike:
// '\XL\Workbook.xml' and 'xl/workbook.xml' give the same key.
QString ZipArchive::key(const QString& path) {
    QString lower = path.toLower();
    lower.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return lower.startsWith(QLatin1Char('/')) ? lower.mid(1) : lower;
}

std::unique_ptr<ByteSource> ZipArchive::open(const QString& path, Inflate inflate) const {
    const auto found = byPath_.constFind(key(path));
    if (found == byPath_.cend())
        throwDamaged(QStringLiteral("içinde '%1' yok").arg(path));
    const ZipEntry& entry = entries_[size_t(*found)];
    if (entry.encrypted())
        sheet::throwFailure(
            sheet::ReadFailure::Reason::Encrypted,
            QStringLiteral("içindeki '%1' ZIP parolasıyla şifrelenmiş; bu şifreleme "
                           "açılamıyor")
                .arg(path));
    if (entry.dataAt < 0)
        throwDamaged(QStringLiteral("içindeki '%1' açılamıyor (yerel başlığı yok)").arg(path));
    if (entry.method != Stored && entry.method != Deflated)
        throwDamaged(QStringLiteral("içindeki '%1' okunamayan bir yöntemle sıkıştırılmış (%2)")
                         .arg(path)
                         .arg(entry.method));
    if (entry.method == Stored && entry.size != entry.compressedSize)
        throwDamaged(QStringLiteral("içindeki '%1' bildirilen boyutunda değil").arg(path));
    // The declared size is enough to judge by, since EntrySource gives out no more than that. The
    // limit follows the archive's size; fileSize_ goes only into the message.
    if (entry.size > MaxEntrySize || entry.size > InflationSlack + InflationFactor * bytes_.size())
        throw FileRefusal{QStringLiteral("okunamadı: içindeki '%1' %2'lık dosyadan %3'a "
                                         "açılıyor; bir ZIP bombası olabilir")
                              .arg(path, sheet::sizeText(fileSize_), sheet::sizeText(entry.size))};
    // readZipDirectory has checked that this span lies inside the archive, as sliced requires.
    auto source = std::make_unique<EntrySource>(
        bytes_.sliced(qsizetype(entry.dataAt), qsizetype(entry.compressedSize)), entry);
    if (inflate == Inflate::AheadOnThread && entry.size > PieceSize)
        return std::make_unique<ThreadedSource>(std::move(source));
    return source;
}

} // namespace garvina::container
