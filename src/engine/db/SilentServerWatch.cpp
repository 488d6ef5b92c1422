/*
 * Keeps a thread that calls cut() when a statement passes its deadline; statementStarts() and
 * statementEnds() bracket each statement, and mutex_ guards the state they share with the thread.
 */
#include "db/SilentServerWatch.h"

namespace garvina::detail {

SilentServerWatch::SilentServerWatch(std::chrono::milliseconds limit, std::function<void()> cut)
    : limit_(limit), cut_(std::move(cut)), thread_([this] { watch(); }) {}

SilentServerWatch::~SilentServerWatch() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void SilentServerWatch::statementStarts() {
    {
        const std::lock_guard lock(mutex_);
        running_ = true;
        cutOff_ = false;
        deadline_ = std::chrono::steady_clock::now() + limit_;
    }
    changed_.notify_all();
}

bool SilentServerWatch::statementEnds() {
    const std::lock_guard lock(mutex_);
    running_ = false;
    return cutOff_;
}

void SilentServerWatch::watch() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!running_ || cutOff_) {
            changed_.wait(lock);
            // A statement already cut off waits here too, so cut_() runs at most once per start.
            continue;
        }
        // A new start may have moved deadline_ during the wait, hence the second look at the
        // clock.
        if (changed_.wait_until(lock, deadline_) == std::cv_status::timeout && running_ &&
            std::chrono::steady_clock::now() >= deadline_) {
            cutOff_ = true;
            // Runs with mutex_ held, so cut_() must not call back into the watch.
            cut_();
        }
    }
}

} // namespace garvina::detail
