#pragma once

#include "ButtonPictures.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace garvina {

// A push button with its picture left of the caption; never a default button, so Enter acts
// only on it when it has the focus.
QPushButton* pictureButton(QWidget* parent, const QString& name, const QString& caption,
                           Picture picture, const QRect& geometry);

// A label sized to its text (at least a line high), in the given colour and weight.
QLabel* textLabel(QWidget* parent, const QString& name, const QString& text, QPoint position,
                  const QColor& colour, bool bold);

// Gives a label set to a new text the size of that text.
void setLabelText(QLabel* label, const QString& text);

// The platform's named colours.
inline const QColor clRed{0xff, 0x00, 0x00};
inline const QColor clGreen{0x00, 0x80, 0x00};
inline const QColor clNavy{0x00, 0x00, 0x80};

} // namespace garvina
