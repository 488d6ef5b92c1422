#include "OffWindowThread.h"

#include <QEventLoop>

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace garvina {

namespace {

std::atomic<int> givenUpRunning{0};

// What the work's thread and the window's share; the window may stop waiting before the work
// has ended.
struct Meeting {
    std::mutex mutex;
    QEventLoop* waiting = nullptr; // null once the window no longer waits
    bool ended = false;
    std::exception_ptr failure;
};

void runAndTell(const std::shared_ptr<Meeting>& meeting, std::function<void()> task) {
    std::exception_ptr failure;
    try {
        task();
    } catch (...) {
        failure = std::current_exception();
    }
    task = nullptr; // what it owns goes before the window hears of the end
    const std::lock_guard lock(meeting->mutex);
    meeting->ended = true;
    meeting->failure = failure;
    if (meeting->waiting)
        QMetaObject::invokeMethod(meeting->waiting, &QEventLoop::quit, Qt::QueuedConnection);
    else
        --givenUpRunning;
}

} // namespace

void runOffWindowThread(const std::function<void()>& work) {
    WorkToGiveUp untilItEnds;
    untilItEnds.run(work);
}

bool WorkToGiveUp::run(std::function<void()> task) {
    auto meeting = std::make_shared<Meeting>();
    QEventLoop waiting;
    meeting->waiting = &waiting;
    waiting_ = &waiting;
    std::thread thread(runAndTell, meeting, std::move(task));
    waiting.exec();
    waiting_ = nullptr;
    bool ended = false;
    {
        const std::lock_guard lock(meeting->mutex);
        meeting->waiting = nullptr;
        ended = meeting->ended;
        if (!ended)
            ++givenUpRunning;
    }
    if (!ended) {
        thread.detach();
        return false;
    }
    thread.join();
    if (meeting->failure)
        std::rethrow_exception(meeting->failure);
    return true;
}

void WorkToGiveUp::giveUp() {
    if (waiting_)
        waiting_->quit();
}

bool givenUpWorkRuns() { return givenUpRunning > 0; }

} // namespace garvina
