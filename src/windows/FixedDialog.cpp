#include "FixedDialog.h"

#include "DialogFont.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QScreen>

namespace garvina {

// The window manager is told of a title and a close box only (on X11 the Motif hints), and of
// a minimum size equal to the maximum. Openbox still draws its minimise box, whatever a window
// asks, and the maximise box beside it, disabled.
FixedDialog::FixedDialog(QSize clientSize, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setFont(dialogFont());
    setFixedSize(clientSize);
}

void FixedDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape: return;
    case Qt::Key_Enter:
    case Qt::Key_Return:
        // Not an option of a list: Enter presses no option.
        if (auto* button = qobject_cast<QAbstractButton*>(focusWidget());
            button && button->isEnabled() && !button->isCheckable())
            button->click();
        return;
    default: QDialog::keyPressEvent(event);
    }
}

void FixedDialog::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        // The whole window, title bar and border too, as far as they are known yet.
        const QRect outer(QPoint(0, 0), frameGeometry().size());
        move(screen()->availableGeometry().center() - outer.center());
    }
    QDialog::showEvent(event);
}

} // namespace garvina
