#pragma once

// What the menu keeps between the steps of loading, opening and selecting levels: the
// open-delay timer, the hovered row, the last opened entry, the measurement of a level
// opening, and the seams that later parts of the menu (actions, previews, the window's own
// properties) fill.

#include <QTimer>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "linux/launch_desktop.h"
#include "log/timing.h"
#include "zip/zip_error.h"

namespace kvn {

struct MenuEntry;

// The waits of a level load that misses the cache. Tests shorten them; the program keeps
// these values.
struct LevelLoadTimings {
    std::chrono::milliseconds reveal{100};    // a new level shows "loading" only after this
    std::chrono::milliseconds report{9'900};  // then this long until "not responding"
};

// The steps of one level opening, for the "[timing]" log; only with `log_timing`.
struct LevelOpenTiming {
    std::size_t level = 0;
    SubmenuSteps steps;
    // Marks: opened, listing arrived, rows built, update done.
    static constexpr std::size_t opened = 0, listing = 1, rows = 2, done = 3;
};

// The menu's answers from parts built elsewhere. Each may stay empty; the menu then goes on
// without it (no preview to follow, nothing opened, ...).
struct LevelActionHooks {
    std::function<bool()> preview_shown;
    std::function<void(const std::filesystem::path& path)> follow_selection_preview;
    // Commits the rename or new entry being edited in place.
    std::function<void()> commit_rename;
    // A file of a level: unpacked first when it lies in an archive, then opened; its use is
    // counted.
    std::function<void(const MenuEntry& entry)> open_file;
    std::function<void(const MenuEntry& entry)> record_entry_usage;
    std::function<void(const std::filesystem::path& path)> open_path;
    std::function<void(const std::filesystem::path& path)> reveal_path;
    std::function<void()> restore_pending_selection;
    // Something dragged from outside hovers over the menu.
    std::function<bool()> drag_over_menu;
    // The menu window's own properties.
    std::function<void(std::int32_t level)> set_window_active_level;
    std::function<void(std::int32_t button)> set_window_notice_focus;
    // The window forgets a stored level index deeper than `level`.
    std::function<void(std::size_t level)> forget_window_levels_after;
    // A launcher the desktop does not trust: asks before it starts, with the files dropped
    // on it (none when opened from the menu).
    std::function<void(const UntrustedLauncher& launcher, std::vector<std::filesystem::path> dropped_files)>
        ask_launcher_question;
    // A file entry chosen in a level: an archive member is unpacked first, a link's target
    // checked, both off the UI thread; then the opening below.
    std::function<void(std::size_t level, const MenuEntry& entry)> unpack_and_open;
    // Whether the entry is the program whose start is still pending.
    std::function<bool(const MenuEntry& entry)> is_starting_entry;
    // Opens an archive member from its unpacked copy, or reports the unpack's failure.
    std::function<void(std::size_t level, const MenuEntry& entry, const ZipResult<std::filesystem::path>& unpacked,
                       std::chrono::steady_clock::time_point start)>
        open_unpacked_entry;
    // Opens a checked file entry; link state 0 target there, 1 missing, 2 not answering.
    std::function<void(std::size_t level, const MenuEntry& entry, std::uint8_t link_state,
                       std::chrono::steady_clock::time_point start)>
        open_checked_file_entry;
};

struct LevelActivity {
    LevelLoadTimings load_timings;
    // One open-delay timer for the app: a new start replaces the pending one.
    std::unique_ptr<QTimer> open_delay_timer;
    std::size_t open_delay_level = 0;
    std::int32_t open_delay_row = -1;
    // The row the pointer (or a drag) last hovered.
    std::optional<std::pair<std::size_t, std::int32_t>> hovered_row;
    // A second activation of the same entry within 500 ms is ignored.
    std::optional<std::filesystem::path> last_opened;
    std::unique_ptr<QTimer> last_opened_timer;
    std::optional<LevelOpenTiming> open_timing;
    // The notice button that F6 put the keyboard on; 0: none.
    std::int32_t notice_focus = 0;
    LevelActionHooks hooks;
};

}  // namespace kvn
