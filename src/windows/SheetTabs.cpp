/*
 * Computes and paints the bar of sheet tabs found under a spreadsheet. tabStripLayout first places
 * everything from left to right, four arrows, the tabs, then the legend, and drawTabStrip later
 * paints from that layout, so measuring and painting must agree on fonts and slant. sayfaStrip and
 * sheet1Strip supply the fixed names and legends, and drawRaised gives the arrow buttons their
 * bevel.
 */
#include "SheetTabs.h"

#include "DialogFont.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

namespace garvina {

namespace {

const QColor face(0xd4, 0xd0, 0xc8);
const QColor shadow(0x80, 0x80, 0x80);
constexpr int arrowWidth = 15;
constexpr int slant = 5;
constexpr int tabPadding = 4;
constexpr int legendGap = 10;

QFont boldOf(QFont font) {
    font.setBold(true);
    return font;
}

// Arrows 0 to 3: to the first sheet, back one, on one, to the last sheet.
void drawArrow(QPainter& painter, const QRect& button, int which) {
    // In a button 15 wide at x 0 the centre is 7: arrow 0 has its tip at 5, its back at 9 and its
    // end bar at 4.
    const QPoint centre = button.center();
    const int pointing = which < 2 ? -1 : 1;
    const int tip = centre.x() + pointing * 2;
    const int back = centre.x() - pointing * 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPolygon(
        QPolygon{{tip, centre.y()}, {back, centre.y() - 3}, {back, centre.y() + 3}});
    if (which == 0 || which == 3)
        painter.fillRect(QRect(tip + pointing, centre.y() - 3, 1, 7), Qt::black);
}

// QRect's right and bottom lie one pixel inside left + width and top + height, hence the added
// ones. The shape is full width at the top and narrower by slant on each side at the bottom.
QPolygon tabShape(const QRect& tab) {
    return QPolygon{tab.topLeft(), tab.topRight() + QPoint(1, 0),
                    tab.bottomRight() + QPoint(1 - slant, 1), tab.bottomLeft() + QPoint(slant, 1)};
}

void drawTab(QPainter& painter, const TabStripLayout& layout, std::size_t index) {
    const bool selected = index == 0;
    const QRect& tab = layout.tabs[index];
    painter.setPen(Qt::black);
    painter.setBrush(selected ? QColor(Qt::white) : face);
    painter.drawPolygon(tabShape(tab));
    if (selected) {
        // White over the black top edge, between the corners, opens the selected tab towards the
        // sheet above.
        painter.setPen(Qt::white);
        painter.drawLine(tab.topLeft() + QPoint(1, 0), tab.topRight());
    }
    painter.setPen(Qt::black);
    painter.setFont(selected ? boldOf(layout.font) : layout.font);
    painter.drawText(tab, Qt::AlignCenter, layout.tabNames.at(int(index)));
}

} // namespace

TabStripLayout tabStripLayout(const QRect& strip, int hiddenLeft, const QStringList& tabNames,
                              const QString& legend) {
    // Filled by position, so the order here must follow the fields of TabStripLayout.
    TabStripLayout layout{strip, {}, {}, tabNames, {}, legend, dialogFont()};
    int x = strip.left() + hiddenLeft;
    for (int which = 0; which < 4; ++which, x += arrowWidth)
        layout.arrows.push_back(QRect(x, strip.top() + 1, arrowWidth, strip.height() - 1));
    x += 2;
    for (qsizetype index = 0; index < tabNames.size(); ++index) {
        const QFont font = index == 0 ? boldOf(layout.font) : layout.font;
        // A name 40 pixels wide gives 40 + 2 * (5 + 4) = 58; the next tab starts 53 further on, so
        // that neighbouring slants overlap. The first name is measured in bold because drawTab
        // draws it so.
        const int width =
            QFontMetrics(font).horizontalAdvance(tabNames.at(index)) + 2 * (slant + tabPadding);
        layout.tabs.push_back(QRect(x, strip.top(), width, strip.height() - 1));
        x += width - slant;
    }
    // After a tab, x stands slant short of that tab's right end; adding slant back makes legendGap
    // count from the end itself.
    const int legendLeft = x + slant + legendGap;
    layout.legend = QRect(legendLeft, strip.top(),
                          QFontMetrics(layout.font).horizontalAdvance(legend), strip.height());
    return layout;
}

void drawTabStrip(QPainter& painter, const TabStripLayout& layout) {
    painter.fillRect(layout.strip, face);
    for (std::size_t which = 0; which < layout.arrows.size(); ++which) {
        drawRaised(painter, layout.arrows[which]);
        drawArrow(painter, layout.arrows[which], int(which));
    }
    painter.setPen(Qt::black);
    painter.drawLine(layout.strip.topLeft(), layout.strip.topRight());
    // The selected tab lies in front of the others.
    for (std::size_t index = layout.tabs.size(); index-- > 0;)
        drawTab(painter, layout, index);
    painter.setFont(layout.font);
    painter.drawText(layout.legend, Qt::AlignLeft | Qt::AlignVCenter, layout.legendText);
}

TabStripLayout sayfaStrip(QSize size) {
    return tabStripLayout(
        QRect(QPoint(0, 0), size), 0,
        {QStringLiteral("Sayfa1"), QStringLiteral("Sayfa2"), QStringLiteral("Sayfa3")},
        QStringLiteral("*: Zorunlu Alanlar"));
}

TabStripLayout sheet1Strip(const QRect& strip, int hiddenLeft) {
    return tabStripLayout(strip, hiddenLeft, {QStringLiteral("Sheet1")},
                          QStringLiteral("*: Zorunlu Alanlar..."));
}

void drawRaised(QPainter& painter, const QRect& area) {
    painter.fillRect(area, face);
    painter.setPen(Qt::white);
    painter.drawLine(area.topLeft(), area.topRight());
    painter.drawLine(area.topLeft(), area.bottomLeft());
    // Drawn last, the shadow takes the two corners it shares with the white lines.
    painter.setPen(shadow);
    painter.drawLine(area.bottomLeft(), area.bottomRight());
    painter.drawLine(area.topRight(), area.bottomRight());
}

} // namespace garvina
