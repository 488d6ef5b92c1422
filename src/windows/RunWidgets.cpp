#include "RunWidgets.h"

#include <QGuiApplication>
#include <QProgressBar>

namespace garvina {

void ProgressBarSink::setMaximum(int maximum) {
    bar_->setMinimum(0);
    bar_->setMaximum(maximum);
}

void ProgressBarSink::setPosition(int position) { bar_->setValue(position); }

int ProgressBarSink::position() const { return bar_->value(); }

void ProgressBarSink::setVisible(bool visible) { bar_->setVisible(visible); }

ApplicationCursor::~ApplicationCursor() { setBusy(false); }

void ApplicationCursor::setBusy(bool busy) {
    if (busy == busy_)
        return;
    busy_ = busy;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

} // namespace garvina
