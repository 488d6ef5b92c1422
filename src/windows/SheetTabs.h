#pragma once

#include <QFont>
#include <QRect>
#include <QStringList>

#include <vector>

class QPainter;

namespace garvina {

// Where the parts of a sheet-tab strip lie: the navigation arrows, the tabs (the first one
// selected) and the legend beside them.
struct TabStripLayout {
    QRect strip;
    std::vector<QRect> arrows;
    std::vector<QRect> tabs;
    QStringList tabNames;
    QRect legend;
    QString legendText;
    QFont font; // the selected tab's name in its bold
};

// `hiddenLeft`: pixels the scroll box hides at the left edge; the arrows begin after them.
TabStripLayout tabStripLayout(const QRect& strip, int hiddenLeft, const QStringList& tabNames,
                              const QString& legend);
void drawTabStrip(QPainter& painter, const TabStripLayout& layout);

// The strip under every layout but the price one: "Sayfa1", "Sayfa2", "Sayfa3".
TabStripLayout sayfaStrip(QSize size);
// The price layout's own strip below its row 3: "Sheet1".
TabStripLayout sheet1Strip(const QRect& strip, int hiddenLeft);

// The look of the spreadsheet's bars: a raised grey face.
void drawRaised(QPainter& painter, const QRect& area);

} // namespace garvina
