#pragma once

// Running the desktop's own tools as independent peers of what the platform layer answers.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "x11/pointer_button.h"
#include "test_support.h"

namespace kvn::test {

struct ShellRun {
    int status = -1;  // the exit status, or -1 when it did not exit normally
    std::string output;
};

// Runs a shell command line and collects its standard output.
inline ShellRun run_shell(const std::string& command) {
    ShellRun run;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, got);
    const int status = ::pclose(pipe);
    if (status != -1 && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    return run;
}

// A text in single quotes for a shell command line.
inline std::string shell_quoted(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

// Whether a program can be found on PATH.
inline bool have_program(const std::string& name) {
    return run_shell("command -v " + shell_quoted(name) + " >/dev/null 2>&1").status == 0;
}

// A peer program's output and exit status, its errors joined to the output, bounded in time.
inline ShellRun run_peer(const std::string& command) { return run_shell("timeout 60 " + command + " 2>&1"); }

// Debian's own Python, where the distribution's modules (python3-xdg) are installed.
inline constexpr const char* system_python = "/usr/bin/python3";

// Runs a Python program with the system Python and gives its output.
inline ShellRun run_python(const std::filesystem::path& dir, std::string_view program) {
    const auto script = dir / "peer.py";
    write_file(script, program);
    return run_shell(std::string(system_python) + " " + shell_quoted(script.string()) + " 2>&1");
}

// A connection of its own to the test display; none without one.
struct X11TestDisplay {
    xcb_connection_t* connection = nullptr;
    X11Link link;
    X11TestDisplay() = default;
    X11TestDisplay(const X11TestDisplay&) = delete;
    X11TestDisplay& operator=(const X11TestDisplay&) = delete;
    ~X11TestDisplay() {
        if (connection) xcb_disconnect(connection);
    }
};

inline std::unique_ptr<X11TestDisplay> open_x11_test_display() {
    if (!std::getenv("DISPLAY")) return nullptr;
    auto display = std::make_unique<X11TestDisplay>();
    int screen_number = 0;
    // The server resets when its last client leaves and refuses connections meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        display->connection = xcb_connect(nullptr, &screen_number);
        if (!xcb_connection_has_error(display->connection)) break;
        xcb_disconnect(display->connection);
        display->connection = nullptr;
        if (std::chrono::steady_clock::now() > deadline) return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(display->connection));
    for (int i = 0; i < screen_number; ++i) xcb_screen_next(&screens);
    display->link = {display->connection, screens.data->root};
    return display;
}

}  // namespace kvn::test
