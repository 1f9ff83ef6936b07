#pragma once

// An X server of the test's own (Xvfb, no window manager), so that key
// grabs, focus changes, typed keys and tray hosts of one test never meet
// those of the tests running beside it on the session's display.
// Header-only, like X11Windows.h.
#include "platform/Subprocess.h"

#include <chrono>
#include <optional>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace velmo::testing {

class PrivateXServer {
public:
    // Starts Xvfb on a free display number, which it reports once it
    // accepts connections; empty display() when it did not start.
    PrivateXServer() : server_(options()) {
        std::string number;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd readable{server_.stdoutFD(), POLLIN, 0};
            if (::poll(&readable, 1, 100) <= 0) continue;
            char next = 0;
            if (::read(server_.stdoutFD(), &next, 1) != 1) break;
            if (next == '\n') {
                display_ = ":" + number;
                break;
            }
            number += next;
        }
    }

    // ":N"
    const std::string& display() const { return display_; }

private:
    static Subprocess::Options options() {
        Subprocess::Options options;
        options.executable = "Xvfb";
        options.arguments = {"-displayfd", "1", "-screen", "0", "1600x1000x24", "-nolisten", "tcp", "-noreset"};
        options.pipeStdin = false;
        options.pipeStderr = false;
        return options;
    }

    Subprocess server_;
    std::string display_;
};

} // namespace velmo::testing
