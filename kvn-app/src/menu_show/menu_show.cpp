#include "menu_show/menu_show.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QQuickWindow>
#include <QRect>
#include <QSurfaceFormat>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "cache/folder_cache.h"
#include "cache/folder_reload.h"
#include "menu_window/menu_window.h"
#include "globals/look.h"
#include "globals/theme.h"
#include "globals/window_globals.h"
#include "key_input/hotkey_log.h"
#include "icons/icon_loader.h"
#include "icons/icon_state.h"
#include "lib/thread.h"
#include "dbus/desktop_settings.h"
#include "x11/pointer_button.h"
#include "x11/qt_x11_link.h"
#include "x11/x11_window_look.h"
#include "x11/x11_window_properties.h"
#include "log/log.h"
#include "log/timed_step.h"
#include "levels/entry_rows.h"
#include "levels/level_fill.h"
#include "levels/level_layout.h"
#include "level_ui/level_models.h"
#include "levels/level_open.h"
#include "levels/level_row.h"
#include "levels/menu_level.h"
#include "menu_fade/fade.h"
#include "menu_fade/menu_fade.h"
#include "menu_show/open_timing.h"
#include "menu_show/shown_menu.h"
#include "menu_show/show_rules.h"
#include "notices/level_notices.h"
#include "run/run_state.h"
#include "placement/placement.h"
#include "level_ui/level_frames.h"
#include "placement/level_columns.h"
#include "placement/menu_window_place.h"
#include "placement/screen_monitors.h"
#include "title/folder_title.h"

