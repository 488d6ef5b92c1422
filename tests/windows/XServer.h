#pragma once

#include <QString>

#include <sys/types.h>

namespace garvina::testing {

// A private X server (Xvfb on a display it picks itself) and, where it is installed, the
// openbox window manager on it; both are ended with the object. Start it before the
// application, which then finds it through DISPLAY.
class XServer {
public:
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Empty when the server runs; else why it does not.
    QString problem() const { return problem_; }
    bool windowManagerRuns() const { return windowManager_ > 0; }

private:
    void startServer();
    void startWindowManager();

    pid_t server_ = -1;
    pid_t windowManager_ = -1;
    QString display_;
    QString problem_;
};

} // namespace garvina::testing
