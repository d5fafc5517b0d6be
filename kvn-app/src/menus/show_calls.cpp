// What the shown menu and the menu window's events ask of the rest of the program.

#include <QCoreApplication>
#include <QEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include "config/config.h"
#include "config/hotkey.h"
#include "feedback_window/feedback_window.h"
#include "file_actions/drag_out.h"
#include "file_actions/drop_menu.h"
#include "levels/entry_rows.h"
#include "log/log.h"
#include "text/utf8.h"
#include "globals/window_globals.h"
#include "menu_window/menu_window.h"
#include "menu_fade/menu_fade.h"
#include "menu_keys/menu_keys.h"
#include "menu_show/menu_show.h"
#include "menu_show/open_timing.h"
#include "menus/menus.h"
#include "open_entry/start_tracking.h"
#include "placement/placement.h"
#include "placement/move_events.h"
#include "run/menu_config.h"
#include "run/run_state.h"

namespace kvn {

std::shared_ptr<const Config> Menus::take_menu_config(const std::filesystem::path& folder) {
    std::shared_ptr<const Config> config = config_for_menu(run, folder);
    if (config == run.effective_config) return config;
    // A menu without settings of its own gets the raw record, which the one in force may
    // equal without being it: the windows already show it.
    if (run.effective_config && config_eq(*config, *run.effective_config)) {
        run.effective_config = config;
        return config;
    }
    Q_EMIT menu_config_taken(config);
    return config;
}

bool Menus::feedback_window_visible() const {
    return kvn::feedback_window_visible(feedback);
}

bool Menus::menu_shown() const {
    return showing_.menu_shown();
}

void Menus::close_menu() {
    showing_.close_menu();
}

void Menus::open_main_menu(std::chrono::steady_clock::time_point requested) {
    showing_.open_main_menu(requested);
}

void Menus::toggle_main_menu(std::chrono::steady_clock::time_point requested) {
    if (menu_shown()) {
        close_menu();
    } else {
        open_main_menu(requested);
    }
}

bool Menus::mouse_trigger_button(Qt::MouseButton button) const {
    if (!keys_.input().mouse_trigger_armed || !run.effective_config) return false;
    const auto hotkey = parse_mouse_hotkey(run.effective_config->mouse_hotkey);
    if (!hotkey || hotkey->modifiers != 0) return false;
    switch (hotkey->button) {
        case MouseButton::middle: return button == Qt::MiddleButton;
        case MouseButton::back: return button == Qt::BackButton;
        case MouseButton::forward: return button == Qt::ForwardButton;
    }
    return false;
}

namespace {

DragImage* menus_drag_image(const Menus& menus) {
    if (!menus.menu_window || !menus.menu_window->globals()) return nullptr;
    return menus.menu_window->globals()->drag_image.get();
}

}  // namespace

void Menus::drag_out_pointer_moved(QPointF position) {
    if (auto request = std::exchange(drops.drag_out_request, std::nullopt)) {
        start_drag_out(*this, drops, request->first, request->second, false);
        return;
    }
    if (!keys_.input().pointer_pressed) return;
    keys_.input().moved_while_pressed = true;
    if (DragImage* image = menus_drag_image(*this)) {
        image->set_pointer_x(position.x());
        image->set_pointer_y(position.y());
        image->set_moved_count(image->moved_count() + 1);
    }
}

void Menus::touch_drag_state(bool keep) {
    const bool released = std::exchange(keys_.input().press_released, false);
    if (!keys_.input().pointer_pressed && !(keep && released)) return;
    DragImage* image = menus_drag_image(*this);
    if (keep) {
        if (image) image->set_touch_count(image->touch_count() + 1);
        return;
    }
    // The press went with the focus: the window forgets its hover and its press.
    if (QQuickWindow* window = menu_window ? menu_window->window() : nullptr) {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(window, &leave);
        if (QQuickItem* grabber = window->mouseGrabberItem()) grabber->ungrabMouse();
    }
    if (image) image->set_cursor_count(image->cursor_count() + 1);
}

void Menus::update_drag_hover(std::optional<QPointF> position) {
    kvn::update_drag_hover(*this, drops, position);
}

void Menus::handle_drop(QPointF position, const DroppedContent& content) {
    // The row under the drop opens nothing: rows hover again once the pointer moves.
    if (menu_is_shown()) {
        keys_.input().pointer_moved = false;
        keys_.input().motion.reset();
    }
    kvn::handle_drop(*this, drops, launcher_, undo_, position, content,
                     [this](const std::filesystem::path& folder, const std::string& address,
                            const std::optional<std::string>& title) {
                         open_link_dialog(*this, links, folder, address, title);
                     });
}

void Menus::clear_pointer_press() {
    keys_.input().moved_while_pressed = false;
}

void Menus::forget_menu_position() {
    const bool shown = showing_.menu_shown();
    placement_.reset_menu_position(shown);
    // A hidden menu resets the main menu's position, whichever menu was shown last.
    if (!shown) showing_.forget_main_position();
}

std::optional<QPoint> Menus::last_given_position() const {
    return placement_.given_window_position();
}

void Menus::follow_user_move(QPoint position) {
    placement_.follow_user_window_move(position);
}

void Menus::start_move_timer() {
    placement_.keep_move_timer_going();
}

void Menus::rescale_levels() {
    placement_.rescale_menu_levels();
}

void Menus::focus_changed(bool focused) {
    const bool was_shown = showing_.menu_shown();
    showing_.on_focus_lost(focused);
    if (!focused && was_shown && !showing_.menu_shown()) Q_EMIT closed_by_focus_loss();
}

void Menus::set_pointer_inside(bool inside) {
    showing_.set_pointer_inside(inside);
}

void Menus::update_ime_area(bool forced) {
    keys_.update_ime_area(forced);
}

std::optional<QPointF> Menus::keyboard_row_position() const {
    return keyboard_row_point(*this);
}

void Menus::set_window_shape() {
    kvn::set_window_shape(*this, placement_);
}

void Menus::note_window_frame() {
    // The rows past the first screen are made once a frame of the shown window is out: the
    // frame of an expose is drawn as it is handled, any other once its update request is.
    const QQuickWindow* window = menu_window ? menu_window->window() : nullptr;
    if (activity.waits_for_first_frame && window && window->isExposed())
        QTimer::singleShot(0, &post_target(), [this] { resume_entry_rows(*this); });
    Q_EMIT window_framed();
}

void Menus::frame_drawn() {
    showing_.note_menu_frame();
}

}  // namespace kvn
