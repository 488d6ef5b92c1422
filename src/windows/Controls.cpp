/*
 * Creates the buttons and labels of the dialogs at fixed positions, each with an object name by
 * which it can be found. Labels get their size from their text, through setLabelText(), which must
 * also be used for later text changes so that the size keeps up.
 */
#include "Controls.h"

#include "DialogFont.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace garvina {

QPushButton* pictureButton(QWidget* parent, const QString& name, const QString& caption,
                           Picture picture, const QRect& geometry) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setIcon(buttonIcon(picture));
    button->setIconSize(QSize(16, 16));
    // In a dialog, push buttons are auto-default unless told otherwise, and Enter could then press
    // one.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setGeometry(geometry);
    return button;
}

QLabel* textLabel(QWidget* parent, const QString& name, const QString& text, QPoint position,
                  const QColor& colour, bool bold) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    // Only the weight is the label's own; the rest follows the window's font.
    QFont weight;
    weight.setBold(bold);
    label->setFont(weight);
    label->move(position);
    // Comes after the font is set, because the size is measured with it.
    setLabelText(label, text);
    return label;
}

void setLabelText(QLabel* label, const QString& text) {
    label->setText(text);
    // Bold glyphs can reach a pixel beyond the text's advance.
    const int inked = QFontMetrics(label->font()).boundingRect(text).right() + 1;
    const QSize fitting = label->sizeHint();
    // Takes the larger value each way, so neither wide glyphs nor the line height are cut; the
    // position stays.
    label->resize(std::max(fitting.width(), inked), std::max(fitting.height(), dialogLineHeight));
}

} // namespace garvina
