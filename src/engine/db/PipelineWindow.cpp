#include "db/PipelineWindow.h"

#include <algorithm>

namespace garvina::detail {

namespace {

constexpr size_t mostRows = 8192;
constexpr size_t fewestRows = 4;
// How much longer than the fastest answer an answer may take before fewer rows are sent
// ahead: the link's own delay is in the fastest, the rows queued at the server are not.
constexpr std::chrono::milliseconds queuedAtMost(400);

} // namespace

void PipelineWindow::wentIn(size_t rows, Clock::time_point sentAt, Clock::time_point now) {
    const Clock::duration waited = now - sentAt;
    fastest_ = std::min(fastest_, waited);
    const Clock::duration queued = waited - fastest_;
    if (queued > queuedAtMost) {
        // once for the rows sent before a shrink: they were queued behind the larger window
        if (sentAt > shrunkAt_) {
            rows_ = std::max(fewestRows, rows_ / 2);
            shrunkAt_ = now;
            cleanSince_ = 0;
        }
        return;
    }
    cleanSince_ += rows;
    if (cleanSince_ >= rows_ && queued < queuedAtMost / 2) {
        rows_ = std::min(mostRows, rows_ * 2);
        cleanSince_ = 0;
    }
}

void PipelineWindow::refused() {
    rows_ = std::max(fewestRows, rows_ / 2);
    cleanSince_ = 0;
}

} // namespace garvina::detail
