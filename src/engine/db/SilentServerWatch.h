#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace garvina::detail {

// Gives a statement a time limit that holds even where the server has gone silent without
// closing the connection, which no timeout of the server's own can notice: once the limit has
// passed, cut() runs on the watch's own thread and is expected to make the statement return.
class SilentServerWatch {
public:
    SilentServerWatch(std::chrono::milliseconds limit, std::function<void()> cut);
    ~SilentServerWatch();
    SilentServerWatch(const SilentServerWatch&) = delete;
    SilentServerWatch& operator=(const SilentServerWatch&) = delete;

    void statementStarts();
    // True where the statement outlived its limit and was cut off.
    bool statementEnds();

private:
    void watch();

    const std::chrono::milliseconds limit_;
    const std::function<void()> cut_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool running_ = false;
    bool cutOff_ = false;
    bool stopping_ = false;
    std::chrono::steady_clock::time_point deadline_;
    std::thread thread_;
};

} // namespace garvina::detail
