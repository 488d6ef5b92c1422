#include "OffWindowThread.h"

#include <QEventLoop>
#include <QThread>

#include <exception>
#include <memory>

namespace garvina {

void runOffWindowThread(const std::function<void()>& work, WhileWorking whileWorking) {
    std::exception_ptr failure;
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop waiting;
    // Queued to this thread: an early end is not missed before the loop runs.
    QObject::connect(thread.get(), &QThread::finished, &waiting, &QEventLoop::quit,
                     Qt::QueuedConnection);
    thread->start();
    waiting.exec(whileWorking == WhileWorking::PaintOnly ? QEventLoop::ExcludeUserInputEvents
                                                         : QEventLoop::AllEvents);
    thread->wait();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace garvina
