/*
 * Formats byte counts for refusal messages, with one decimal and powers of 1000.
 */
#include "FileRefusal.h"

#include <QLocale>

namespace garvina::sheet {

QString sizeText(qint64 bytes) {
    return QLocale(QLocale::Turkish).formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

} // namespace garvina::sheet
