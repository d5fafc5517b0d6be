#pragma once

// The opening of the menu's entries and paths: the start being tracked, the starts under way,
// and what opening asks of the parts built above it (the check of archive members and links,
// the launcher question).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "desktop/launch_desktop.h"
#include "io/io_error.h"
#include "open_entry/open_entry.h"
#include "open_entry/open_entry_state.h"
#include "open_entry/open_path.h"

namespace kvn {

struct MenuEntry;
class Levels;
class Notices;
class Showing;

// A file entry chosen in a level, its use counted: an archive member is unpacked first, a
// link's target checked, both off the UI thread; then it opens.
class EntryChecks {
public:
    virtual void check_and_open(std::size_t level, const MenuEntry& entry) = 0;

protected:
    ~EntryChecks() = default;
};

// A launcher the desktop does not trust: asks before it starts, with the files dropped on it
// (none when opened from the menu).
class LauncherQuestions {
public:
    virtual void ask(const UntrustedLauncher& launcher, std::vector<std::filesystem::path> dropped_files) = 0;

protected:
    ~LauncherQuestions() = default;
};

class Opening {
public:
    // All outlive it; the check and the question open through it, so they may be made
    // before it.
    Opening(Levels& menu, Notices& notices, Showing& showing, EntryChecks& checks, LauncherQuestions& launchers);
    ~Opening();
    Opening(const Opening&) = delete;
    Opening& operator=(const Opening&) = delete;

    // A row chosen: a section folds, a folder opens as the next level, a file is opened.
    void activate_entry(std::size_t level, std::int32_t row);
    // The file-entry route: ignored while the entry's program is starting; counts the use, then
    // the background check of archive members and link targets.
    void open_file_entry(std::size_t level, const MenuEntry& entry);
    // The same for a file of an open level, the level found by the file's folder.
    void open_level_file(const MenuEntry& entry);
    // The check's answers: a link whose target is gone or silent is a warning.
    void open_checked_file_entry(std::size_t level, const MenuEntry& entry, LinkState state,
                                 std::chrono::steady_clock::time_point click);
    void open_unpacked_entry(std::size_t level, const MenuEntry& entry,
                             const IoResult<std::filesystem::path>& unpacked,
                             std::chrono::steady_clock::time_point click);
    // A double click on a row; the first click may have opened the file already.
    void on_row_double_click(std::int32_t level, std::int32_t row);

    // `display` is the entry the user chose (it shows busy); `second` the resolved link target
    // beside a link entry. Test mode only records what would open. Otherwise the start runs on
    // the "open" worker and its answer comes back through the event loop. A start is tracked
    // from the call on while the menu is shown, and again from the answer; a failure ends the
    // tracking and is logged (an untrusted launcher leads to the launcher question; the level
    // of an entry gone meanwhile is read again). While the start of `display` is under way,
    // opening it again starts nothing.
    // `asked`: for a launcher the user answered the question for, its text as it was asked about.
    void open_path(const std::filesystem::path& path, const std::optional<std::filesystem::path>& second,
                   const std::filesystem::path& display, std::chrono::steady_clock::time_point click, OpenMode mode,
                   std::optional<std::string> asked = std::nullopt);
    // A path, or the archive holding it shown in the file manager.
    void open_path_or_reveal_archive(const std::filesystem::path& path);

    // Ends the tracking; `reason` "Fokus abgegeben" or "Zeitlimit" goes into the timing line.
    void finish_program_start(std::string_view reason);
    // A start that failed: its rows lose the busy mark, the menu goes back to its pointer and
    // focus rules; no timing line, no closing.
    void abandon_program_start();
    // The menu closed during a start: forgotten without touching rows or writing a timing line.
    void drop_program_start();

    // What the opening keeps, to read.
    const OpenEntryState& state() const { return state_; }

private:
    void track_start(const std::filesystem::path& display, std::chrono::steady_clock::time_point click);
    void answer(const std::filesystem::path& path, const std::filesystem::path& display,
                std::chrono::steady_clock::time_point click, const LaunchResult<>& result, bool gone);
    // The chosen entry was removed from outside before its level heard of it.
    void entry_gone(const std::filesystem::path& display);
    // The menu window's always-on-top state while a program starts under XWayland.
    void lower_menu_above_for_start();
    void restore_menu_above_after_start();

    Levels& menu_;
    Notices& notices_;
    Showing& showing_;
    EntryChecks& checks_;
    LauncherQuestions& launchers_;
    OpenEntryState state_;
};

}  // namespace kvn
