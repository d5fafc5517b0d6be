#pragma once

// The rules that keep a shown menu open or close it: focus loss, the pointer leaving, the
// pinned state, the additional menus and the hot keys. Pure: the caller gathers the facts.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

#include "config/config.h"

namespace kvn {

// What decides whether losing the focus closes the menu.
struct FocusLossFacts {
    bool menu_shown = false;
    bool focus_seen = false;  // a window that never had the focus is not closed by losing it
    bool close_on_focus_lost = true;
    bool pointer_inside = false;
    bool drag_out = false;
    bool app_menu_open = false;
    bool dialog_open = false;
};

// Whether the focus loss closes the menu, before the held-button and pinned checks.
bool focus_loss_closes(const FocusLossFacts& facts);

// What decides whether the close delay runs.
struct PointerFacts {
    bool menu_shown = false;
    bool pointer_inside = false;
    bool has_focus = false;
    bool pinned = false;
    bool drag_out = false;
    bool app_menu_open = false;
    bool moving = false;
    bool program_start_pending = false;
    bool preview_open = false;
    bool dialog_open = false;
};

enum class CloseTimerStep : unsigned char { start, stop, leave };

// Start the close delay, stop it, or leave it as it is (all hold but the menu is not shown).
CloseTimerStep close_timer_step(const PointerFacts& facts);

// Whether the pointer watch runs: over a shown, unpinned menu without the focus.
bool pointer_watch_wanted(const PointerFacts& facts);

// The close delay fired: whether it closes the menu.
bool close_delay_closes(bool pointer_inside, bool button_held, bool pinned);

// The key of a menu's saved position: none for the main menu and for a folder that is no
// additional menu's, else the folder.
std::optional<std::filesystem::path> menu_key_for(const Config& config, const std::filesystem::path& path);

enum class FolderMenuStep : unsigned char { nothing, close_only, close_and_open, open };

// What a request for additional menu n does, given the folder level 0 shows while the menu is
// shown (none when hidden).
FolderMenuStep folder_menu_step(const Config& config, std::size_t n,
                                const std::optional<std::filesystem::path>& shown_root);

// What the window does with its opacity before a show.
enum class ShowFade : unsigned char {
    none,         // not X11: shown as it is
    from_current, // a fade-out was running: fade up from where it stands
    from_zero,    // made transparent, faded in after the first frame
};
ShowFade show_fade_start(bool x11_window, bool fade_running, double opacity);

// A hot key for additional menu n while the menu is closed: whether the press is the one that
// just closed menu n (and so opens nothing).
bool folder_hotkey_swallowed(const Config& config, std::size_t n,
                             std::optional<std::chrono::steady_clock::time_point> last_close,
                             std::chrono::steady_clock::time_point press,
                             const std::optional<std::filesystem::path>& last_root);

// The same for the main menu's hot key: within 150 ms of the last close.
bool main_hotkey_swallowed(std::optional<std::chrono::steady_clock::time_point> last_close,
                           std::chrono::steady_clock::time_point press);

}  // namespace kvn
