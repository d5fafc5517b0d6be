#include "menu_keys/keys.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include "config/config.h"
#include "config/hotkey.h"
#include "globals/window_globals.h"
#include "menu_window/menu_window.h"
#include "menu_show/menu_show.h"
#include "levels/level_layout.h"
#include "levels/levels.h"
#include "menu_show/showing.h"
#include "placement/move_events.h"
#include "run/run_state.h"

namespace kvn {

Keys::Keys(Levels& menu, Placement& placement, Notices& notices, Showing& showing, Opening& opening,
           LevelActions& level_actions, Undo& undo, KeyPreview& preview, KeyLinks& links)
    : menu_(menu),
      placement_(placement),
      notices_(notices),
      showing_(showing),
      opening_(opening),
      level_actions_(level_actions),
      undo_(undo),
      preview_(preview),
      links_(links) {}

std::optional<QPointF> Keys::level_position(std::size_t level) const {
    if (level >= state_.level_positions.size()) return std::nullopt;
    return state_.level_positions[level];
}

QPointF Keys::level_screen_position(std::size_t level) const {
    const QPointF origin = menu_.menu_window() ? menu_.menu_window()->position() : QPointF();
    return origin + level_position(level).value_or(QPointF());
}

bool Keys::menu_shown() const {
    return showing_.menu_shown();
}

bool Keys::mouse_trigger_button(Qt::MouseButton button) const {
    if (!input_.mouse_trigger_armed || !menu_.run().effective_config) return false;
    const auto hotkey = parse_mouse_hotkey(menu_.run().effective_config->mouse_hotkey);
    if (!hotkey || hotkey->modifiers != 0) return false;
    switch (hotkey->button) {
        case MouseButton::middle: return button == Qt::MiddleButton;
        case MouseButton::back: return button == Qt::BackButton;
        case MouseButton::forward: return button == Qt::ForwardButton;
    }
    return false;
}

std::optional<QPointF> Keys::keyboard_row_position() const {
    return keyboard_row_point(menu_);
}

double Keys::row_height() const {
    return menu_.metrics().row_height;
}

bool Keys::drop_refused_at(QPointF point) const {
    if (!showing_.menu_shown()) return false;
    const std::optional<std::size_t> under = level_under_x(menu_, point.x());
    return under && level_shows_archive(menu_.shown()[*under]);
}

namespace {

DragImage* keys_drag_image(const Levels& menu) {
    if (!menu.menu_window() || !menu.menu_window()->globals()) return nullptr;
    return menu.menu_window()->globals()->drag_image.get();
}

}  // namespace

void Keys::follow_pressed_pointer(QPointF position) {
    if (!input_.pointer_pressed) return;
    input_.moved_while_pressed = true;
    if (DragImage* image = keys_drag_image(menu_)) {
        image->set_pointer_x(position.x());
        image->set_pointer_y(position.y());
        image->set_moved_count(image->moved_count() + 1);
    }
}

void Keys::touch_drag_state(bool keep) {
    const bool released = std::exchange(input_.press_released, false);
    if (!input_.pointer_pressed && !(keep && released)) return;
    DragImage* image = keys_drag_image(menu_);
    if (keep) {
        if (image) image->set_touch_count(image->touch_count() + 1);
        return;
    }
    // The press went with the focus: the window forgets its hover and its press.
    if (QQuickWindow* window = menu_.menu_window() ? menu_.menu_window()->window() : nullptr) {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(window, &leave);
        if (QQuickItem* grabber = window->mouseGrabberItem()) grabber->ungrabMouse();
    }
    if (image) image->set_cursor_count(image->cursor_count() + 1);
}

}  // namespace kvn
