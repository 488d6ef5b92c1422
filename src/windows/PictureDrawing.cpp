/*
 * Paints small pictures as vector shapes with the caller's painter. The door, the question mark
 * and the save sheet use fixed coordinates between 0 and 16, so the painter's transform sets their
 * size and place; the worksheet, the database and the arrow fit themselves to the given area.
 * Within a picture, later shapes cover earlier ones. Pen and brush stay changed on return.
 */
#include "PictureDrawing.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace garvina {

namespace {

// Draws nothing itself but sets pen and brush for the shapes that follow. The width is in the
// painter's units, so it scales with the picture.
void outlined(QPainter& painter, const QColor& fill, const QColor& line, qreal width = 1.0) {
    painter.setPen(QPen(line, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(fill);
}

} // namespace

void drawDoor(QPainter& painter) {
    const QColor frame(0x5a, 0x3a, 0x1a);
    outlined(painter, QColor(0x1e, 0x1e, 0x3c), frame);
    painter.drawRect(QRectF(6.5, 1.5, 8, 13));
    // The leaf swung open towards the viewer: its free edge looks taller.
    outlined(painter, QColor(0xc6, 0x86, 0x42), frame);
    painter.drawPolygon(QPolygonF{{6.5, 1.5}, {6.5, 14.5}, {1.5, 15.5}, {1.5, 0.5}});
    outlined(painter, QColor(0xde, 0xa8, 0x6a), QColor(0x8a, 0x5a, 0x2a), 0.6);
    painter.drawPolygon(QPolygonF{{5.5, 3.2}, {5.5, 7.2}, {3, 7.2}, {3, 2.6}});
    painter.drawPolygon(QPolygonF{{5.5, 9}, {5.5, 12.8}, {3, 13.4}, {3, 9}});
    outlined(painter, QColor(0xff, 0xd7, 0x00), QColor(0x80, 0x60, 0x00), 0.4);
    painter.drawEllipse(QPointF(2.3, 8.1), 0.7, 0.7);
}

void drawQuestionMark(QPainter& painter) {
    QPainterPath hook;
    const QRectF bow(4.7, 1.6, 6.6, 6.6);
    hook.arcMoveTo(bow, 165);
    // Angles run anticlockwise from three o'clock: the arc starts just above nine o'clock and goes
    // clockwise over the top to -70 degrees, at the lower right, where the stem begins.
    hook.arcTo(bow, 165, -235);
    hook.lineTo(8, 9.2);
    hook.lineTo(8, 10.3);
    painter.setBrush(Qt::NoBrush);
    // The same path is drawn twice, dark at 3.6 and yellow at 2.0, which leaves a dark rim of 0.8
    // on either side.
    painter.setPen(QPen(QColor(0x6a, 0x52, 0x00), 3.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(hook);
    painter.setPen(QPen(QColor(0xff, 0xd4, 0x00), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(hook);
    outlined(painter, QColor(0xff, 0xd4, 0x00), QColor(0x6a, 0x52, 0x00), 0.8);
    painter.drawEllipse(QPointF(8, 13.6), 1.5, 1.5);
}

void drawSaveSheet(QPainter& painter) {
    const QColor edge(0x60, 0x60, 0x60);
    outlined(painter, Qt::white, edge);
    painter.drawPolygon(QPolygonF{{1.5, 0.5}, {8.5, 0.5}, {11.5, 3.5}, {11.5, 15.5}, {1.5, 15.5}});
    outlined(painter, QColor(0xd8, 0xd8, 0xd8), edge);
    painter.drawPolygon(QPolygonF{{8.5, 0.5}, {8.5, 3.5}, {11.5, 3.5}});
    painter.setPen(QPen(QColor(0x9a, 0x9a, 0x9a), 1));
    for (qreal y : {5.5, 7.5, 9.5, 11.5, 13.5})
        painter.drawLine(QPointF(3.5, y), QPointF(7.5, y));
    outlined(painter, QColor(0xe0, 0x20, 0x20), QColor(0x80, 0x10, 0x10), 0.8);
    // Centred on x = 11.5, the sheet's right edge, and painted last to lie over it.
    painter.drawPolygon(
        QPolygonF{{9.8, 3.5}, {13.2, 3.5}, {13.2, 9}, {15.6, 9}, {11.5, 15.2}, {7.4, 9}, {9.8, 9}});
}

void drawWorksheet(QPainter& painter, const QRectF& area) {
    const qreal bar = area.height() * 0.23;
    const qreal rowHeader = area.width() * 0.2;
    painter.setPen(Qt::NoPen);
    painter.fillRect(area, Qt::white);
    painter.fillRect(QRectF(area.left(), area.top(), area.width(), bar), QColor(0xd4, 0xd0, 0xc8));
    painter.fillRect(QRectF(area.left(), area.top(), rowHeader, area.height()),
                     QColor(0xd4, 0xd0, 0xc8));
    const qreal rowHeight = (area.height() - bar) / 3;
    painter.fillRect(
        QRectF(area.left() + rowHeader, area.top() + bar, area.width() - rowHeader, rowHeight),
        QColor(0xbd, 0xd7, 0xee));
    painter.setPen(QPen(QColor(0x90, 0x90, 0x90), 0.7));
    for (int row = 0; row < 3; ++row) {
        const qreal y = area.top() + bar + row * rowHeight;
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    }
    // What the row header leaves is split in three: an area 15 wide has a header of 3 and columns
    // of 4, with lines at 3, 7 and 11 from its left.
    const qreal columnWidth = (area.width() - rowHeader) / 3;
    for (int column = 0; column < 3; ++column) {
        const qreal x = area.left() + rowHeader + column * columnWidth;
        painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
    }
    // The frame comes last, over the ends of the grid lines, and closes the last row and column,
    // for which the loops draw no line.
    painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area);
}

void drawDatabase(QPainter& painter, const QRectF& area) {
    const qreal lid = area.height() * 0.26;
    const QColor edge(0x2a, 0x4a, 0x8a);
    QLinearGradient body(area.topLeft(), area.topRight());
    body.setColorAt(0, QColor(0x4f, 0x7f, 0xcf));
    body.setColorAt(0.6, QColor(0x9f, 0xbf, 0xf0));
    body.setColorAt(1, QColor(0x4f, 0x7f, 0xcf));
    QPainterPath side;
    // The sides run between the widest points of the two ellipses: a height of 50 gives a lid of
    // 13 and sides from 6.5 to 43.5.
    side.moveTo(area.left(), area.top() + lid / 2);
    side.lineTo(area.left(), area.bottom() - lid / 2);
    side.arcTo(QRectF(area.left(), area.bottom() - lid, area.width(), lid), 180, 180);
    side.lineTo(area.right(), area.top() + lid / 2);
    side.closeSubpath();
    painter.setPen(QPen(edge, 0.8));
    painter.setBrush(body);
    painter.drawPath(side);
    // The lid goes on after the body, to cover the straight edge that closeSubpath() leaves across
    // it.
    painter.setBrush(QColor(0xc8, 0xda, 0xf6));
    painter.drawEllipse(QRectF(area.left(), area.top(), area.width(), lid));
}

void drawGreenArrow(QPainter& painter, const QRectF& area) {
    // In an area of 10 by 10 the shaft fills the heights 3 to 7, and the head runs from x = 5 to
    // its tip at (10, 5).
    const qreal shaftTop = area.top() + area.height() * 0.3;
    const qreal shaftBottom = area.top() + area.height() * 0.7;
    const qreal neck = area.left() + area.width() * 0.5;
    outlined(painter, QColor(0x22, 0xaa, 0x22), QColor(0x0c, 0x5c, 0x0c), 0.8);
    painter.drawPolygon(QPolygonF{{area.left(), shaftTop},
                                  {neck, shaftTop},
                                  {neck, area.top()},
                                  {area.right(), area.center().y()},
                                  {neck, area.bottom()},
                                  {neck, shaftBottom},
                                  {area.left(), shaftBottom}});
}

} // namespace garvina
