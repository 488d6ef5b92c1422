#pragma once

#include <atomic>

namespace garvina::sheet {

// Thrown by checkReadStop() where the user asked a read to stop. Workbook turns it into a
// WorkbookReadStopped.
struct ReadStopped {};

// While an object of this class lives, reads on this thread stop at their next check once the
// flag is set (by a signal handler, or by the window's "&Kapat"); null: nothing stops them.
class ReadStopScope {
public:
    explicit ReadStopScope(const std::atomic_bool* flag);
    ~ReadStopScope();
    ReadStopScope(const ReadStopScope&) = delete;
    ReadStopScope& operator=(const ReadStopScope&) = delete;

private:
    const std::atomic_bool* outer_;
};

// Throws ReadStopped where a stop was asked. Cheap: every loop of a reader that could run for
// longer than a moment calls it, so that a read ends within a fraction of a second.
void checkReadStop();

// For loops whose steps are too quick to check each (a byte, a record): checks once every
// Stride steps, a few microseconds' work.
class ReadStopCounter {
public:
    static constexpr unsigned Stride = 1u << 16;

    void step() {
        if (++steps_ % Stride == 0)
            checkReadStop();
    }

private:
    unsigned steps_ = 0;
};

} // namespace garvina::sheet
