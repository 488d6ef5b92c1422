/*
 * Passes bytes between local clients and a target port from one background thread. That thread
 * accepts connections, queues what it reads with the time it is due, and sends it on when that
 * time comes. The owner reaches it only through the atomic delay and stall flag, and through a
 * pipe that ends it.
 */
#include "TcpProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <vector>

namespace garvina::test {

namespace {

using Clock = std::chrono::steady_clock;

// Bytes read from one side, each chunk due on the other side at its time.
struct Direction {
    // Both descriptors are shared with the opposite direction and not owned here; serve() closes
    // them when it ends.
    int from = -1;
    int to = -1;
    std::deque<std::pair<Clock::time_point, std::vector<char>>> due;
};

// Returns a connected descriptor that the caller must close, or -1 with nothing left open.
int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

// Port 0 in the zeroed address lets the kernel choose a free port, which getsockname reads back.
// The thread starts last, since serve() uses the listener and the pipe at once; clients may
// connect as soon as the constructor returns.
TcpProxy::TcpProxy(int targetPort, std::chrono::microseconds delay)
    : targetPort_(targetPort), delay_(delay), listener_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size);
    ::listen(listener_, 16);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    [[maybe_unused]] const int piped = ::pipe(wakeUp_);
    thread_ = std::thread([this] { serve(); });
}

TcpProxy::~TcpProxy() {
    // The byte wakes ppoll at once. The join must come before the closes, as serve() uses these
    // descriptors until it returns.
    [[maybe_unused]] const auto written = ::write(wakeUp_[1], "x", 1);
    thread_.join();
    ::close(listener_);
    ::close(wakeUp_[0]);
    ::close(wakeUp_[1]);
}

void TcpProxy::serve() {
    std::vector<Direction> directions;
    std::vector<int> sockets;
    for (;;) {
        // The order matters: the pipe is entry 0, the listener entry 1, and direction i is entry i
        // + 2.
        std::vector<pollfd> watched = {{wakeUp_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
        for (const Direction& d : directions)
            watched.push_back({d.from, short(stalled_ ? 0 : POLLIN), 0});
        // Wake for the earliest chunk due, else now and then to notice a stall.
        auto wait = std::chrono::nanoseconds(std::chrono::milliseconds(50));
        for (const Direction& d : directions)
            if (!stalled_ && !d.due.empty()) // stalled, nothing is due
                wait = std::min(
                    wait, std::max(std::chrono::nanoseconds(0),
                                   std::chrono::nanoseconds(d.due.front().first - Clock::now())));
        // The wait is at most 50 ms, so it fits in the nanosecond field with zero seconds.
        const timespec timeout{0, long(wait.count())};
        if (::ppoll(watched.data(), nfds_t(watched.size()), &timeout, nullptr) < 0)
            continue;
        if (watched[0].revents)
            break;
        if (watched[1].revents & POLLIN) {
            const int client = ::accept(listener_, nullptr, nullptr);
            const int server = connectTo(targetPort_);
            // Each chunk goes on as it is due, as the ends of a real link send it.
            const int noDelay = 1;
            for (int fd : {client, server})
                ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
            if (server < 0) {
                ::close(client);
            } else {
                // One connection makes two directions over the same two sockets; the separate list
                // names each socket once, so that it is closed once.
                directions.push_back({client, server, {}});
                directions.push_back({server, client, {}});
                sockets.insert(sockets.end(), {client, server});
            }
        }
        const auto now = Clock::now();
        for (size_t i = 0; i < directions.size(); ++i) {
            Direction& d = directions[i];
            // a connection taken just now was not watched yet
            if (i + 2 < watched.size() && (watched[i + 2].revents & (POLLIN | POLLHUP))) {
                std::vector<char> bytes(65536);
                const ssize_t n = ::read(d.from, bytes.data(), bytes.size());
                if (n > 0) {
                    bytes.resize(size_t(n));
                    // The delay is fixed when the chunk is read. Chunks leave in the order read
                    // even if the delay shrinks: one due at 100 ms holds back a later one due at
                    // 30 ms.
                    d.due.emplace_back(now + delay_.load(), std::move(bytes));
                } else if (n == 0) {
                    ::shutdown(d.to, SHUT_WR);
                }
            }
            // With no delay a chunk is due exactly now and goes out in the same pass. The flag is
            // read again before each chunk, so a stall leaves the rest queued.
            while (!stalled_ && !d.due.empty() && d.due.front().first <= now) {
                const auto& chunk = d.due.front().second;
                // Without MSG_NOSIGNAL, sending to a closed peer would raise SIGPIPE and end the
                // test process.
                [[maybe_unused]] const auto sent =
                    ::send(d.to, chunk.data(), chunk.size(), MSG_NOSIGNAL);
                d.due.pop_front();
            }
        }
    }
    for (int fd : sockets)
        ::close(fd);
}

} // namespace garvina::test
