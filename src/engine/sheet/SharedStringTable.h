#pragma once

#include "TextPool.h"

#include <QString>
#include <QStringView>

namespace garvina::sheet {

// The shared-string table of a workbook of Office Open XML (.xlsx, .xlsb) as its reader gathers
// it, in order. Throws FileRefusal where the table holds more texts than the cells a sheet may
// have, which would cost memory for texts no run can use, or more text than a TextPool holds.
class SharedStringTable {
public:
    explicit SharedStringTable(QString part) : part_(std::move(part)) {}

    // The count the table declares: only a hint, never trusted beyond what a part could hold.
    void expect(qint64 count);
    // The next text, already cut to what a cell holds.
    void add(QStringView text);
    TextPool take() { return std::move(texts_); }

private:
    QString part_;
    TextPool texts_;
};

} // namespace garvina::sheet
