/*
 * Measures and paints a small spreadsheet picture from a kind's declared columns. sheetLayout()
 * does the arithmetic: it turns the declarations into columns, picks one font size for all of
 * them, then hands out the widths. drawSheet() paints what the layout holds from the top down:
 * letter bar, three rows, then the tab strip if there is one. Measuring and painting must agree on
 * fonts and padding, or texts would no longer fit their cells.
 */
#include "LayoutPicture.h"

#include "SheetTabs.h"
#include "run/ImportKind.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <numeric>

namespace garvina {

namespace {

constexpr int barHeight = 17;
constexpr int stripHeight = 17;
// The width left for the row numbers beside the hidden part; sheetLayout() adds hiddenLeft to it.
constexpr int visibleRowHeader = 25;
constexpr int largestPixels = 12;
constexpr int smallestPixels = 8;
const QColor headerBlue(0xbd, 0xd7, 0xee);
const QColor gridGrey(0xc0, 0xc0, 0xc0);

QFont cellFont(int pixels) {
    QFont font(QStringList{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(pixels);
    return font;
}

QFont boldOf(QFont font) {
    font.setBold(true);
    return font;
}

bool isNumeric(Conversion conversion) {
    return conversion == Conversion::Float || conversion == Conversion::Int16 ||
           conversion == Conversion::Date;
}

std::vector<SheetColumn> columnsOf(const ImportKind& kind) {
    std::vector<SheetColumn> columns;
    for (const Column& column : kind.columns) {
        const QString star =
            column.presence == Presence::Mandatory ? QStringLiteral("*") : QString();
        columns.push_back(SheetColumn{QString(column.letter()) + star, column.header,
                                      column.examples, isNumeric(column.conversion)});
    }
    return columns;
}

// The width a column needs for all of its texts to show.
int neededWidth(const SheetColumn& column, const QFont& font) {
    const QFontMetrics plain(font);
    // The header is measured in bold and the other texts in the plain font, as they are drawn.
    int width = std::max(QFontMetrics(boldOf(font)).horizontalAdvance(column.header),
                         plain.horizontalAdvance(column.letter));
    for (const QString& example : column.examples)
        width = std::max(width, plain.horizontalAdvance(example));
    // Padding on both sides and one pixel for the grid line at the right: 3 + 3 + 1 = 7, so a text
    // 40 wide needs 47. drawCellText() takes the same 7 off again.
    return width + 2 * cellPadding + 1;
}

int totalNeeded(const std::vector<SheetColumn>& columns, const QFont& font) {
    return std::accumulate(columns.begin(), columns.end(), 0, [&](int sum, const SheetColumn& c) {
        return sum + neededWidth(c, font);
    });
}

// Shares out what the columns do not need, so that their widths add up to `available`.
void placeColumns(std::vector<SheetColumn>& columns, const QFont& font, int left, int available) {
    const int count = int(columns.size());
    const int spare = available - totalNeeded(columns, font);
    int x = left;
    for (int index = 0; index < count; ++index) {
        SheetColumn& column = columns[std::size_t(index)];
        // The first columns take the remainder, one pixel each: 11 spare pixels over 4 columns
        // give 3, 3, 3 and 2. A kind without columns skips the loop, so count is not zero here.
        const int share = spare / count + (index < spare % count ? 1 : 0);
        column.left = x;
        column.width = neededWidth(column, font) + share;
        x += column.width;
    }
}

// The first row takes what the division by three leaves over, so the three add up to the body: 62
// gives 22, 20 and 20.
std::vector<int> rowHeights(int body) { return {body - 2 * (body / 3), body / 3, body / 3}; }

void drawCellText(QPainter& painter, const QRect& cell, const QString& text, int flags) {
    painter.drawText(cell.adjusted(cellPadding, 0, -cellPadding - 1, -1),
                     flags | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

void drawRow(QPainter& painter, const SheetLayout& layout, int row, int top) {
    const int height = layout.rowHeights[std::size_t(row)];
    const QRect header(0, top, layout.rowHeaderWidth, height);
    drawRaised(painter, header);
    painter.setPen(Qt::black);
    painter.setFont(layout.font);
    // Centres the number in the visible part: with hiddenLeft 10 the header is 35 wide and the
    // number lies in its right 25.
    painter.drawText(header.adjusted(layout.hiddenLeft, 0, 0, 0), Qt::AlignCenter,
                     QString::number(row + 1));
    for (const SheetColumn& column : layout.columns) {
        const QRect cell(column.left, top, column.width, height);
        if (row == 0)
            painter.fillRect(cell, headerBlue);
        painter.setPen(gridGrey);
        // QRect's right and bottom are its last pixels, so both lines lie inside the cell and the
        // next cell's fill does not cover them.
        painter.drawLine(cell.topRight(), cell.bottomRight());
        painter.drawLine(cell.bottomLeft(), cell.bottomRight());
        painter.setPen(Qt::black);
        if (row == 0) {
            painter.setFont(boldOf(layout.font));
            drawCellText(painter, cell, column.header, Qt::AlignHCenter);
        } else {
            painter.setFont(layout.font);
            // Row index 1 shows the first example; value() gives an empty text where a column has
            // fewer.
            drawCellText(painter, cell, column.examples.value(row - 1),
                         column.numeric ? Qt::AlignRight : Qt::AlignLeft);
        }
    }
}

void drawLetterBar(QPainter& painter, const SheetLayout& layout) {
    drawRaised(painter, QRect(0, 0, layout.rowHeaderWidth, layout.barHeight));
    painter.setFont(layout.font);
    for (const SheetColumn& column : layout.columns) {
        const QRect bar(column.left, 0, column.width, layout.barHeight);
        drawRaised(painter, bar);
        painter.setPen(Qt::black);
        painter.drawText(bar, Qt::AlignCenter, column.letter);
    }
}

} // namespace

SheetLayout sheetLayout(const ImportKind& kind, QSize size, int hiddenLeft, bool tabStrip) {
    SheetLayout layout;
    layout.size = size;
    layout.hiddenLeft = hiddenLeft;
    layout.rowHeaderWidth = visibleRowHeader + hiddenLeft;
    layout.barHeight = barHeight;
    // Bar and strip come off first, so that drawSheet() has exactly the strip's height left below
    // row 3.
    layout.rowHeights = rowHeights(size.height() - barHeight - (tabStrip ? stripHeight : 0));
    layout.tabStrip = tabStrip;
    layout.columns = columnsOf(kind);
    const int available = size.width() - layout.rowHeaderWidth;
    int pixels = largestPixels;
    // One size serves all columns, so their summed needs are compared with the room; the loop
    // stops at 8 pixels in any case.
    while (pixels > smallestPixels && totalNeeded(layout.columns, cellFont(pixels)) > available)
        --pixels;
    layout.font = cellFont(pixels);
    placeColumns(layout.columns, layout.font, layout.rowHeaderWidth, available);
    return layout;
}

QPixmap drawSheet(const SheetLayout& layout) {
    QPixmap picture(layout.size);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    drawLetterBar(painter, layout);
    int top = layout.barHeight;
    for (int row = 0; row < 3; ++row) {
        drawRow(painter, layout, row, top);
        top += layout.rowHeights[std::size_t(row)];
    }
    if (layout.tabStrip) {
        const QRect strip(0, top, layout.size.width(), layout.size.height() - top);
        drawTabStrip(painter, sheet1Strip(strip, layout.hiddenLeft));
    }
    return picture;
}

QPixmap drawSheetTabs(QSize size) {
    QPixmap picture(size);
    QPainter painter(&picture);
    drawTabStrip(painter, sayfaStrip(size));
    return picture;
}

} // namespace garvina
