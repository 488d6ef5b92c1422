/*
 * Gathers shared texts in the order they come, within two limits: one on the room reserved from a
 * declared count, one on the texts held.
 */
#include "SharedStringTable.h"

#include "CellSink.h"
#include "FileRefusal.h"

#include <algorithm>

namespace garvina::sheet {

namespace {
constexpr qint64 MaxReserved = 1 << 20;
constexpr qint64 MaxStrings = CellSink::MaxCells;
} // namespace

void SharedStringTable::expect(qint64 count) {
    // A count of -5 reserves nothing, one of 5,000,000 room for 1,048,576.
    texts_.reserve(size_t(std::clamp<qint64>(count, 0, MaxReserved)), 0);
}

void SharedStringTable::add(QStringView text) {
    // Checked before adding, so exactly MaxStrings texts fit.
    if (texts_.size() >= MaxStrings)
        throw FileRefusal{QStringLiteral("okunamadı: içindeki paylaşılan metin tablosu ('%1') %2 "
                                         "milyondan fazla metin tutuyor; bu kadarı belleğe "
                                         "sığmaz")
                              .arg(part_)
                              .arg(MaxStrings >> 20)};
    texts_.add(text);
}

} // namespace garvina::sheet
