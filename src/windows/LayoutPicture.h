#pragma once

#include <QFont>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

namespace garvina {

struct ImportKind;

// One column of a layout picture.
struct SheetColumn {
    QString letter; // with a star after it for a mandatory column
    QString header;
    QStringList examples; // rows 2 and 3
    bool numeric = false; // examples aligned right, as the spreadsheet shows numbers and dates
    int left = 0;
    int width = 0;
};

// Where everything of a layout picture lies: the bar of column letters, the row numbers 1 to 3,
// and, for the price picture, a sheet-tab strip of its own below row 3.
struct SheetLayout {
    QSize size;
    int hiddenLeft = 0; // pixels the scroll box hides at the left edge
    int rowHeaderWidth = 0;
    int barHeight = 0;
    std::vector<int> rowHeights; // rows 1 to 3
    QFont font;                  // of the cells; headers in its bold
    std::vector<SheetColumn> columns;
    bool tabStrip = false;
};

inline constexpr int cellPadding = 3;

// The picture of a kind's declared columns at exactly `size`: the columns' widths add up to it,
// at the largest font at which every header, letter and example fits its column.
SheetLayout sheetLayout(const ImportKind& kind, QSize size, int hiddenLeft, bool tabStrip);
QPixmap drawSheet(const SheetLayout& layout);

// The sheet-tab strip shown under a layout: four navigation arrows, the tabs "Sayfa1"
// (selected), "Sayfa2" and "Sayfa3", and the legend "*: Zorunlu Alanlar".
QPixmap drawSheetTabs(QSize size);

} // namespace garvina
