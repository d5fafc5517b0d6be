#include "menu_fade/menu_fade.h"

#include <QQuickWindow>
#include <QTimer>

#include <mutex>
#include <utility>

#include "config/config.h"
#include "level_ui/level_arithmetic.h"
#include "levels/level_layout.h"
#include "levels/level_row.h"
#include "dbus/desktop_settings.h"
#include "x11/qt_x11_link.h"
#include "x11/x11_window_look.h"
#include "menu_fade/faded_menu.h"
#include "menu_window/menu_window.h"
#include "menu_window/window_events.h"
#include "placement/level_frames.h"
#include "run/run_state.h"

namespace kvn {

namespace {

QQuickWindow* menu_fade_window(const MenuLevels& menu) {
    return menu.menu_window ? menu.menu_window->window() : nullptr;
}

bool menu_fade_set_opacity(std::uint32_t window, double opacity) {
    const auto link = qt_x11_link();
    return link && set_window_opacity_x11(*link, window, opacity);
}

void menu_fade_stop(MenuWindowLookState& look) {
    if (look.fade_timer) look.fade_timer->stop();
    look.fade_restart_pending = false;
}

void menu_fade_finished(FadedMenu& menu, AfterFade after) {
    if (after == AfterFade::hide_window) menu.fade_out_done();
}

void menu_fade_step(FadedMenu& menu) {
    auto& look = menu.look;
    const FadeTick tick = fade_tick(look.fade, std::chrono::steady_clock::now());
    const auto window = menu_x11_window(menu);
    if (window && menu_fade_set_opacity(*window, tick.opacity)) look.opacity = tick.opacity;
    if (!tick.done) return;
    if (look.fade_timer) look.fade_timer->stop();
    menu_fade_finished(menu, std::exchange(look.after_fade, AfterFade::nothing));
}

// The last shape sent to the window system, for every menu window of the process.
struct MenuFadeSentShape {
    std::mutex lock;
    std::optional<SentShape> shape;
};

MenuFadeSentShape& menu_fade_sent_shape() {
    static MenuFadeSentShape sent;
    return sent;
}

}  // namespace

std::optional<std::uint32_t> menu_x11_window(const MenuLevels& menu) {
    if (menu.run.test_mode || !qt_uses_x11()) return std::nullopt;
    QQuickWindow* window = menu_fade_window(menu);
    if (!window || !window->handle()) return std::nullopt;
    return static_cast<std::uint32_t>(window->winId());
}

void update_active_look(FadedMenu& menu) {
    const auto& look = menu.look;
    const InactiveLookFacts facts{look.menu_shown,    look.focus_seen,
                                  look.has_focus,     look.pinned,
                                  own_menu_open(look), look.button_recheck_running,
                                  menu.pending_start.has_value()};
    const bool inactive = menu_looks_inactive(facts);
    if (menu_fade_window(menu)) menu.menu_window->model().set_levels_faded(inactive);
    menu.show_inactive_look(inactive);
}

bool start_opacity_fade(FadedMenu& menu, std::uint32_t window, double target, AfterFade after) {
    auto& look = menu.look;
    menu_fade_stop(look);
    const double from = look.opacity;
    const double seconds = fade_duration_seconds(from, target);
    if (!(seconds > 0)) {
        if (!menu_fade_set_opacity(window, target)) return false;
        look.opacity = target;
        menu_fade_finished(menu, after);
        return true;
    }
    // The window system's opacity first matches the recorded one.
    if (!menu_fade_set_opacity(window, from)) return false;
    look.opacity = from;
    look.fade = {from, target, std::chrono::steady_clock::now(), std::chrono::duration<double>(seconds)};
    look.after_fade = after;
    if (!look.fade_timer) {
        look.fade_timer = std::make_shared<QTimer>();
        look.fade_timer->setInterval(16);
        // The timer lives in the menu it calls back into.
        QObject::connect(look.fade_timer.get(), &QTimer::timeout, [faded = &menu] { menu_fade_step(*faded); });
    }
    look.fade_timer->start();
    return true;
}

void finish_show_fade(FadedMenu& menu) {
    auto& look = menu.look;
    const auto window = menu_x11_window(menu);
    const bool faded = window && menu_config(menu).use_fading && !reduce_motion_wanted() &&
                       start_opacity_fade(menu, *window, 1.0, AfterFade::nothing);
    if (!faded) {
        menu_fade_stop(look);
        if (window && look.opacity < 1.0 && menu_fade_set_opacity(*window, 1.0)) look.opacity = 1.0;
    }
    look.pending_focus.reset();
}

std::vector<LogicalRect> level_rects(const PlacedMenu& menu) {
    const auto& metrics = menu.metrics;
    ShapeWindow window{menu.placement.max_level_height, metrics.levels_from_bottom, metrics.window_height};
    if (const QQuickWindow* quick = menu_fade_window(menu)) window.height = quick->height();
    std::vector<ShapeColumn> levels;
    levels.reserve(menu.levels.size());
    for (const auto& level : menu.levels) {
        levels.push_back({level.x, level.anchor_y, level.width,
                          level_content_height(menu, static_cast<std::size_t>(&level - menu.levels.data()), level),
                          level.loading});
    }
    std::vector<ShapeColumn> frames;
    if (const auto& model = menu.placement.frames)
        for (const auto& frame : model->rows()) frames.push_back({frame.x, frame.y, frame.width, frame.height, false});
    return level_rects(window, levels, frames);
}

void set_window_shape(const PlacedMenu& menu) {
    // The levels never fill the menu window: the space around them lets clicks through.
    const auto window = menu_x11_window(menu);
    if (!window) return;
    const QQuickWindow* quick = menu_fade_window(menu);
    const auto rects = physical_shape_rects(level_rects(menu), quick->devicePixelRatio());
    const auto link = qt_x11_link();
    auto& sent = menu_fade_sent_shape();
    const std::lock_guard guard(sent.lock);
    const ShapeRequest request = shape_request_for(sent.shape, *window, rects);
    bool accepted = false;
    if (request == ShapeRequest::set) accepted = link && set_input_shape_x11(*link, *window, rects);
    if (request == ShapeRequest::clear) accepted = link && clear_input_shape_x11(*link, *window);
    sent.shape = shape_after_request(request, accepted, *window, rects, std::move(sent.shape));
}

}  // namespace kvn
