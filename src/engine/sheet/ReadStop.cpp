#include "ReadStop.h"

namespace garvina::sheet {

namespace {
// The read of a workbook runs on one thread; each thread has its own.
thread_local const std::atomic_bool* stopFlag = nullptr;
} // namespace

ReadStopScope::ReadStopScope(const std::atomic_bool* flag) : outer_(stopFlag) { stopFlag = flag; }

ReadStopScope::~ReadStopScope() { stopFlag = outer_; }

void checkReadStop() {
    if (stopFlag && stopFlag->load(std::memory_order_relaxed))
        throw ReadStopped{};
}

} // namespace garvina::sheet
