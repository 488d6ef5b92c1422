/*
 * Gives a test its own X display: starts Xvfb, learns the display's number from it over a pipe,
 * puts that into DISPLAY, and then starts openbox where it is installed. The server has to be up
 * before the window manager, which is its client, and the destructor ends them the other way
 * round. A failure of the server is kept as text in problem_, while a window manager that is
 * absent or doesn't take over leaves it empty.
 */
#include "XServer.h"

#include <QByteArray>
#include <QStandardPaths>

#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace garvina::testing {

namespace {

// Runs `program` with `arguments` (a null-ended list), keeping `keptOpen` open in it.
pid_t spawn(const QByteArray& program, const std::vector<const char*>& arguments,
            int keptOpen = -1) {
    const pid_t child = fork();
    if (child != 0)
        return child;
    prctl(PR_SET_PDEATHSIG, SIGTERM); // gone with the test, however it ends
    const int quiet = open("/dev/null", O_RDWR);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    // The child would otherwise keep the test's open descriptors, the reading end of the pipe
    // among them.
    for (int fd = 3; fd < 256; ++fd)
        if (fd != keptOpen)
            close(fd);
    execv(program.constData(), const_cast<char* const*>(arguments.data()));
    // Reached only when execv() fails; _exit() leaves alone the exit handlers and buffers copied
    // from the test.
    _exit(127);
}

void end(pid_t child) {
    // kill() with 0 or -1 would signal a whole group of processes or nearly all of them.
    if (child <= 0)
        return;
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
}

// The window manager's own window, once one manages the screen: openbox names it on the root.
bool windowManagerManages(const char* display) {
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    bool manages = false;
    if (!xcb_connection_has_error(connection)) {
        const char name[] = "_NET_SUPPORTING_WM_CHECK";
        // The 1 asks only for an atom that already exists, so looking doesn't create it.
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        if (atom && atom->atom != XCB_ATOM_NONE) {
            xcb_get_property_reply_t* property = xcb_get_property_reply(
                connection,
                xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
            // One window id takes 4 bytes; a property that isn't set has length 0.
            manages = property && xcb_get_property_value_length(property) == 4;
            free(property);
        }
        free(atom);
    }
    xcb_disconnect(connection);
    return manages;
}

} // namespace

XServer::XServer() {
    startServer();
    if (problem_.isEmpty())
        startWindowManager();
}

XServer::~XServer() {
    end(windowManager_);
    end(server_);
}

void XServer::startServer() {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        problem_ = QStringLiteral("Xvfb is not installed");
        return;
    }
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        problem_ = QStringLiteral("no pipe for Xvfb");
        return;
    }
    const QByteArray fd = QByteArray::number(pipeEnds[1]);
    server_ = spawn(xvfb.toLocal8Bit(),
                    {"Xvfb", "-displayfd", fd.constData(), "-screen", "0", "1024x768x24",
                     "-nolisten", "tcp", nullptr},
                    pipeEnds[1]);
    // With the test's copy of the writing end closed, an Xvfb that dies early ends the pipe and
    // read() gives 0 at once, instead of poll() waiting out its 10 seconds.
    close(pipeEnds[1]);
    // Xvfb writes the display's number once it accepts clients.
    pollfd waiting{pipeEnds[0], POLLIN, 0};
    // read() fills at most 15 of the 16 bytes, so the text keeps its ending zero; "1\n" becomes
    // ":1".
    char number[16] = {};
    if (poll(&waiting, 1, 10000) > 0 && read(pipeEnds[0], number, sizeof number - 1) > 0) {
        display_ = QStringLiteral(":%1").arg(QString::fromLatin1(number).trimmed());
        qputenv("DISPLAY", display_.toLocal8Bit());
    } else {
        problem_ = QStringLiteral("Xvfb did not start");
    }
    close(pipeEnds[0]);
}

void XServer::startWindowManager() {
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty())
        return;
    windowManager_ = spawn(openbox.toLocal8Bit(), {"openbox", "--sm-disable", nullptr});
    const QByteArray display = display_.toLocal8Bit();
    // At most 100 pauses of 50 ms, about 5 seconds besides the time the queries take.
    for (int tries = 0; tries < 100 && !windowManagerManages(display.constData()); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!windowManagerManages(display.constData())) {
        end(windowManager_);
        // Keeps the destructor from signalling a process that has already been ended and waited
        // for.
        windowManager_ = -1;
    }
}

} // namespace garvina::testing
