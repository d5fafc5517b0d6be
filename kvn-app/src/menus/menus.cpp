#include "menus/menus.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>

#include "file_actions/drag_out.h"
#include "file_actions/file_undo.h"
#include "file_work/file_action_run.h"
#include "icons/icon_loader.h"
#include "level_ui/level_models.h"
#include "menu_fade/menu_fade.h"
#include "menu_keys/window_handlers.h"
#include "menu_show/menu_show.h"
#include "menu_window/menu_window.h"
#include "menu_window/window_filter.h"
#include "update/update_install.h"

namespace kvn {

// The showing gets the fade before it is made: it calls it only once the menus are whole.
Menus::Menus(RunState& run, FileChooser& chooser)
    : levels_(run, *this, *this),
      notices_(levels_),
      placement_(levels_),
      showing_(levels_, notices_, fade_, placement_, *this),
      entry_checks_(levels_, notices_, showing_, opening_),
      launcher_(levels_, opening_),
      opening_(levels_, notices_, showing_, entry_checks_, launcher_),
      feedback_(chooser),
      links_(chooser),
      look_(levels_),
      fade_(levels_),
      undo_(levels_, notices_),
      level_actions_(levels_),
      keys_(levels_, placement_, notices_, showing_, opening_, level_actions_, undo_, *this, *this),
      window_events_(keys_, placement_) {
    placement_.answer_look_with(look_);
    placement_.answer_shape_with(*this);
    notices_.answer_with(links_);
    connect(&notices_, &Notices::undo_pressed, &undo_, &Undo::undo_last);
    connect(&undo_, &Undo::file_step_undo_requested, this,
            [this](std::size_t level, UndoStep& step) { run_file_undo(levels_, notices_, undo_, level, std::move(step)); });
    connect_level_signals();
    connect(&fade_, &Fade::inactive_look_shown, this, [this](bool inactive) {
        Q_EMIT app_menu_inactive_changed(inactive);
        if (previews_) previews_->set_inactive(inactive);
    });
    connect(&fade_, &Fade::faded_out, this, [this] { showing_.hide_menu_window(); });
    connect(&level_actions_, &LevelActions::new_folder_requested, this, &Menus::new_folder);
    connect(&level_actions_, &LevelActions::new_divider_requested, this, &Menus::new_divider);
    connect(&level_actions_, &LevelActions::paste_requested, &keys_, &Keys::paste_into_level);
    connect(&level_actions_, &LevelActions::folder_rules_requested, this, &Menus::folder_rules_requested);
    connect(&keys_, &Keys::settings_requested, this, &Menus::settings_requested);
    connect(&keys_, &Keys::restart_requested, this, &Menus::restart_requested);
    connect(&keys_, &Keys::feedback_requested, this, &Menus::open_feedback_window);
    connect(&notices_, &Notices::settings_page_requested, this, &Menus::settings_page_requested);
    connect(&notices_, &Notices::menu_folder_choice_requested, this, [this] {
        // The chooser first: the close lets a waiting update restart unless a window is open.
        Q_EMIT menu_folder_choice_requested();
        showing_.close_menu();
    });
    connect(&showing_, &Showing::shown_changed, this, &Menus::visibility_changed);
    // An installed update waits for the menu to close: the restart comes with the close, not
    // at the next of its checks half a minute apart.
    connect(&showing_, &Showing::shown_changed, this, [this](bool shown) {
        if (!shown && ready_update_version()) restart_for_update_when_due(showing_);
    });
    connect(&showing_, &Showing::rename_commit_wanted, this, &Menus::commit_rename);
    connect(&showing_, &Showing::preview_close_wanted, this, &Menus::close_preview);
    connect(&showing_, &Showing::app_menu_close_wanted, this, &Menus::app_menu_close_requested);
    connect(&showing_, &Showing::program_took_focus, this, [this] { opening_.finish_program_start("Fokus abgegeben"); });
    connect(&showing_, &Showing::program_start_dropped, this, [this] { opening_.drop_program_start(); });
    connect(&keys_, &Keys::preview_close_requested, this, &Menus::close_preview);
    connect(&undo_, &Undo::header_footer_restore_requested, this, &Menus::header_footer_restore_requested);
    connect(&undo_, &Undo::renamed_path_settings_requested, this, &Menus::renamed_path_settings_requested);
    connect_window_events();
    connect_keys();
    // The toolkit moves a window off a monitor that goes only after telling of it, and the
    // window manager keeps a mere strip of it in view: a shown menu is placed again on the
    // monitors that remain, as an opening would place it.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::screenRemoved, this, [this] {
            QTimer::singleShot(0, this, [this] {
                if (showing_.menu_shown()) Q_EMIT levels_.level_signals().refit_menu_window();
            });
        });
}

