#pragma once

#include <functional>

class QEventLoop;

namespace garvina {

// Runs `work` on a thread of its own while the calling window thread goes on with its events,
// so that no window freezes and the windows are used as ever; returns once `work` has ended
// and rethrows here what it threw.
void runOffWindowThread(const std::function<void()>& work);

// Work on a thread of its own that the window may stop waiting for, such as a connection to a
// server that does not answer.
class WorkToGiveUp {
public:
    WorkToGiveUp() = default;
    WorkToGiveUp(const WorkToGiveUp&) = delete;
    WorkToGiveUp& operator=(const WorkToGiveUp&) = delete;

    // As runOffWindowThread, but returns false at once where giveUp() is called before `work`
    // has ended; `work` then ends by itself, unseen, so it must own everything it uses.
    bool run(std::function<void()> work);
    // Whether run() waits.
    bool waits() const { return waiting_ != nullptr; }
    // From the window's thread, while run() waits.
    void giveUp();

private:
    QEventLoop* waiting_ = nullptr;
};

// Whether work given up on still runs. The program ends without waiting for it: nothing of it
// is needed.
bool givenUpWorkRuns();

} // namespace garvina
