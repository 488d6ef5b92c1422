#pragma once

#include <functional>

namespace garvina {

// What the windows do while work runs on a thread of its own.
enum class WhileWorking {
    PaintOnly,   // they repaint and answer the desktop; clicks and keys wait
    TakingInput, // they are used as ever
};

// Runs `work` on a thread of its own while the calling window thread goes on with its events,
// so that no window freezes; returns once `work` has ended and rethrows here what it threw.
void runOffWindowThread(const std::function<void()>& work, WhileWorking whileWorking);

} // namespace garvina
