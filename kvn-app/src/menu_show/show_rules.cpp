/*
 * Decides from facts passed in whether a shown menu stays open, which additional menu a request
 * opens or closes, how a show starts its fade, and whether a hot key press is ignored. The
 * functions keep no state and set no timers; acting on the answers is left to the caller. Folders
 * are compared with same_path throughout.
 */
#include "menu_show/show_rules.h"

#include "lib/path_key.h"

namespace kvn {

bool focus_loss_closes(const FocusLossFacts& f) {
    return f.menu_shown && f.focus_seen && f.close_on_focus_lost && !f.pointer_inside && !f.drag_out &&
           !f.app_menu_open && !f.dialog_open;
}

CloseTimerStep close_timer_step(const PointerFacts& f) {
    // One fact that keeps the menu open is enough to stop the delay, even while the menu is
    // hidden.
    const bool holds = !f.pointer_inside && !f.has_focus && !f.pinned && !f.drag_out && !f.app_menu_open &&
                       !f.moving && !f.program_start_pending && !f.preview_open && !f.dialog_open;
    if (!holds) return CloseTimerStep::stop;
    return f.menu_shown ? CloseTimerStep::start : CloseTimerStep::leave;
}

bool pointer_watch_wanted(const PointerFacts& f) {
    return f.pointer_inside && f.menu_shown && !f.pinned && !f.has_focus;
}

bool close_delay_closes(bool pointer_inside, bool button_held, bool pinned) {
    return !pointer_inside && !button_held && !pinned;
}

std::optional<std::filesystem::path> menu_key_for(const Config& config, const std::filesystem::path& path) {
    // Tested first, so the main folder gets no key even if it is also listed as an additional
    // menu.
    if (same_path(path, config.root)) return std::nullopt;
    for (const auto& other : config.other_roots) {
        // Returns the configured path, not the caller's spelling of it.
        if (same_path(other.path, path)) return other.path;
    }
    return std::nullopt;
}

FolderMenuStep folder_menu_step(const Config& config, std::size_t n,
                                const std::optional<std::filesystem::path>& shown_root) {
    // The range check must come before other_roots is indexed below.
    if (n >= config.other_roots.size()) return FolderMenuStep::nothing;
    if (!shown_root) return FolderMenuStep::open;
    if (same_path(*shown_root, config.other_roots[n].path)) return FolderMenuStep::close_only;
    return FolderMenuStep::close_and_open;
}

ShowFade show_fade_start(bool x11_window, bool fade_running, double opacity) {
    // A running fade that has already reached opacity 0 is not continued but falls through to the
    // window check.
    if (fade_running && opacity > 0) return ShowFade::from_current;
    // A window hidden at opacity 0 is faded in from there as well.
    if (x11_window) return ShowFade::from_zero;
    return ShowFade::none;
}

namespace {
constexpr auto show_rules_swallow_window = std::chrono::milliseconds(150);
}  // namespace

bool main_hotkey_swallowed(std::optional<std::chrono::steady_clock::time_point> last_close,
                           std::chrono::steady_clock::time_point press) {
    // The limit is inclusive: after a close at 1000 ms, a press at 1150 ms is swallowed and one at
    // 1151 ms is not. A press stamped before the close is swallowed too.
    return last_close && press <= *last_close + show_rules_swallow_window;
}

bool folder_hotkey_swallowed(const Config& config, std::size_t n,
                             std::optional<std::chrono::steady_clock::time_point> last_close,
                             std::chrono::steady_clock::time_point press,
                             const std::optional<std::filesystem::path>& last_root) {
    // Settles the index and the missing root before either is used below.
    if (!main_hotkey_swallowed(last_close, press) || n >= config.other_roots.size() || !last_root) return false;
    return same_path(*last_root, config.other_roots[n].path);
}

}  // namespace kvn
