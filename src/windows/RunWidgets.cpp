/*
 * Brings a run's progress and busy state from the run's thread to the user interface's. Range,
 * visibility and cursor changes are handed over one by one through runOnThreadOf, while positions
 * share one slot, so that a fast run cannot fill the bar's event queue.
 */
#include "RunWidgets.h"

#include "WindowThread.h"

#include <QGuiApplication>
#include <QProgressBar>

namespace garvina {

ProgressBarSink::ProgressBarSink(QProgressBar* bar)
    : bar_(bar), latest_(std::make_shared<LatestPosition>()) {}

void ProgressBarSink::setMaximum(int maximum) {
    runOnThreadOf(bar_, [bar = bar_, maximum] { bar->setRange(0, maximum); });
}

void ProgressBarSink::setPosition(int position) {
    if (QThread::currentThread() == bar_->thread()) {
        bar_->setValue(position);
        return;
    }
    latest_->position = position;
    // exchange gives the old flag: true means a posted update has yet to read the slot, so the
    // position must be stored before this. Positions 5, 6 and 7 sent while the bar's thread is
    // busy post one update, which shows 7.
    if (latest_->updateWaiting.exchange(true))
        return;
    QMetaObject::invokeMethod(
        bar_,
        [bar = bar_, latest = latest_] {
            // Cleared first: a position stored after the read below posts an update of its own.
            latest->updateWaiting = false;
            bar->setValue(latest->position);
        },
        Qt::QueuedConnection);
}

void ProgressBarSink::setVisible(bool visible) {
    runOnThreadOf(bar_, [bar = bar_, visible] { bar->setVisible(visible); });
}

void showStatus(QProgressBar* bar, const QString& text) {
    bar->setFormat(text);
    bar->setTextVisible(!text.isEmpty());
    if (text.isEmpty())
        return;
    // A bar that has no position yet shows no text.
    if (bar->value() < bar->minimum())
        bar->setValue(bar->minimum());
    bar->show();
}

ApplicationCursor::~ApplicationCursor() { setBusy(false); }

void ApplicationCursor::setBusy(bool busy) {
    // Qt stacks override cursors, so each set needs one restore; only a change passes, and
    // setBusy(true) twice pushes one cursor.
    if (busy_.exchange(busy) == busy)
        return;
    runOnThreadOf(qApp, [busy] {
        if (busy)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    });
}

} // namespace garvina
