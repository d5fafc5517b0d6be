#pragma once

// What the opening of entries keeps in the App: the program start being tracked until its
// window takes the focus, and the seams that the launcher question and the background check
// of archive members and link targets fill.

#include <QTimer>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "linux/launch_desktop.h"

namespace kvn {

struct App;
struct MenuEntry;

struct OpenEntryHooks {
    // Asks whether the untrusted launcher may start (with the files dropped on it).
    std::function<void(App&, const UntrustedLauncher&, std::span<const std::filesystem::path> files)>
        ask_launcher_question;
    // The file-entry route after the use was counted: unpacks an archive member or checks a
    // link target off the UI thread, then opens. Empty: the entry opens as it is.
    std::function<void(App&, std::size_t level, const MenuEntry& entry, std::chrono::steady_clock::time_point click)>
        unpack_and_open;
};

struct OpenEntryState {
    std::optional<std::chrono::steady_clock::time_point> start_click_time;
    std::unique_ptr<QTimer> start_timer;
    // The menu window's always-on-top state was lowered for a start.
    bool above_removed = false;
    // Entries (by the path that shows busy) whose start is under way on the "open" worker; a
    // second open of one of them waits for nothing and starts nothing.
    std::vector<std::filesystem::path> opening;
    OpenEntryHooks hooks;
};

}  // namespace kvn
