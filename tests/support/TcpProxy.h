#pragma once

#include <atomic>
#include <chrono>
#include <thread>

namespace garvina::test {

// A TCP proxy on a free port of 127.0.0.1 to a port of 127.0.0.1. Each byte is passed on after
// `delay`, as a remote link would; stall() stops passing anything on while keeping every
// connection open: a server that has gone silent behind a link that stays up.
class TcpProxy {
public:
    explicit TcpProxy(int targetPort,
                      std::chrono::microseconds delay = std::chrono::microseconds(0));
    ~TcpProxy();
    TcpProxy(const TcpProxy&) = delete;
    TcpProxy& operator=(const TcpProxy&) = delete;

    int port() const { return port_; }
    void stall() { stalled_ = true; }
    // From now on, for the bytes read next.
    void setDelay(std::chrono::microseconds delay) { delay_ = delay; }

private:
    void serve();

    int targetPort_;
    std::atomic<std::chrono::microseconds> delay_;
    int listener_ = -1;
    int port_ = 0;
    int wakeUp_[2] = {-1, -1};
    std::atomic_bool stalled_{false};
    std::thread thread_;
};

} // namespace garvina::test
