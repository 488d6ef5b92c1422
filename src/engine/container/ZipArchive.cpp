#include "ZipArchive.h"

#include "sheet/FileRefusal.h"
#include "sheet/ReadFailure.h"

#include <gsf/gsf-infile-zip.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace garvina::container {

using sheet::throwDamaged;

namespace {

constexpr qsizetype PieceSize = 1 << 20;
constexpr int PiecesAhead = 4;
constexpr int MaxEntries = 100000;
// A workbook part inflates to a few dozen times its compressed size; deflate can reach about a
// thousand. Far more than a workbook of the archive's size could hold is refused.
constexpr qint64 InflationSlack = qint64(64) << 20;
constexpr qint64 InflationFactor = 200;
constexpr qint64 MaxEntrySize = qint64(4) << 30;

using Opened = GsfContainer;

Opened openZip(QByteArrayView bytes) {
    Opened zip = openGsfContainer(bytes, gsf_infile_zip_new);
    if (!zip.root)
        throwDamaged(QStringLiteral("ZIP arşivinin içindekiler listesi okunamıyor"));
    return zip;
}

QString megabytes(qint64 bytes) { return QString::number((bytes + (1 << 20) - 1) >> 20); }

// An entry inflated on the caller's thread, piece by piece into libgsf's own buffer.
class EntrySource : public ByteSource {
public:
    EntrySource(Opened zip, GPtr<GsfInput> entry, QString path)
        : zip_(std::move(zip)), entry_(std::move(entry)), path_(std::move(path)),
          remaining_(gsf_input_size(entry_.get())) {}

    QByteArrayView next() override {
        const qint64 count = std::min<qint64>(PieceSize, remaining_);
        if (count <= 0)
            return {};
        const guint8* piece = gsf_input_read(entry_.get(), size_t(count), nullptr);
        check(piece);
        remaining_ -= count;
        return QByteArrayView(reinterpret_cast<const char*>(piece), qsizetype(count));
    }

    // Inflates the next piece into buffer (at least PieceSize bytes); 0 at the end.
    qsizetype readInto(char* buffer) {
        const qint64 count = std::min<qint64>(PieceSize, remaining_);
        if (count <= 0)
            return 0;
        check(gsf_input_read(entry_.get(), size_t(count), reinterpret_cast<guint8*>(buffer)));
        remaining_ -= count;
        return qsizetype(count);
    }

private:
    void check(const guint8* piece) const {
        if (!piece)
            throwDamaged(QStringLiteral("içindeki '%1' açılamıyor (sıkıştırılmış veri bozuk ya "
                                        "da eksik)")
                             .arg(path_));
    }

    Opened zip_;
    GPtr<GsfInput> entry_;
    QString path_;
    qint64 remaining_;
};

// An entry inflated on a thread of its own, a few pieces ahead of the reader.
class ThreadedSource : public ByteSource {
public:
    explicit ThreadedSource(std::unique_ptr<EntrySource> entry) : entry_(std::move(entry)) {
        for (auto& piece : pieces_)
            piece.resize(size_t(PieceSize));
        for (int i = 0; i < PiecesAhead; ++i)
            free_.push_back(i);
        worker_ = std::thread([this] { inflate(); });
    }

    ~ThreadedSource() override {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        worker_.join();
    }

    QByteArrayView next() override {
        std::unique_lock lock(mutex_);
        if (handedOut_ >= 0) {
            free_.push_back(handedOut_);
            handedOut_ = -1;
            changed_.notify_all();
        }
        changed_.wait(lock, [this] { return !filled_.empty() || finished_; });
        if (filled_.empty()) {
            if (failure_)
                std::rethrow_exception(std::exchange(failure_, nullptr));
            return {};
        }
        const auto [index, size] = filled_.front();
        filled_.pop_front();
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

ZipArchive::ZipArchive(QByteArrayView bytes) : bytes_(bytes) {
    const QuietGsf quiet;
    Opened zip = openZip(bytes);
    input_ = std::move(zip.input);
    root_ = std::move(zip.root);
    index(root_.get(), {}, {});
}

ZipArchive::~ZipArchive() = default;

void ZipArchive::index(GsfInfile* folder, const QString& prefix, const QStringList& names) {
    const int count = gsf_infile_num_children(folder);
    for (int i = 0; i < count; ++i) {
        if (stored_.size() > MaxEntries)
            throwDamaged(QStringLiteral("ZIP arşivinde %1'den fazla dosya var").arg(MaxEntries));
        const QString name = QString::fromUtf8(gsf_infile_name_by_index(folder, i));
        const QString path = prefix + QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
        const GPtr<GsfInput> child(gsf_infile_child_by_index(folder, i));
        if (child && GSF_IS_INFILE(child.get()) &&
            gsf_infile_num_children(GSF_INFILE(child.get())) >= 0)
            index(GSF_INFILE(child.get()), path + QLatin1Char('/'), names + QStringList{name});
        else
            stored_.insert(path.toLower(), names + QStringList{name});
    }
}

std::unique_ptr<ByteSource> ZipArchive::open(const QString& path, Inflate inflate) const {
    const QStringList stored = stored_.value(path.toLower());
    if (stored.isEmpty())
        throwDamaged(QStringLiteral("içinde '%1' yok").arg(path));
    const QuietGsf quiet;
    Opened zip = openZip(bytes_); // of its own, so that entries can be read on two threads
    std::vector<QByteArray> names;
    for (const QString& name : stored)
        names.push_back(name.toUtf8());
    std::vector<const char*> pointers;
    for (const QByteArray& name : names)
        pointers.push_back(name.constData());
    pointers.push_back(nullptr);
    GPtr<GsfInput> entry(gsf_infile_child_by_aname(zip.root.get(), pointers.data()));
    if (!entry)
        throwDamaged(QStringLiteral("içindeki '%1' açılamıyor").arg(path));
    const qint64 size = gsf_input_size(entry.get());
    if (size > MaxEntrySize || size > InflationSlack + InflationFactor * bytes_.size())
        throw sheet::FileRefusal{
            QStringLiteral("okunamadı: içindeki '%1' %2 MB'lık dosyadan %3 MB'a "
                           "açılıyor; bir ZIP bombası olabilir")
                .arg(path, megabytes(bytes_.size()), megabytes(size))};
    auto source = std::make_unique<EntrySource>(std::move(zip), std::move(entry), path);
    if (inflate == Inflate::AheadOnThread && size > PieceSize)
        return std::make_unique<ThreadedSource>(std::move(source));
    return source;
}

} // namespace garvina::container
