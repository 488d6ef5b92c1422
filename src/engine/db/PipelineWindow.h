#pragma once

// How many rows of a pipelined run may wait for their answers. Not part of the engine
// library's interface.

#include <chrono>
#include <cstddef>

namespace garvina::detail {

// Enough to keep a slow link busy; few enough that whatever was sent is answered within a
// fraction of a second, since a stop waits for it; fewer after a refusal, since every unit
// behind a refusal is sent again.
class PipelineWindow {
public:
    using Clock = std::chrono::steady_clock;

    size_t rows() const { return rows_; }
    // A unit of `rows` rows went in; it was sent at `sentAt`.
    void wentIn(size_t rows, Clock::time_point sentAt, Clock::time_point now);
    void refused();

private:
    size_t rows_ = 512;
    size_t cleanSince_ = 0;
    Clock::duration fastest_ = Clock::duration::max(); // the shortest wait for an answer
    Clock::time_point shrunkAt_ = {};
};

} // namespace garvina::detail
