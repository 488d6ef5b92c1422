#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <utility>

namespace garvina {

// The run may work on a thread of its own; what it does to a window happens on the window's
// thread.

// Runs `call` on the thread of `object`: at once when that is the calling thread, else queued
// behind what the calling thread posted there before.
template <typename Call>
void runOnThreadOf(QObject* object, Call&& call) {
    QMetaObject::invokeMethod(object, std::forward<Call>(call), Qt::AutoConnection);
}

// The same, and returns only once `call` has run there.
template <typename Call>
void runOnThreadOfAndWait(QObject* object, Call&& call) {
    if (QThread::currentThread() == object->thread())
        call();
    else
        QMetaObject::invokeMethod(object, std::forward<Call>(call), Qt::BlockingQueuedConnection);
}

} // namespace garvina