void Menus::shape_menu_window() {
    kvn::set_window_shape(levels_, placement_.max_level_height(), placement_.frames());
}

// The placement and the drops are no objects of their own: their answers run with the menus.
void Menus::connect_window_events() {
    const MenuWindowEvents* events = &window_events_;
    connect(events, &MenuWindowEvents::close_requested, this, &Menus::close_menu);
    connect(events, &MenuWindowEvents::main_menu_requested, this, &Menus::open_main_menu);
    connect(events, &MenuWindowEvents::user_moved, this,
            [this](QPoint position) { placement_.follow_user_window_move(position); });
    connect(events, &MenuWindowEvents::move_timer_requested, this, [this] { placement_.keep_move_timer_going(); });
    connect(events, &MenuWindowEvents::scale_changed, this, [this] { placement_.rescale_menu_levels(); });
    connect(events, &MenuWindowEvents::window_shape_requested, this, &Menus::shape_menu_window);
    connect(events, &MenuWindowEvents::drag_hovered, this,
            [this](std::optional<QPointF> position) { kvn::update_drag_hover(levels_, drops_, position); });
    connect(events, &MenuWindowEvents::dropped, this, [this](QPointF position, const DroppedContent& content) {
        // The row under the drop opens nothing: rows hover again once the pointer moves.
        if (showing_.menu_shown()) {
            keys_.input().pointer_moved = false;
            keys_.input().motion.reset();
        }
        kvn::handle_drop(levels_, notices_, showing_, drops_, launcher_, undo_, position, content,
                         [this](const std::filesystem::path& folder, const std::string& address,
                                const std::optional<std::string>& title) {
                             open_link_dialog(levels_, notices_, showing_, links_, folder, address, title);
                         });
    });
    connect(events, &MenuWindowEvents::drag_out_pointer_moved, this, [this](QPointF position) {
        if (!start_requested_drag_out(levels_, showing_, drops_)) keys_.follow_pressed_pointer(position);
    });
    connect(events, &MenuWindowEvents::touch_drag_changed, &keys_, &Keys::touch_drag_state);
    connect(events, &MenuWindowEvents::pointer_press_ended, &keys_, &Keys::clear_pointer_press);
    connect(events, &MenuWindowEvents::ime_area_requested, &keys_, &Keys::update_ime_area);
    connect(events, &MenuWindowEvents::focus_changed, this, &Menus::focus_changed);
    connect(events, &MenuWindowEvents::pointer_inside_changed, this, &Menus::set_pointer_inside);
    connect(events, &MenuWindowEvents::frame_drawn, this, &Menus::frame_drawn);
    connect(events, &MenuWindowEvents::window_framed, this, &Menus::note_window_frame);
}

Menus::~Menus() {
    // The window may outlive the menus or go with their layers: either way its events and
    // signals end here, while everything they would reach is still whole.
    if (QQuickWindow* window = levels_.menu_window() ? levels_.menu_window()->window() : nullptr) {
        remove_menu_window_events(*window);
        remove_menu_window_handlers(*window);
    }
}

}  // namespace kvn
