#include "tray/tray.h"

#include <QCursor>
#include <QQuickWindow>

#include <utility>

#include "key_input/hotkey_log.h"
#include "levels/levels.h"
#include "menu_show/menu_show.h"
#include "menu_window/menu_window.h"
#include "menus/menus.h"
#include "run/run_end.h"
#include "tray/tray_notice.h"
#include "tray/tray_rules.h"

namespace kvn {

namespace {

constexpr int closing_press_memory_ms = 1000;

}  // namespace

Tray::Tray(RunState& run, Menus& menus) : run_(run), menus_(menus) {
    pending_close_timer_.setSingleShot(true);
    pending_close_timer_.setInterval(closing_press_memory_ms);
    connect(&pending_close_timer_, &QTimer::timeout, this, [this] { pending_close_at_.reset(); });
    // A press on a tray icon that took the focus from the menu must not open it again.
    connect(&menus_, &Menus::closed_by_focus_loss, this, [this] { note_menu_closed_by_press(Clock::now()); });
}

Tray::~Tray() = default;

// Takes the instant of a press that closed the menu, with its timer; true when this click
// belongs to that press and does nothing.
bool Tray::take_swallowed_click(Clock::time_point now) {
    pending_close_timer_.stop();
    const auto closed_at = std::exchange(pending_close_at_, std::nullopt);
    return tray_click_swallowed(closed_at, now);
}

// After a click that showed a menu, the pointer counts as moving: hovering opens folders at
// once, as after any pointer move.
void Tray::note_menu_shown() {
    if (menus_.menu_shown()) menus_.input_state().pointer_moved = true;
}

void Tray::open_other_menu(std::size_t index) {
    menus_.showing().open_folder_menu(index);
}

void Tray::ask(InstanceRequest::Kind kind) {
    Q_EMIT request_made(InstanceRequest{kind, std::nullopt}, RequestOrigin::tray);
}

void Tray::main_activated(Clock::time_point now) {
    if (take_swallowed_click(now)) {
        hotkey_log("Klick", "verschluckt: das Drücken hatte das Menü schon geschlossen");
        return;
    }
    if (menus_.menu_shown()) {
        if (menus_.bring_to_current_desktop()) {
            hotkey_log("Klick", "auf die gezeigte Arbeitsfläche holen");
        } else {
            hotkey_log("Klick", "schließen");
            menus_.close_menu();
        }
    } else {
        hotkey_log("Klick", "öffnen");
        menus_.open_main_menu(now);
    }
    note_menu_shown();
}

void Tray::other_activated(std::size_t index, Clock::time_point now) {
    if (take_swallowed_click(now)) return;
    open_other_menu(index);
    note_menu_shown();
}

namespace {

bool pointer_on_menu(Menus& menus) {
    const auto& window = menus.levels().menu_window();
    const QQuickWindow* shown = window ? window->window() : nullptr;
    return shown && shown->isVisible() && shown->geometry().contains(QCursor::pos());
}

}  // namespace

// The toolkit closes its own popup menu as soon as the focus leaves the program's windows,
// which the menu's hiding makes the window manager do: the shown menu waits for the icon's
// menu to close, then closes before the chosen entry runs, unless the click that closed the
// icon's menu went back to it.
void Tray::own_menu_shown(bool shown) {
    Showing& showing = menus_.showing();
    if (shown) {
        if (holds_menu_ || !showing.menu_shown()) return;
        holds_menu_ = true;
        showing.background_menu_shown(true, false);
        return;
    }
    if (!std::exchange(holds_menu_, false)) return;
    const bool back_to_menu = pointer_on_menu(menus_);
    showing.background_menu_shown(false, back_to_menu);
    if (showing.menu_shown() && !back_to_menu) showing.close_menu();
}

void Tray::note_menu_closed_by_press(Clock::time_point now) {
    pending_close_at_ = now;
    pending_close_timer_.start();
}

}  // namespace kvn
