/*
 * Fades the menu window by setting its X11 opacity from a 16 ms timer. start_opacity_fade records
 * the start, target and time; step then sets the opacity due at each tick, and the last tick emits
 * faded_out if the fade was to hide the window. The opacity last set is kept in state_, so a fade
 * that replaces a running one starts where that one had got to.
 */
#include "menu_fade/fade.h"

#include <QQuickWindow>
#include <QTimer>

#include <utility>

#include "config/config.h"
#include "dbus/desktop_settings.h"
#include "levels/level_row.h"
#include "levels/levels.h"
#include "menu_fade/menu_fade.h"
#include "menu_window/menu_window.h"
#include "x11/qt_x11_link.h"
#include "x11/x11_window_look.h"

namespace kvn {

Fade::Fade(Levels& menu) : menu_(menu) {}

Fade::~Fade() = default;

void Fade::show_inactive_look(bool inactive) {
    if (menu_.menu_window() && menu_.menu_window()->window()) menu_.menu_window()->model().set_levels_faded(inactive);
    Q_EMIT inactive_look_shown(inactive);
}

bool Fade::set_opacity(std::uint32_t window, double opacity) {
    const auto link = qt_x11_link();
    if (!link || !set_window_opacity_x11(*link, window, opacity)) return false;
    // Recorded only once the link took it, so a failed call leaves the last applied value.
    state_.opacity = opacity;
    return true;
}

// Emits nothing: a fade cut short here never reports faded_out.
void Fade::stop() {
    if (state_.fade_timer) state_.fade_timer->stop();
    state_.fade_restart_pending = false;
}

bool Fade::running() const { return state_.fade_timer && state_.fade_timer->isActive(); }

void Fade::finished(AfterFade after) {
    if (after == AfterFade::hide_window) Q_EMIT faded_out();
}

void Fade::step() {
    const FadeTick tick = fade_tick(state_.fade, std::chrono::steady_clock::now());
    if (const auto window = menu_x11_window(menu_)) set_opacity(*window, tick.opacity);
    if (!tick.done) return;
    if (state_.fade_timer) state_.fade_timer->stop();
    // The timer is stopped and after_fade cleared first, so a faded_out handler may start a new
    // fade without it being undone here.
    finished(std::exchange(state_.after_fade, AfterFade::nothing));
}

bool Fade::start_opacity_fade(std::uint32_t window, double target, AfterFade after) {
    stop();
    const double from = state_.opacity;
    const double seconds = fade_duration_seconds(from, target);
    // No time to fade: the target is set at once and faded_out may be emitted before this returns.
    // The negated test catches NaN too.
    if (!(seconds > 0)) {
        if (!set_opacity(window, target)) return false;
        finished(after);
        return true;
    }
    // The window system's opacity first matches the recorded one.
    if (!set_opacity(window, from)) return false;
    state_.fade = {from, target, std::chrono::steady_clock::now(), std::chrono::duration<double>(seconds)};
    state_.after_fade = after;
    if (!state_.fade_timer) {
        state_.fade_timer = std::make_shared<QTimer>();
        state_.fade_timer->setInterval(16);
        QObject::connect(state_.fade_timer.get(), &QTimer::timeout, this, [this] { step(); });
    }
    state_.fade_timer->start();
    return true;
}

void Fade::finish_show_fade() {
    const auto window = menu_x11_window(menu_);
    const bool faded = window && menu_config(menu_).use_fading && !reduce_motion_wanted() &&
                       start_opacity_fade(*window, 1.0, AfterFade::nothing);
    // Without a fade, one still running must stop, or its next tick would overwrite the full
    // opacity.
    if (!faded) {
        stop();
        if (window && state_.opacity < 1.0) set_opacity(*window, 1.0);
    }
    state_.pending_focus.reset();
}

}  // namespace kvn