namespace kvn {

namespace {

QQuickWindow* show_window(const ShownMenu& menu) {
    return menu.menu_window ? menu.menu_window->window() : nullptr;
}

MenuGlobals* show_menu_globals(const ShownMenu& menu) {
    if (!menu.menu_window || !menu.menu_window->globals()) return nullptr;
    return menu.menu_window->globals()->menu_globals.get();
}

// A timer of the menu, made on first use; `repeating` for the watch and activation timers.
QTimer& show_timer(std::shared_ptr<QTimer>& slot, ShownMenu& menu, void (*action)(ShownMenu&), bool repeating) {
    if (!slot) {
        slot = std::make_shared<QTimer>();
        slot->setSingleShot(!repeating);
        ShownMenu* const owner = &menu;  // the timer lives in the menu it calls back into
        QObject::connect(slot.get(), &QTimer::timeout, &menu.post_target(), [owner, action] {
            const TimedStep step = open_timed_step();
            action(*owner);
        });
    }
    return *slot;
}

void show_stop(const std::shared_ptr<QTimer>& timer) {
    if (timer) timer->stop();
}

// A scripted run looks the same on every desktop: the desktop's wishes are not asked for.
bool show_asks_desktop(const ShownMenu& menu) {
    return !menu.run.test_mode && !menu.run.keys_mode;
}

// The desktop's last answer: it is asked again after each showing's first frame.
bool show_motion_reduced(const ShownMenu& menu) {
    return show_asks_desktop(menu) && last_reduce_motion_wanted();
}

const Config& show_raw_config(const ShownMenu& menu) {
    return menu.run.raw_config ? *menu.run.raw_config : menu_config(menu);
}

void show_mark(ShownMenu& menu, std::size_t mark) {
    if (menu.show.open_timing) menu.show.open_timing->mark(mark);
}

// The saved position of the menu with this key, the moves of this run included.
void show_switch_menu_key(ShownMenu& menu, const std::optional<std::filesystem::path>& key) {
    auto& show = menu.show;
    Placement& placement = menu.placement();
    if (show.key_known && placement.position_key() == key) return;
    if (show.key_known) {
        if (const auto& known = placement.position_key()) {
            if (placement.menu_position())
                show.menu_positions[*known] = *placement.menu_position();
            else
                show.menu_positions.erase(*known);
        } else {
            show.main_position = placement.menu_position();
        }
    }
    std::optional<MenuPosition> saved = show.main_position;
    if (key) {
        const auto found = show.menu_positions.find(*key);
        saved = found == show.menu_positions.end() ? std::nullopt : std::optional<MenuPosition>(found->second);
    }
    placement.take_menu_position(key, saved);
    show.key_known = true;
}

// The desktop's hidden-files choice changed since the last show: every cached folder is read
// again, off the UI thread, and the open levels follow.
void show_follow_hidden_files(ShownMenu& menu, const Config& cfg) {
    if (cfg.hidden_files != HiddenFiles::system) return;
    const bool shown = last_desktop_shows_hidden_files();
    auto& last = menu.show.shown_hidden_files;
    const bool changed = last && *last != shown;
    last = shown;
    if (!changed || !menu.folder_cache) return;
    // The hand-back reaches the menu only while its controller lives.
    QPointer<QObject> controller(&menu.post_target());
    start_detached_thread("reload", [cache = menu.folder_cache, controller, owner = &menu] {
        auto changed_folders = reload_all_cached(cache);
        if (changed_folders.empty()) return;
        post_timed_to_main_thread([folders = std::move(changed_folders), controller, owner] {
            if (controller) reload_levels_under(*owner, folders);
        });
    });
}

void show_activation_tick(ShownMenu& menu) {
    auto& show = menu.show;
    if (!menu.show.menu_shown) {
        show.activation_attempts = 0;
        show_stop(show.activation_timer);
        return;
    }
    const auto before = show.activation_attempts;
    show.activation_attempts = before > 0 ? before - 1 : 0;
    if (before <= 1) {
        show_stop(show.activation_timer);
        return;
    }
    const auto window = menu_x11_window(menu);
    if (window && !menu.show.has_focus) {
        if (const auto link = qt_x11_link()) request_window_activation_x11(*link, *window);
    }
}

void show_pointer_watch_tick(ShownMenu& menu) {
    const auto& show = menu.show;
    // Held buttons, drags and moves are followed by their own handlers here; the watch only
    // ends itself once it is no longer wanted.
    if (!show.menu_shown || show.has_focus || show.pinned || !show.pointer_inside)
        show_stop(menu.show.pointer_watch_timer);
}

constexpr std::chrono::milliseconds show_desktop_question_delay{150};

// More rows than a window of any height shows at the top of a level.
constexpr std::size_t kept_hidden_rows = 4096;

void show_release_levels(ShownMenu& menu) {
    // A show in between keeps them.
    if (menu.show.menu_shown) return;
    if (QCoreApplication::instance()) {
        QTimer::singleShot(0, &menu.post_target(), [later = &menu] {
            if (later->show.menu_shown) return;
            later->levels.clear();
            later->active_level.reset();
            // The first level's component stays for the next opening, which replaces its record.
            // Its view keeps the rows at the top, which a reopening finds unchanged; past them a
            // large level's rows (megabytes) go now.
            LevelsModel& shown = levels_model(*later);
            shown.truncate(1);
            if (shown.size() > 0 && shown.at(0).rows) shown.at(0).rows->drop_rows_after(kept_hidden_rows);
            later->show.level0_prepared = false;
            // The closed levels' script objects go now, while nobody waits for the menu, rather
            // than hold their memory through the rest until an opening's allocations call for a
            // collection.
            if (later->menu_window) later->menu_window->collect_script_garbage();
        });
    }
}

void show_fade_restart(ShownMenu& menu) {
    if (menu.fade().waits_for_first_frame()) menu.fade().finish_show_fade();
}

void show_trim_icons(ShownMenu& menu) {
    if (!menu.icons) return;
    IconState& state = menu.icons->state();
    if (state.icon_cache.size() >= 501) trim_icon_cache(state, 375);
    prune_icon_queue(state, {});
}

void show_surface_opacity(ShownMenu& menu, const Config& cfg) {
    if (!menu.menu_window || !menu.menu_window->globals() || !menu.menu_window->globals()->theme) return;
    menu.menu_window->globals()->theme->set_opacity(1 - std::min<std::uint32_t>(cfg.transparency_percent, 100) / 100.0);
}

// A 32-bit window the program has not drawn into yet shows black where it maps (its visual
// differs from the root's): the menu's own colour instead, while no compositor shows the window
// clear. Sent only when it changed.
void show_window_background(ShownMenu& menu, std::uint32_t window) {
    const auto& globals = menu.menu_window->globals();
    if (!globals || !globals->theme) return;
    const Theme& theme = *globals->theme;
    std::optional<std::uint32_t> rgb;
    if (!theme.transparent_window()) rgb = static_cast<std::uint32_t>(theme.window_background().rgb()) & 0xFFFFFFu;
    const std::pair wanted{window, rgb};
    if (menu.show.background_sent == wanted) return;
    const auto link = qt_x11_link();
    if (link && set_window_background_x11(*link, window, rgb)) menu.show.background_sent = wanted;
}

void show_reduced_motion(ShownMenu& menu, bool reduced) {
    if (!menu.menu_window || !menu.menu_window->globals() || !menu.menu_window->globals()->look) return;
    Look& look = *menu.menu_window->globals()->look;
    if (look.reduce_motion == reduced) return;
    look.reduce_motion = reduced;
    look.notify();
}

}  // namespace

void update_active_look(ShownMenu& menu) {
    const auto& show = menu.show;
    const InactiveLookFacts facts{show.menu_shown,    show.focus_seen,
                                  show.has_focus,     show.pinned,
                                  own_menu_open(show), show.button_recheck_running,
                                  menu.pending_start.has_value()};
    menu.fade().show_inactive_look(menu_looks_inactive(facts));
}

bool is_menu_shown(const ShownMenu& menu) {
    return menu.show.menu_shown;
}

void open_main_menu(ShownMenu& menu, std::optional<Instant> requested) {
    show_menu(menu, show_raw_config(menu).root, requested);
}

void open_folder_menu(ShownMenu& menu, std::size_t n, std::optional<Instant> requested) {
    const Config& config = show_raw_config(menu);
    const auto shown_root = is_menu_shown(menu) ? menu.show.shown_root : std::nullopt;
    switch (folder_menu_step(config, n, shown_root)) {
        case FolderMenuStep::nothing: return;
        case FolderMenuStep::close_only: close_menu(menu); return;
        case FolderMenuStep::close_and_open: close_menu(menu); break;
        case FolderMenuStep::open: break;
    }
    const std::filesystem::path path = config.other_roots[n].path;
    show_menu(menu, path, requested);
}

void create_menu_native_window(QQuickWindow& window) {
    if (!window.handle() && qt_uses_x11()) {
        QSurfaceFormat format = window.requestedFormat();
        if (format.alphaBufferSize() < 8) {
            format.setAlphaBufferSize(8);
            window.setFormat(format);
        }
    }
    window.create();
}

void show_menu(ShownMenu& menu, const std::filesystem::path& path, std::optional<Instant> requested) {
    const Instant began = std::chrono::steady_clock::now();
    auto& show = menu.show;
    Fade& fade = menu.fade();
    const KeepWorkareaRead one_workarea_read;
    menu.placement().forget_told_place();

    std::shared_ptr<const Config> cfg = menu.showing().asks().take_menu_config(path);
    if (!menu.run.test_mode) hold_entry_rows_for_frame(menu);
    // Each question to the desktop starts a thread and a child process, which a first frame on
    // a busy machine would wait for: this showing takes the last answers, the next the new ones.
    // They wait a little past the frame too: the X server still has to put it on the screen.
    if (show_asks_desktop(menu)) {
        after_first_frame(menu, [target = QPointer<QObject>(&menu.post_target()),
                                 hidden_files = cfg->hidden_files == HiddenFiles::system] {
            if (!target) return;
            QTimer::singleShot(show_desktop_question_delay, target.data(), [hidden_files] {
                (void)reduce_motion_wanted();
                if (hidden_files) (void)desktop_shows_hidden_files();
            });
        });
    }

    show_switch_menu_key(menu, menu_key_for(show_raw_config(menu), path));
    menu.placement().take_open_point(cfg->appear_at_mouse_location);

    show.open_timing.reset();
    if (cfg->log_timing) show.open_timing = new_open_timing(requested.value_or(began), began);

    show_stop(show.release_timer);
    menu.placement().forget_anchor();

    show_surface_opacity(menu, *cfg);
    show_reduced_motion(menu, show_motion_reduced(menu));
    if (show_asks_desktop(menu)) show_follow_hidden_files(menu, *cfg);

    if (cfg->pin_on_open) {
        show.pinned = true;
        if (MenuGlobals* globals = show_menu_globals(menu)) globals->set_pinned(true);
    }

    // A first level the start still prepares is finished now, in this turn.
    if (menu.menu_window) menu.menu_window->end_level_incubation();
    show.levels_building = true;
    close_levels_after(menu, 0, false);
    menu.levels.clear();
    menu.active_level.reset();
    // The window keeps its first level's component from the last opening (or the prepared
    // one): building it anew costs more than all else an opening does.
    levels_model(menu).truncate(1);
    show.level0_prepared = false;

    MenuLevel level = new_menu_level(path, starting_level_width(menu));
    set_level_header(level, menu_title_for_folder(*cfg, path));
    // The window's kept first level takes the new one over once it is loaded (or loading):
    // the rows it shows are then rebound, not dropped for an empty level and made again.
    level.row_held = levels_model(menu).size() > 0;
    push_level(menu, std::move(level));
    set_active_level(menu, 0);
    load_level(menu, 0);
    if (!menu.levels.empty()) menu.levels.front().row_held = false;
    refresh_level_row(menu, 0);
    show.shown_root = path;
    show_mark(menu, open_mark::folder);

    menu.notices().show_opening_notices();
    show_mark(menu, open_mark::notices);
    show.levels_building = false;

    if (menu.run.test_mode) {
        show.menu_shown = true;
        // Nothing is shown, but the window is laid out as it would be, for a picture.
        if (QQuickWindow* window = show_window(menu)) create_menu_native_window(*window);
        if (menu.placement().place_menu_window(0)) menu.placement().sync_menu_window();
        show_mark(menu, open_mark::prepare);
        show_mark(menu, open_mark::show);
        show_mark(menu, open_mark::window);
        show_mark(menu, open_mark::focus);
        return;
    }

    const bool fade_wanted = cfg->use_fading && !show_motion_reduced(menu);
    const bool fade_running = fade.running();
    fade.stop();
    show_stop(show.fade_restart_timer);
    const auto x11 = menu_x11_window(menu);
    const ShowFade start = show_fade_start(x11.has_value(), fade_running, fade.opacity());
    const bool armed = start == ShowFade::from_zero && fade.set_opacity(*x11, 0.0);
    update_active_look(menu);
    show_mark(menu, open_mark::prepare);
    show_mark(menu, open_mark::show);

    QQuickWindow* window = show_window(menu);
    if (!window) {
        log_line("Fenster konnte nicht angezeigt werden: {}", "kein Menüfenster");
        return;
    }
    // Placed before it maps, so it never appears (and catches the pointer) elsewhere first.
    create_menu_native_window(*window);
    if (qt_uses_x11()) show_window_background(menu, static_cast<std::uint32_t>(window->winId()));
    if (menu.placement().place_menu_window(0)) menu.placement().sync_menu_window();
    if (auto id = std::exchange(show.pending_startup_id, std::nullopt)) {
        if (const auto link = qt_x11_link(); link && qt_uses_x11())
            complete_startup_notification(*link, static_cast<std::uint64_t>(window->winId()), *id);
    }
    const QRect placed = window->geometry();
    const qreal placed_scale = window->devicePixelRatio();
    window->show();
    show_mark(menu, open_mark::window);

    show.menu_shown = true;
    // Placed again only where mapping moved, resized or rescaled the window.
    if (window->geometry() != placed || window->devicePixelRatio() != placed_scale) {
        if (menu.placement().place_menu_window(0)) menu.placement().sync_menu_window();
    }
    menu.menu_window->focus_menu_keys();
    fade.drop_pending_focus();
    show.activation_attempts = 20;
    if (x11) {
        window->requestActivate();
        show_timer(show.activation_timer, menu, show_activation_tick, true).start(50);
    }

    if (!armed) {
        const bool faded = start == ShowFade::from_current && fade_wanted && x11 &&
                           fade.start_opacity_fade(*x11, 1.0, AfterFade::nothing);
        if (!faded) {
            fade.stop();
            if (x11 && fade.opacity() < 1.0) fade.set_opacity(*x11, 1.0);
        }
    } else {
        // Mapped fully transparent: it becomes visible once it has drawn, never showing the
        // previous opening's content.
        fade.wait_for_first_frame();
        show.waiting_for_first_frame = true;
        show_timer(show.fade_restart_timer, menu, show_fade_restart, false).start(50);
    }

    Q_EMIT menu.showing().shown_changed(true);
    show_mark(menu, open_mark::focus);
}

void close_menu(ShownMenu& menu) {
    auto& show = menu.show;
    Fade& fade = menu.fade();
    Q_EMIT menu.showing().rename_commit_wanted();
    Q_EMIT menu.showing().preview_close_wanted();
    if (show.app_menu_open) Q_EMIT menu.showing().app_menu_close_wanted();
    show.app_menu_open = false;
    show.background_menus_open = 0;

    QQuickWindow* window = show_window(menu);
    if (show.head_button_focus != 0) {
        show.head_button_focus = 0;
        if (window) menu.menu_window->model().set_header_focus(0);
    }

    if (menu.search.count_timer) menu.search.count_timer->stop();
    if (window) menu.menu_window->model().set_match_count(-1);
    if (menu.activity.open_delay_timer) menu.activity.open_delay_timer->stop();
    show_stop(show.close_timer);
    show_stop(show.pointer_watch_timer);
    show_stop(show.button_recheck_timer);
    show.button_recheck_running = false;
    Q_EMIT menu.showing().program_start_dropped();
    show_stop(show.activation_timer);

    show.menu_shown = false;
    fade.drop_pending_focus();
    show.closed_at = std::chrono::steady_clock::now();
    show.activation_attempts = 0;

    show.open_timing.reset();
    show.waiting_for_first_frame = false;
    show.first_frame_drawn = false;
    if (menu.activity.waits_for_first_frame) resume_entry_rows(menu);

    show.focus_seen = false;
    show.has_focus = false;
    menu.placement().end_user_drags();

    fade.stop();
    show_stop(show.fade_restart_timer);
    const auto x11 = menu_x11_window(menu);
    const bool faded = menu_config(menu).use_fading && !menu.run.test_mode && !show_motion_reduced(menu) && x11 &&
                       fade.start_opacity_fade(*x11, 0.0, AfterFade::hide_window);
    if (!faded) hide_menu_window(menu);

    Q_EMIT menu.showing().shown_changed(false);
    show_trim_icons(menu);
}

void hide_menu_window(ShownMenu& menu) {
    Fade& fade = menu.fade();
    if (QQuickWindow* window = show_window(menu)) window->hide();
    if (const auto x11 = menu_x11_window(menu); x11 && fade.opacity() > 0) fade.set_opacity(*x11, 0.0);
    update_active_look(menu);
    show_timer(menu.show.release_timer, menu, show_release_levels, false).start(100);
}

void close_delay_elapsed(ShownMenu& menu) {
    auto& show = menu.show;
    if (show.pointer_inside) return;
    if (pointer_button_held()) {
        // A held button keeps the menu for now: the delay runs once more.
        show_timer(show.close_timer, menu, close_delay_elapsed, false).start();
        return;
    }
    if (!close_delay_closes(show.pointer_inside, false, menu.show.pinned)) return;
    Q_EMIT menu.showing().preview_close_wanted();
    close_menu(menu);
}

bool defer_close_while_button_held(ShownMenu& menu) {
    if (!pointer_button_held()) return false;
    // A press that began a drag is not a choice to leave the menu: wait for the release.
    menu.show.button_recheck_running = true;
    QTimer& recheck = show_timer(menu.show.button_recheck_timer, menu, recheck_after_button_release, true);
    if (!recheck.isActive()) recheck.start(16);
    update_active_look(menu);
    return true;
}

void recheck_after_button_release(ShownMenu& menu) {
    if (pointer_button_held()) return;
    show_stop(menu.show.button_recheck_timer);
    menu.show.button_recheck_running = false;
    update_active_look(menu);
    set_pointer_inside(menu, menu.show.pointer_inside);
}

void on_focus_lost(ShownMenu& menu, bool focused) {
    auto& show = menu.show;
    if (hotkey_trace_on()) hotkey_log("Fenster", "Fokus {}", focused ? "da" : "weg");
    if (focused) {
        // The window has what the activation asked for; asking again would take the focus
        // back from a window the user chose since.
        show.activation_attempts = 0;
        show_stop(show.activation_timer);
        show.focus_seen = true;
        show.has_focus = true;
        update_active_look(menu);
        set_pointer_inside(menu, show.pointer_inside);
        return;
    }
    if (show.pointer_inside) refresh_pointer_look(menu);
    show.has_focus = false;

    if (menu.pending_start) {
        // The focus went to the program just started from the menu.
        Q_EMIT menu.showing().program_took_focus();
        return;
    }
    if (menu.questions().preview_shown()) {
        update_active_look(menu);
        set_pointer_inside(menu, show.pointer_inside);
        return;
    }
    const bool close_on_focus_lost = menu_config(menu).close_on_focus_lost;
    const FocusLossFacts facts{show.menu_shown,         show.focus_seen,          close_on_focus_lost,
                               show.pointer_inside,      menu.showing().asks().drag_out_running(), own_menu_open(show),
                               menu.showing().asks().dialog_open()};
    if (focus_loss_closes(facts)) {
        if (defer_close_while_button_held(menu)) return;
        if (!show.pinned) close_menu(menu);
        if (hotkey_trace_on()) hotkey_log("Fenster", "Fokus weg schließt Menü, Taskleiste vorne: false");
        return;
    }
    update_active_look(menu);
    set_pointer_inside(menu, show.pointer_inside);
}

void set_pointer_inside(ShownMenu& menu, bool inside) {
    auto& show = menu.show;
    show.pointer_inside = inside;
    const PointerFacts facts{show.menu_shown,
                             inside,
                             show.has_focus,
                             show.pinned,
                             menu.showing().asks().drag_out_running(),
                             own_menu_open(show),
                             menu.placement().menu_moving(),
                             menu.pending_start.has_value(),
                             menu.questions().preview_shown(),
                             menu.showing().asks().dialog_open()};
    switch (close_timer_step(facts)) {
        case CloseTimerStep::start: {
            const auto delay = static_cast<int>(std::min<std::uint64_t>(menu_config(menu).close_delay_ms, 1u << 30));
            show_timer(show.close_timer, menu, close_delay_elapsed, false).start(delay);
            break;
        }
        case CloseTimerStep::stop: show_stop(show.close_timer); break;
        case CloseTimerStep::leave: break;
    }
    if (pointer_watch_wanted(facts)) {
        QTimer& watch = show_timer(show.pointer_watch_timer, menu, show_pointer_watch_tick, true);
        if (!watch.isActive()) watch.start(250);
    } else {
        show_stop(show.pointer_watch_timer);
    }
}

void background_menu_shown(ShownMenu& menu, bool shown) {
    auto& show = menu.show;
    if (shown) {
        show_stop(show.close_timer);
        show_stop(show.pointer_watch_timer);
        ++show.background_menus_open;
    } else if (show.background_menus_open > 0) {
        --show.background_menus_open;
    }
    update_active_look(menu);
    if (show.menu_shown) set_pointer_inside(menu, show.pointer_inside);
}

void toggle_pin(ShownMenu& menu) {
    auto& show = menu.show;
    show.pinned = !show.pinned;
    if (MenuGlobals* globals = show_menu_globals(menu)) globals->set_pinned(show.pinned);
    update_active_look(menu);
    set_pointer_inside(menu, menu.show.pointer_inside);
}

bool no_window_open(const ShownMenu& menu) {
    if (menu.show.menu_shown) return false;
    return !menu.showing().asks().program_window_shown();
}

void refresh_pointer_look(ShownMenu& menu) {
    if (QQuickWindow* window = show_window(menu)) window->requestUpdate();
    if (menu.menu_window && menu.menu_window->globals() && menu.menu_window->globals()->hover_refresh) {
        auto& refresh = *menu.menu_window->globals()->hover_refresh;
        refresh.set_hover_refresh_count(refresh.hover_refresh_count() == std::numeric_limits<int>::max()
                                            ? 0
                                            : refresh.hover_refresh_count() + 1);
    }
}

}  // namespace kvn
