/*
 * Shows the current item's tooltip at its line after a key press and mirrors it in the accessible
 * description. An event filter starts the first, the list's change signal the second, so a change
 * of line by mouse updates only the description.
 */
#include "KeyboardReasons.h"

#include <QEvent>
#include <QListWidget>
#include <QTimer>
#include <QToolTip>

namespace garvina {

namespace {

void showCurrentReason(QListWidget* list) {
    QListWidgetItem* item = list->currentItem();
    if (!list->hasFocus() || !item || item->toolTip().isEmpty()) {
        QToolTip::hideText();
        return;
    }
    const QRect line = list->visualItemRect(item);
    QToolTip::showText(list->viewport()->mapToGlobal(line.bottomLeft()), item->toolTip(),
                       list->viewport(), line);
}

// After each key the list has handled, the reason of the line it left current.
class ReasonAfterKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The filter runs before the list handles the key, so a zero timer waits until the current
        // line has moved. With the list as its context, the call lapses if the list is destroyed.
        if (event->type() == QEvent::KeyPress)
            QTimer::singleShot(0, watched, [list = static_cast<QListWidget*>(watched)] {
                showCurrentReason(list);
            });
        return false;
    }
};

} // namespace

void showReasonsToKeyboard(QListWidget* list) {
    list->installEventFilter(new ReasonAfterKeys(list));
    QObject::connect(list, &QListWidget::currentItemChanged, list,
                     [list](QListWidgetItem* current) {
                         list->setAccessibleDescription(current ? current->toolTip() : QString());
                     });
}

} // namespace garvina
