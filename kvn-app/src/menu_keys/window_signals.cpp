#include "menu_keys/window_signals.h"

#include <QEvent>

#include "app/app_state.h"
#include "feedback/feedback_window.h"
#include "level_actions/level_callbacks.h"
#include "log/timed_step.h"
#include "menu_keys/key_codes.h"
#include "menu_keys/window_handlers.h"

namespace kvn {

namespace {

// The frame of every handler: a timed step named after the slot, the App borrowed for the call.
template <class F>
void signals_run(F&& handler, CallSite site = CallSite::current()) {
    const TimedStep step = open_timed_step(site);
    with_app(handler);
}

}  // namespace

bool MenuWindowSignals::key(int qt_key, const QString& text, int modifiers) {
    const TimedStep step = open_timed_step();
    const auto mods = Qt::KeyboardModifiers::fromInt(modifiers);
    bool handled = false;
    with_app([&](App& app) {
        handled = on_key_pressed(app, key_event_text(qt_key, text, mods), mods.testFlag(Qt::ControlModifier),
                                 mods.testFlag(Qt::ShiftModifier));
    });
    return handled;
}

void MenuWindowSignals::row_clicked(int level, int row) {
    signals_run([&](App& app) { on_row_activated(app, level, row); });
}

void MenuWindowSignals::row_clicked_with_modifiers(int level, int row, bool ctrl, bool shift) {
    signals_run([&](App& app) { on_row_pressed_with_modifiers(app, level, row, ctrl, shift); });
}

void MenuWindowSignals::row_opened(int level, int row) {
    signals_run([&](App& app) { on_row_double_clicked(app, level, row); });
}

void MenuWindowSignals::row_hovered(int level, int row) {
    signals_run([&](App& app) { on_row_entered(app, level, row); });
}

void MenuWindowSignals::row_unhovered(int level, int row) {
    signals_run([&](App& app) { on_row_left(app, level, row); });
}

void MenuWindowSignals::anchor_changed(int level, double x, double y) {
    signals_run([&](App& app) { on_level_position(app, level, x, y); });
}

void MenuWindowSignals::list_origin_changed(int level, double y) {
    signals_run([&](App& app) { on_level_list_top(app, level, y); });
}

void MenuWindowSignals::level_activated(int level) {
    signals_run([&](App& app) { on_level_activated(app, level); });
}

void MenuWindowSignals::ime_area_changed() {
    signals_run([&](App& app) { on_input_method_allowed(app); });
}

void MenuWindowSignals::composition_changed(const QString& text) {
    signals_run([&](App& app) { on_composition_text(app, text); });
}

void MenuWindowSignals::search_cleared(int level) {
    signals_run([&](App& app) { on_search_cleared(app, level); });
}

void MenuWindowSignals::search_focus_requested(int level) {
    signals_run([&](App& app) { on_search_focus_requested(app, level); });
}

void MenuWindowSignals::window_dragged() {
    signals_run([&](App& app) { on_move_started(app); });
}

void MenuWindowSignals::resize_dragged(double dx, double dy) {
    signals_run([&](App& app) { on_size_dragged(app, dx, dy); });
}

void MenuWindowSignals::resize_released() {
    signals_run([&](App& app) { on_size_drag_finished(app); });
}

void MenuWindowSignals::resize_double_clicked(bool width) {
    signals_run([&](App& app) { on_size_limits_reset(app, width); });
}

void MenuWindowSignals::new_folder_requested(int level) {
    signals_run([&](App& app) { on_new_folder(app.menu, level); });
}

void MenuWindowSignals::new_divider_requested(int level) {
    signals_run([&](App& app) { on_new_divider(app.menu, level); });
}

void MenuWindowSignals::level_folder_requested(int level) {
    signals_run([&](App& app) { on_open_level_folder(app.menu, level); });
}

void MenuWindowSignals::paste_requested(int level) {
    signals_run([&](App& app) { on_paste_into_level(app.menu, level); });
}

void MenuWindowSignals::edit_committed(int level) {
    signals_run([&](App& app) { on_level_edit_left(app.menu, level); });
}

void MenuWindowSignals::edit_cancelled(int level) {
    signals_run([&](App& app) { on_rename_cancel(app.menu, level); });
}

void MenuWindowSignals::header_pressed(int level, double x, double y, bool title_shown) {
    signals_run([&](App& app) { on_title_click(app.menu, level, x, y, title_shown); });
}

void MenuWindowSignals::row_reveal_requested(int level, int row) {
    signals_run([&](App& app) { on_reveal_entry(app.menu, level, row); });
}

void MenuWindowSignals::folder_rules_requested(int level, int row) {
    signals_run([&](App& app) { on_folder_rules_for_entry(app.menu, level, row); });
}

void MenuWindowSignals::feedback_requested() {
    signals_run([](App& app) { on_feedback(app.menu.feedback); });
}

bool MenuWindowSignals::eventFilter(QObject*, QEvent* event) {
    if (event->type() != QEvent::Close) return false;
    // The close goes on and hides the window (it shows again with the next menu). Refusing it
    // would also refuse the program's own quit, which closes every visible window first.
    signals_run([&](App& app) { on_window_close_requested(app); });
    return false;
}

}  // namespace kvn
