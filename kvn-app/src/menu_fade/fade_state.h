#pragma once

// What the menu window's fade keeps between events: the last opacity set and the running fade.

#include <cstdint>
#include <memory>
#include <optional>

#include "menu_fade/fade_logic.h"

class QTimer;

namespace kvn {

// What follows a fade that reached its end.
enum class AfterFade : std::uint8_t { nothing, hide_window };

struct FadeState {
    double opacity = 1.0;  // last set on the window
    bool fade_restart_pending = false;
    std::optional<bool> pending_focus;  // a focus request still to make after showing
    std::shared_ptr<QTimer> fade_timer;  // 16 ms steps while a fade runs
    FadeCourse fade;
    AfterFade after_fade = AfterFade::nothing;
};

}  // namespace kvn
