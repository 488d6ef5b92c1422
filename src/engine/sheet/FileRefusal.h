#pragma once

#include <QString>

namespace garvina::sheet {

// A file refused before or while it is read because reading it would cost more than any
// workbook can (it is too large, or would inflate or fill memory without bound). Workbook
// turns it into a WorkbookError: "'FILE' " and the reason.
struct FileRefusal {
    QString reason;
};

// A size in bytes as the refusals give it, in Turkish: "205,3 kB", "3,2 GB".
QString sizeText(qint64 bytes);

} // namespace garvina::sheet
