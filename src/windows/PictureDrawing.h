#pragma once

#include <QRectF>

class QPainter;

namespace garvina {

// The parts of the button pictures, on a canvas 16 units square.
void drawDoor(QPainter& painter);
void drawQuestionMark(QPainter& painter);
void drawSaveSheet(QPainter& painter);
void drawWorksheet(QPainter& painter, const QRectF& area);
void drawDatabase(QPainter& painter, const QRectF& area);
void drawGreenArrow(QPainter& painter, const QRectF& area); // pointing right

} // namespace garvina
