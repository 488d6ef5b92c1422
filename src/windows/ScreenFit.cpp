#include "ScreenFit.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace garvina {

namespace {

QMargins knownFrame(const QWidget* window) {
    const QWindow* handle = window ? window->windowHandle() : nullptr;
    return handle && window->isVisible() ? handle->frameMargins() : QMargins();
}

// The window manager's frame: the window's own once it has one, else that of the window it
// belongs to, else that of any window shown, as they all get the same.
QMargins frameOf(const QWidget& window) {
    const QWidget* parent = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    const QWidget* active = QApplication::activeWindow();
    for (const QWidget* known : {&window, parent, active}) {
        if (const QMargins frame = knownFrame(known); !frame.isNull())
            return frame;
    }
    for (const QWidget* shown : QApplication::topLevelWidgets()) {
        if (const QMargins frame = knownFrame(shown); !frame.isNull())
            return frame;
    }
    return {};
}

int clamped(int start, int length, int roomStart, int roomLength) {
    return std::max(roomStart, std::min(start, roomStart + roomLength - length));
}

// Where a window made smaller goes: centred on the window it belongs to, else on the screen.
QPoint centredOn(const QWidget& window, QSize size, const QRect& room) {
    const QWidget* parent = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    const QPoint centre =
        parent && parent->isVisible() ? parent->geometry().center() : room.center();
    return centre - QPoint(size.width() / 2, size.height() / 2);
}

QRect roomFor(const QWidget& window) {
    // A pixel or two more: at a fractional scale the frame's size is rounded.
    const QMargins frame = frameOf(window) + QMargins(2, 2, 2, 2);
    return window.screen()->availableGeometry().marginsRemoved(frame);
}

QSize fittingSize(const QWidget& window, const QRect& room) {
    return window.size().boundedTo(room.size()).expandedTo(window.minimumSize());
}

// Before a dialog shows, its size: where it goes is the dialog's own choice, made as it shows.
void fitSizeOnScreen(QWidget& window) {
    if (const QSize size = fittingSize(window, roomFor(window)); size != window.size())
        window.resize(size);
}

class DialogsOnScreen : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* dialog = qobject_cast<QDialog*>(object);
        if (event->type() != QEvent::Show || !dialog || !dialog->isWindow())
            return false;
        fitSizeOnScreen(*dialog);
        // Once more after the dialog's own show, which places it and where a message box sizes
        // itself.
        QTimer::singleShot(0, dialog, [shown = QPointer<QDialog>(dialog)] {
            if (shown)
                fitOnScreen(*shown);
        });
        return false;
    }
};

} // namespace

void keepDialogsOnScreen(QApplication& application) {
    application.installEventFilter(new DialogsOnScreen(&application));
}

void fitOnScreen(QWidget& window) {
    if (!window.screen())
        return;
    const QRect room = roomFor(window);
    QRect client = window.geometry();
    if (const QSize size = fittingSize(window, room); size != client.size())
        client = QRect(centredOn(window, size, room), size);
    const QRect inside(clamped(client.x(), client.width(), room.x(), room.width()),
                       clamped(client.y(), client.height(), room.y(), room.height()),
                       client.width(), client.height());
    if (inside != window.geometry())
        window.setGeometry(inside);
}

} // namespace garvina
