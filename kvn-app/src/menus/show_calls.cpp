// What the shown menu and the menu window's events ask of the rest of the program.

#include <QQuickWindow>
#include <QTimer>

#include "config/config.h"
#include "feedback_window/feedback_window.h"
#include "levels/entry_rows.h"
#include "log/log.h"
#include "text/utf8.h"
#include "menu_window/menu_window.h"
#include "menu_keys/menu_keys.h"
#include "menu_show/menu_show.h"
#include "menu_show/open_timing.h"
#include "menus/menus.h"
#include "open_entry/start_tracking.h"
#include "placement/placement.h"
#include "preview_window/preview_window.h"
#include "run/menu_config.h"
#include "run/run_state.h"
#include "window/desktop_in_view.h"

namespace kvn {

std::shared_ptr<const Config> Menus::take_menu_config(const std::filesystem::path& folder) {
    std::shared_ptr<const Config> config = config_for_menu(levels_.run(), folder);
    if (config == levels_.run().effective_config) return config;
    // A menu without settings of its own gets the raw record, which the one in force may
    // equal without being it: the windows already show it.
    if (levels_.run().effective_config && config_eq(*config, *levels_.run().effective_config)) {
        levels_.run().effective_config = config;
        return config;
    }
    Q_EMIT menu_config_taken(config);
    return config;
}

bool Menus::feedback_window_visible() const {
    return kvn::feedback_window_visible(feedback_);
}

bool Menus::feedback_send_runs() const {
    return kvn::feedback_send_runs(feedback_);
}

bool Menus::menu_shown() const {
    return showing_.menu_shown();
}

bool Menus::bring_to_current_desktop() {
    if (!showing_.bring_to_current_desktop()) return false;
    // The preview beside the menu comes with it; left behind, it stayed shown unseen.
    if (previews_ && previews_->window() && previews_->window()->window())
        bring_to_desktop_in_view(*previews_->window()->window());
    return true;
}

void Menus::close_menu() {
    showing_.close_menu();
}

void Menus::open_main_menu(std::chrono::steady_clock::time_point requested) {
    showing_.open_main_menu(requested);
}

void Menus::toggle_main_menu(std::chrono::steady_clock::time_point requested) {
    if (menu_shown()) {
        if (!bring_to_current_desktop()) close_menu();
    } else {
        open_main_menu(requested);
    }
}

void Menus::forget_menu_position() {
    const bool shown = showing_.menu_shown();
    placement_.reset_menu_position(shown);
    // A hidden menu resets the main menu's position, whichever menu was shown last.
    if (!shown) showing_.forget_main_position();
}

void Menus::focus_changed(bool focused) {
    const bool was_shown = showing_.menu_shown();
    showing_.on_focus_lost(focused);
    if (!focused && was_shown && !showing_.menu_shown()) Q_EMIT closed_by_focus_loss();
}

void Menus::set_pointer_inside(bool inside) {
    showing_.set_pointer_inside(inside);
}

void Menus::note_window_frame() {
    // The work held for the first frame runs once a frame of the shown window is out: the
    // frame of an expose is drawn as it is handled, any other once its update request is.
    // It waits a frame's time more: the X server still has to put the picture on the screen.
    constexpr std::chrono::milliseconds held_work_after_frame{16};
    const QQuickWindow* window = levels_.menu_window() ? levels_.menu_window()->window() : nullptr;
    if (levels_.activity().waits_for_first_frame && window && window->isExposed())
        QTimer::singleShot(held_work_after_frame, &levels_.post_target(), [this] { resume_held_work(levels_); });
    Q_EMIT window_framed();
}

void Menus::frame_drawn() {
    showing_.note_menu_frame();
}

}  // namespace kvn
