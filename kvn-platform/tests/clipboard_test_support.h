#pragma once

// A display of the test's own, so that clipboard tests never meet another test's selection,
// a clipboard owner that takes the selection and never answers, and xclip as another owner.

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "own_display.h"
#include "x11/x11_clipboard.h"

namespace kvn::test {

// The display of the process's clipboard tests, with the clipboard service started on it; the
// rest of the process keeps its DISPLAY. None without Xvfb.
inline const OwnDisplay* clipboard_test_display() {
    static OwnDisplay* const display = [] {
        auto* own = new OwnDisplay;
        if (!own->running()) return own;
        const char* before = std::getenv("DISPLAY");
        const std::string kept = before ? before : "";
        ::setenv("DISPLAY", own->name().c_str(), 1);
        // The service's connection lives until the process ends, and with it the display: no
        // clipboard thread is left to see its server go away during the exit.
        if (clipboard_service_running()) own->release();
        if (before) ::setenv("DISPLAY", kept.c_str(), 1);
        else ::unsetenv("DISPLAY");
        return own;
    }();
    static const struct Stop {
        ~Stop() { delete display; }
    } stop;
    return display->running() ? display : nullptr;
}

// Owns CLIPBOARD (or another selection) on a connection of its own whose events nobody ever
// reads.
class SilentClipboardOwner {
public:
    explicit SilentClipboardOwner(const std::string& display, const std::string& selection = "CLIPBOARD") {
        int screen_number = 0;
        connection_ = xcb_connect(display.c_str(), &screen_number);
        if (xcb_connection_has_error(connection_)) return;
        auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        for (int i = 0; i < screen_number; ++i) xcb_screen_next(&screens);
        window_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screens.data->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection_,
            xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(selection.size()), selection.c_str()), nullptr);
        if (!atom) return;
        xcb_set_selection_owner(connection_, window_, atom->atom, XCB_CURRENT_TIME);
        xcb_get_selection_owner_reply_t* owner =
            xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, atom->atom), nullptr);
        owns_ = owner && owner->owner == window_;
        std::free(owner);
        std::free(atom);
    }
    ~SilentClipboardOwner() { xcb_disconnect(connection_); }
    SilentClipboardOwner(const SilentClipboardOwner&) = delete;
    SilentClipboardOwner& operator=(const SilentClipboardOwner&) = delete;

    bool owns() const { return owns_; }
    std::uint32_t window() const { return window_; }

private:
    xcb_connection_t* connection_ = nullptr;
    std::uint32_t window_ = 0;
    bool owns_ = false;
};

// xclip owning the clipboard with the file's bytes as `target`, in the foreground until stopped.
struct XclipOwner {
    pid_t pid = -1;
    XclipOwner(const std::string& display, const std::filesystem::path& file, const std::string& target) {
        pid = ::fork();
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::setenv("DISPLAY", display.c_str(), 1);
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, STDOUT_FILENO);
            ::execlp("xclip", "xclip", "-quiet", "-selection", "clipboard", "-t", target.c_str(), "-i",
                     file.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~XclipOwner() {
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
    XclipOwner(const XclipOwner&) = delete;
    XclipOwner& operator=(const XclipOwner&) = delete;
};

// Waits (20 s at most) until a window other than `own` owns the clipboard.
inline bool wait_for_other_clipboard_owner(std::optional<std::uint32_t> own) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        const auto owner = selection_owner_window();
        if (owner && owner != own) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace kvn::test
