#include "CompoundFile.h"

#include "ReadFailure.h"

#include <QList>
#include <QtEndian>

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-utils.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>

namespace garvina::xls {

namespace {

const QByteArray Signature = QByteArray::fromHex("d0cf11e0a1b11ae1");

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GPtr = std::unique_ptr<T, GObjectUnref>;

void initialiseGsf() {
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

void ignoreMessage(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

// libgsf warns on stderr of every oddity it meets in a damaged file, in its own log domains
// and in the default one; while it reads, the error we raise says what matters.
class QuietGsf {
public:
    QuietGsf() {
        for (const char* domain : Domains)
            handlers_.append(g_log_set_handler(domain, Levels, ignoreMessage, nullptr));
    }
    ~QuietGsf() {
        for (qsizetype i = 0; i < handlers_.size(); ++i)
            g_log_remove_handler(Domains[i], handlers_[i]);
    }
    QuietGsf(const QuietGsf&) = delete;
    QuietGsf& operator=(const QuietGsf&) = delete;

private:
    static constexpr const char* Domains[] = {"libgsf", "libgsf:msole", nullptr};
    static constexpr auto Levels =
        GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE |
                       G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG);
    QList<guint> handlers_;
};

// A stream name's rank: Workbook (BIFF8) before Book (BIFF5), when a file holds both.
std::optional<int> workbookRank(const char* name) {
    const QString n = QString::fromUtf8(name);
    if (n.compare(QLatin1String("Workbook"), Qt::CaseInsensitive) == 0)
        return 0;
    if (n.compare(QLatin1String("Book"), Qt::CaseInsensitive) == 0)
        return 1;
    return std::nullopt;
}

bool isEncryptedPackage(GsfInfile* root) {
    const GPtr<GsfInput> info(gsf_infile_child_by_name(root, "EncryptionInfo"));
    const GPtr<GsfInput> package(gsf_infile_child_by_name(root, "EncryptedPackage"));
    return info || package;
}

// Whether the sectors the header names (allocation table, directory) lie beyond the end of
// the file, though not so far that the header itself must be garbage.
bool looksTruncated(QByteArrayView file) {
    constexpr qsizetype HeaderSize = 512;
    constexpr qint64 Plausible = 1 << 24; // sectors: 8 GB at 512 bytes each
    if (file.size() < HeaderSize)
        return true;
    const int shift = qFromLittleEndian<quint16>(file.data() + 0x1E);
    if (shift != 9 && shift != 12)
        return false;
    QList<quint32> sectors{qFromLittleEndian<quint32>(file.data() + 0x30)};
    const quint32 tableSectors = std::min(qFromLittleEndian<quint32>(file.data() + 0x2C), 109u);
    for (quint32 i = 0; i < tableSectors; ++i)
        sectors.append(qFromLittleEndian<quint32>(file.data() + 0x4C + 4 * i));
    bool beyondEnd = false;
    for (const quint32 sector : sectors) {
        if (sector >= Plausible)
            return false;
        beyondEnd = beyondEnd || ((qint64(sector) + 2) << shift) > file.size();
    }
    return beyondEnd;
}

GPtr<GsfInfile> openContainer(QByteArrayView file) {
    initialiseGsf();
    GPtr<GsfInput> input(
        gsf_input_memory_new(reinterpret_cast<const guint8*>(file.data()), file.size(), FALSE));
    GError* error = nullptr;
    GPtr<GsfInfile> root(gsf_infile_msole_new(input.get(), &error));
    g_clear_error(&error);
    if (!root) {
        if (looksTruncated(file))
            throwDamaged(QStringLiteral("dosya eksik, sonu kesilmiş görünüyor"));
        throwDamaged(QStringLiteral("dosyanın bileşik belge yapısı okunamıyor"));
    }
    return root;
}

QByteArray readStream(GsfInput* stream, QByteArrayView file) {
    const gsf_off_t size = gsf_input_size(stream);
    if (size <= 0)
        throwDamaged(QStringLiteral("çalışma kitabı akışı boş"));
    if (size > file.size())
        throwDamaged(QStringLiteral("dosya eksik, sonu kesilmiş"));
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    if (!gsf_input_read(stream, size_t(size), reinterpret_cast<guint8*>(bytes.data())))
        throwDamaged(QStringLiteral("çalışma kitabı akışı okunamıyor; dosya eksik ya da bozuk"));
    return bytes;
}

} // namespace

bool isCompoundFile(QByteArrayView file) { return file.startsWith(Signature); }

QByteArray workbookStream(QByteArrayView file) {
    const QuietGsf quiet;
    const GPtr<GsfInfile> root = openContainer(file);
    int best = -1;
    int bestRank = 2;
    for (int i = 0; i < gsf_infile_num_children(root.get()); ++i) {
        const std::optional<int> rank = workbookRank(gsf_infile_name_by_index(root.get(), i));
        if (rank && *rank < bestRank) {
            best = i;
            bestRank = *rank;
        }
    }
    if (best < 0) {
        if (isEncryptedPackage(root.get()))
            throwFailure(ReadFailure::Reason::Encrypted);
        throwFailure(ReadFailure::Reason::NotWorkbook,
                     QStringLiteral("içinde çalışma kitabı akışı yok"));
    }
    const GPtr<GsfInput> stream(gsf_infile_child_by_index(root.get(), best));
    if (!stream)
        throwDamaged(QStringLiteral("çalışma kitabı akışı açılamıyor"));
    return readStream(stream.get(), file);
}

} // namespace garvina::xls
