#pragma once

// What the menu window's look keeps between events: the flags its dimming follows, the last
// opacity set and the running fade.

#include <cstdint>
#include <memory>
#include <optional>

#include "menu_fade/fade_logic.h"

class QTimer;

namespace kvn {

// What follows a fade that reached its end.
enum class AfterFade : std::uint8_t { nothing, hide_window };

struct MenuWindowLookState {
    bool menu_shown = false;
    bool focus_seen = false;
    bool has_focus = false;
    bool pinned = false;
    bool app_menu_open = false;
    // Background menus of the levels now open: popup windows that take the focus and the pointer.
    int background_menus_open = 0;
    bool button_recheck_running = false;
    double opacity = 1.0;  // last set on the window
    bool fade_restart_pending = false;
    std::optional<bool> pending_focus;  // a focus request still to make after showing
    std::shared_ptr<QTimer> fade_timer;  // 16 ms steps while a fade runs
    FadeCourse fade;
    AfterFade after_fade = AfterFade::nothing;
};

// A menu of the menu's own is open over it: losing the focus or the pointer to it is no leaving.
inline bool own_menu_open(const MenuWindowLookState& look) {
    return look.app_menu_open || look.background_menus_open > 0;
}

}  // namespace kvn
