#pragma once

#include <QByteArrayView>
#include <QStringView>

#include <variant>

namespace garvina::csv {

struct SeparatorFound {
    char16_t separator;  // NoSeparator where no line holds one: a single column
    qsizetype textStart; // past a "sep=;" line, which names the separator itself
};

// No separator splits the first lines alike, and one of them splits some: the first line whose
// number of fields differs from the first line's, by the separator that splits the first line
// into the most.
struct NoConsistentSeparator {
    qint64 line;
    qsizetype fields;      // on that line
    qsizetype firstFields; // on the first line
};

// The one of ';', tab and ',' that splits the first records, outside quotes, into the same
// number of fields, two or more; where more than one does, the one that gives the most
// fields, then the first of them in that order. Where none is in any of them, a single
// column. Blank lines are passed over.
std::variant<SeparatorFound, NoConsistentSeparator> findSeparator(QByteArrayView text);
std::variant<SeparatorFound, NoConsistentSeparator> findSeparator(QStringView text);

} // namespace garvina::csv
