#include "menu_show/menu_show.h"

#include <QCoreApplication>
#include <QImage>
#include <QMetaObject>
#include <QPointer>
#include <QQuickWindow>
#include <QRect>
#include <QSurfaceFormat>
#include <QTimer>
#include <QtQuick/private/qquickwindow_p.h>
#include <QtQuick/private/qsgsoftwarerenderer_p.h>
#include <QBackingStore>
#include <qpa/qplatformbackingstore.h>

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
#include "menu_show/showing.h"
#include "menu_show/show_rules.h"
#include "notices/level_notices.h"
#include "notices/notices.h"
#include "levels/levels.h"
#include "run/post_to.h"
#include "run/run_state.h"
#include "placement/placement.h"
#include "level_ui/level_frames.h"
#include "placement/level_columns.h"
#include "placement/menu_window_place.h"
#include "placement/screen_monitors.h"
#include "title/folder_title.h"
#include "window/frame_ahead.h"

namespace kvn {

namespace {

QQuickWindow* show_window(const Levels& levels) {
    return levels.menu_window() ? levels.menu_window()->window() : nullptr;
}

MenuGlobals* show_menu_globals(const Levels& levels) {
    if (!levels.menu_window() || !levels.menu_window()->globals()) return nullptr;
    return levels.menu_window()->globals()->menu_globals.get();
}

void show_stop(const std::shared_ptr<QTimer>& timer) {
    if (timer) timer->stop();
}

// A scripted run looks the same on every desktop: the desktop's wishes are not asked for.
bool show_asks_desktop(const Levels& levels) {
    return !levels.run().test_mode && !levels.run().keys_mode;
}

// The desktop's last answer: it is asked again after each showing's first frame.
bool show_motion_reduced(const Levels& levels) {
    return show_asks_desktop(levels) && last_reduce_motion_wanted();
}

const Config& show_raw_config(const Levels& levels) {
    return levels.run().raw_config ? *levels.run().raw_config : menu_config(levels);
}

constexpr std::chrono::milliseconds show_desktop_question_delay{150};

// What an opening's turn may have taken and still draw its frame ahead in the same turn.
constexpr std::chrono::milliseconds show_turn_budget{4};

// More rows than a window of any height shows at the top of a level.
constexpr std::size_t kept_hidden_rows = 4096;

void show_trim_icons(Levels& levels) {
    if (!levels.icons()) return;
    IconState& state = levels.icons()->state();
    if (state.icon_cache.size() >= 501) trim_icon_cache(state, 375);
    prune_icon_queue(state, {});
    ++state.showings;
}

void show_surface_opacity(Levels& levels, const Config& cfg) {
    if (!levels.menu_window() || !levels.menu_window()->globals() || !levels.menu_window()->globals()->theme) return;
    levels.menu_window()->globals()->theme->set_opacity(1 - std::min<std::uint32_t>(cfg.transparency_percent, 100) / 100.0);
}

void show_reduced_motion(Levels& levels, bool reduced) {
    if (!levels.menu_window() || !levels.menu_window()->globals() || !levels.menu_window()->globals()->look) return;
    Look& look = *levels.menu_window()->globals()->look;
    if (look.reduce_motion == reduced) return;
    look.reduce_motion = reduced;
    look.notify();
}

// The first frame is drawn into the window's backing store while the window manager maps the
// window: the expose that follows finds nothing changed and only puts the picture on the screen,
// instead of polishing, building and drawing the scene after the map. A window never drawn has
// no scene graph yet and is left to its expose.
bool menu_window_drawn_ahead(const QQuickWindow& window) {
    return !window.isExposed() && window.isVisible() && window.isSceneGraphInitialized();
}

// The backing store the software render loop draws the window into; none under another loop.
QBackingStore* menu_window_store(QQuickWindow& window, const QQuickWindowPrivate* d) {
    const auto* stores = d->renderer && d->context ? software_backing_stores(d) : nullptr;
    return stores ? stores->value(&window) : nullptr;
}

// The alpha channel the menu's native window was made with: the requested format does not
// tell it, as Qt Quick changes it with the window's colour.
constexpr const char* native_alpha_property = "kvn_native_alpha";
// Set once the menu window's Theme follows the compositor through its native window.
constexpr const char* native_alpha_follower_property = "kvn_native_alpha_follower";

// A hidden window's native window goes, and with it the backing store the software render loop
// keeps for it, whose image has the old window's depth; the next show makes a new one. Under
// another render loop (or shown) it stays.
bool drop_menu_native_window(QQuickWindow& window) {
    const QQuickWindowPrivate* d = QQuickWindowPrivate::get(&window);
    auto* stores = software_backing_stores(d);
    if (window.isVisible() || !stores) return false;
    window.destroy();
    delete stores->take(&window);
    // The renderer draws only what changed since its last frame: the new store is drawn whole.
    if (d->renderer) static_cast<QSGAbstractSoftwareRenderer*>(d->renderer)->markDirty();
    return true;
}

// Drawn into the backing store as a grab draws it, and sent from there: the grab hands back a
// copy of the whole window (400 KB copied, faulted in and freed at every opening).
QImage draw_menu_window_ahead(QQuickWindow& window) {
    if (!menu_window_drawn_ahead(window)) return {};
    QQuickWindowPrivate* d = QQuickWindowPrivate::get(&window);
    QBackingStore* store = menu_window_store(window, d);
    if (!store || !store->handle()) return window.grabWindow();
    if (store->size() != window.size()) store->resize(window.size());
    d->polishItems();
    Q_EMIT window.afterAnimating();
    Q_EMIT window.beforeFrameBegin();
    d->syncSceneGraph();
    d->context->endSync();
    static_cast<QSGSoftwareRenderer*>(d->renderer)->setBackingStore(store);
    d->renderSceneGraph(window.size());
    Q_EMIT window.afterFrameEnd();
    // Shares the store's pixels: let go before the window draws again, or that frame copies them.
    return store->handle()->toImage();
}

// An opening's fill makes the rows the window shows, the rest of its first batch follows.
class OpeningRows {
public:
    OpeningRows(LevelActivity& activity, bool after_map) : activity_(activity) { activity_.rows_after_map = after_map; }
    ~OpeningRows() { activity_.rows_after_map = false; }
    OpeningRows(const OpeningRows&) = delete;
    OpeningRows& operator=(const OpeningRows&) = delete;

private:
    LevelActivity& activity_;
};

}  // namespace

Showing::Showing(Levels& levels, Notices& notices, Fade& fade, Placement& placement, ShowAsks& asks)
    : levels_(levels), notices_(notices), fade_(fade), placement_(placement), asks_(asks) {}

Showing::~Showing() = default;

QTimer& Showing::timer(std::shared_ptr<QTimer>& slot, void (Showing::*action)(), bool repeating) {
    if (!slot) {
        slot = std::make_shared<QTimer>();
        slot->setSingleShot(!repeating);
        // The timer lives in the showing it calls back into.
        QObject::connect(slot.get(), &QTimer::timeout, &levels_.post_target(), [this, action] {
            const TimedStep step = open_timed_step();
            (this->*action)();
        });
    }
    return *slot;
}

void Showing::mark(std::size_t k) {
    if (show_.open_timing) show_.open_timing->mark(k);
}

// The saved position of the menu with this key, the moves of this run included.
void Showing::switch_menu_key(const std::optional<std::filesystem::path>& key) {
    auto& show = show_;
    Placement& placement = placement_;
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
void Showing::follow_hidden_files(const Config& cfg) {
    if (cfg.hidden_files != HiddenFiles::system) return;
    const bool shown = last_desktop_shows_hidden_files();
    auto& last = show_.shown_hidden_files;
    const bool changed = last && *last != shown;
    last = shown;
    if (!changed || !levels_.folder_cache()) return;
    // The hand-back reaches the menu only while its controller lives.
    QPointer<QObject> controller(&levels_.post_target());
    start_detached_thread("reload", [cache = levels_.folder_cache(), controller, owner = &levels_] {
        auto changed_folders = reload_all_cached(cache);
        if (changed_folders.empty()) return;
        post_timed_to_main_thread([folders = std::move(changed_folders), controller, owner] {
            if (controller) reload_levels_under(*owner, folders);
        });
    });
}

void Showing::activation_tick() {
    auto& show = show_;
    if (!show_.menu_shown) {
        show.activation_attempts = 0;
        show_stop(show.activation_timer);
        return;
    }
    const auto before = show.activation_attempts;
    show.activation_attempts = before > 0 ? before - 1 : 0;
    // A menu of the menu's own opened since holds the keys the user gave it: asking for the
    // menu window again would take them back.
    if (before <= 1 || own_menu_open(show)) {
        show.activation_attempts = 0;
        show_stop(show.activation_timer);
        return;
    }
    const auto window = menu_x11_window(levels_);
    if (window && !show_.has_focus) {
        if (const auto link = qt_x11_link()) request_window_activation_x11(*link, *window);
    }
}

bool Showing::bring_to_current_desktop() {
    if (!show_.menu_shown) return false;
    const auto window = menu_x11_window(levels_);
    const auto link = qt_x11_link();
    if (!window || !link || !move_to_current_desktop(*link, *window)) return false;
    request_window_activation_x11(*link, *window);
    return true;
}

void Showing::pointer_watch_tick() {
    const auto& show = show_;
    // Held buttons, drags and moves are followed by their own handlers here; the watch only
    // ends itself once it is no longer wanted.
    if (!show.menu_shown || show.has_focus || show.pinned || !show.pointer_inside)
        show_stop(show_.pointer_watch_timer);
}

void Showing::release_levels() {
    // A show in between keeps them.
    if (show_.menu_shown) return;
    if (QCoreApplication::instance()) {
        QTimer::singleShot(0, &levels_.post_target(), [this] {
            if (show_.menu_shown) return;
            Levels* const later = &levels_;
            later->drop_levels_from(0);
            later->clear_active_level();
            // The first level's component stays for the next opening, which replaces its record.
            // Its view keeps the rows at the top, which a reopening finds unchanged; past them a
            // large level's rows (megabytes) go now. The hidden view after it stays too, for the
            // next sub-level, but without the rows of the level it showed last.
            LevelsModel& shown = levels_model(*later);
            shown.truncate(2);
            if (shown.size() > 0 && shown.at(0).rows) shown.at(0).rows->drop_rows_after(kept_hidden_rows);
            if (shown.size() > 1) shown.set_level(1, spare_level_row(*later));
            show_.level0_prepared = false;
            // The closed levels' script objects go now, while nobody waits for the menu, rather
            // than hold their memory through the rest until an opening's allocations call for a
            // collection.
            if (later->menu_window()) later->menu_window()->collect_script_garbage();
        });
    }
}

void Showing::fade_restart() {
    if (fade_.waits_for_first_frame()) fade_.finish_show_fade();
}

// A 32-bit window the program has not drawn into yet shows black where it maps (its visual
// differs from the root's): the menu's own colour instead, while no compositor shows the window
// clear. Sent only when it changed.
void Showing::window_background(std::uint32_t window) {
    const auto& globals = levels_.menu_window()->globals();
    if (!globals || !globals->theme) return;
    const std::optional<std::uint32_t> rgb = globals->theme->window_fill();
    const std::pair wanted{window, rgb};
    if (show_.background_sent == wanted) return;
    const auto link = qt_x11_link();
    if (link && set_window_background_x11(*link, window, rgb)) show_.background_sent = wanted;
}

// The server fills a mapping window with its background: the opening's first picture there,
// once it is drawn, rather than the colour. Only where the colour is in use (no compositor) and
// the picture fits the window; the colour comes back once the window has drawn.
void Showing::window_picture(std::uint32_t window, const QImage& picture) {
    const auto& sent = show_.background_sent;
    const QQuickWindow* quick = show_window(levels_);
    if (!sent || sent->first != window || !sent->second || !quick || picture.isNull()) return;
    if (picture.format() != QImage::Format_ARGB32_Premultiplied ||
        picture.size() != quick->size() * quick->devicePixelRatio() || picture.width() > 0xFFFF ||
        picture.height() > 0xFFFF)
        return;
    const auto link = qt_x11_link();
    const auto depth = window_depth(window);
    if (!link || !depth || !set_window_background_picture_x11(*link, window, *depth, picture.constBits(),
                                                     static_cast<std::uint16_t>(picture.width()),
                                                     static_cast<std::uint16_t>(picture.height()),
                                                     static_cast<std::size_t>(picture.bytesPerLine())))
        return;
    show_.background_sent.reset();
    show_.picture_background = true;
}

std::optional<std::uint8_t> Showing::window_depth(std::uint32_t window) {
    auto& known = show_.window_depth;
    if (known && known->first == window) return known->second;
    const auto link = qt_x11_link();
    const auto depth = link ? window_depth_x11(*link, window) : std::nullopt;
    if (depth) known.emplace(window, *depth);
    return depth;
}

void Showing::window_colour_again() {
    if (!std::exchange(show_.picture_background, false)) return;
    if (const auto window = menu_x11_window(levels_)) window_background(*window);
}

void Showing::update_active_look() {
    const auto& show = show_;
    const InactiveLookFacts facts{show.menu_shown,    show.focus_seen,
                                  show.has_focus,     show.pinned,
                                  own_menu_open(show), show.button_recheck_running,
                                  levels_.pending_start().has_value()};
    fade_.show_inactive_look(menu_looks_inactive(facts));
}

void Showing::open_main_menu(std::optional<Instant> requested) {
    show_menu(show_raw_config(levels_).root, requested);
}

void Showing::open_folder_menu(std::size_t n, std::optional<Instant> requested) {
    const Config& config = show_raw_config(levels_);
    const auto shown_root = menu_shown() ? show_.shown_root : std::nullopt;
    switch (folder_menu_step(config, n, shown_root)) {
        case FolderMenuStep::nothing: return;
        case FolderMenuStep::close_only:
            if (!bring_to_current_desktop()) close_menu();
            return;
        case FolderMenuStep::close_and_open: end_shown_menu_for_another(); break;
        case FolderMenuStep::open: break;
    }
    const std::filesystem::path path = config.other_roots[n].path;
    show_menu(path, requested);
}

void Showing::open_main_menu_instead(std::optional<Instant> requested) {
    if (menu_shown()) end_shown_menu_for_another();
    open_main_menu(requested);
}

void Showing::end_shown_menu_for_another() {
    // The window stays mapped, so a menu left on another desktop would show the other menu
    // there, unseen.
    if (const auto window = menu_x11_window(levels_))
        if (const auto link = qt_x11_link()) move_to_current_desktop(*link, *window);
    // Hidden and shown again at once, the window can be withdrawn by a window manager still
    // taking in its last map, with the menu shown on no screen: it stays mapped.
    end_showing(true);
}

void create_menu_native_window(QQuickWindow& window, bool transparent) {
    if (qt_uses_x11()) {
        const int alpha = transparent ? 8 : 0;
        const QVariant made = window.property(native_alpha_property);
        if (!window.handle() || (made.isValid() && made.toInt() != alpha && drop_menu_native_window(window))) {
            QSurfaceFormat format = window.requestedFormat();
            format.setAlphaBufferSize(alpha);
            window.setFormat(format);
            window.setProperty(native_alpha_property, alpha);
        }
    }
    window.create();
}

bool window_wants_transparency(const UiGlobals& globals) {
    // What the window would draw with a native window of its own choosing: its Theme may hold
    // back a compositor that came after the native window was made.
    return globals.theme && (globals.theme->paint_transparency() || (globals.context && globals.context->compositing()));
}

bool menu_window_transparent(const Levels& levels) {
    if (!levels.menu_window() || !levels.menu_window()->globals() || !levels.menu_window()->globals()->theme) return true;
    return window_wants_transparency(*levels.menu_window()->globals());
}

void theme_follows_native_window(QQuickWindow& shown, const UiGlobals& globals) {
    if (!globals.theme || !globals.context) return;
    QPointer<QQuickWindow> window = &shown;
    Theme* theme = globals.theme.get();
    UiContext* context = globals.context;
    // A window made without an alpha channel shows transparent space black: it draws opaque
    // until it is made anew.
    const auto follow = [window, theme, context] {
        const QVariant made = window ? window->property(native_alpha_property) : QVariant();
        theme->set_compositor(context->compositing() && (!made.isValid() || made.toInt() > 0));
    };
    if (!shown.property(native_alpha_follower_property).toBool()) {
        shown.setProperty(native_alpha_follower_property, true);
        QObject::disconnect(context, &UiContext::compositing_changed, theme, nullptr);
        QObject::connect(context, &UiContext::compositing_changed, theme, follow);
    }
    follow();
}

void menu_theme_follows_native_window(const Levels& levels) {
    if (!levels.menu_window() || !levels.menu_window()->window() || !levels.menu_window()->globals()) return;
    theme_follows_native_window(*levels.menu_window()->window(), *levels.menu_window()->globals());
}

void Showing::show_menu(const std::filesystem::path& path, std::optional<Instant> requested) {
    const Instant began = std::chrono::steady_clock::now();
    auto& show = show_;
    ++show.show_serial;
    Fade& fade = fade_;
    const KeepWorkareaRead one_workarea_read;
    placement_.forget_told_place();

    std::shared_ptr<const Config> cfg = asks_.take_menu_config(path);
    if (!levels_.run().test_mode) hold_work_for_first_frame(levels_);
    // Each question to the desktop starts a thread and a child process, which a first frame on
    // a busy machine would wait for: this showing takes the last answers, the next the new ones.
    // They wait a little past the frame too: the X server still has to put it on the screen.
    if (show_asks_desktop(levels_)) {
        after_first_frame(levels_, [target = QPointer<QObject>(&levels_.post_target()),
                                 hidden_files = cfg->hidden_files == HiddenFiles::system] {
            if (!target) return;
            QTimer::singleShot(show_desktop_question_delay, target.data(), [hidden_files] {
                (void)reduce_motion_wanted();
                if (hidden_files) (void)desktop_shows_hidden_files();
            });
        });
    }

    switch_menu_key(menu_key_for(show_raw_config(levels_), path));
    placement_.take_open_point(cfg->appear_at_mouse_location);

    show.open_timing.reset();
    if (cfg->log_timing) show.open_timing = new_open_timing(requested.value_or(began), began);

    show_stop(show.release_timer);
    placement_.forget_anchor();

    show_surface_opacity(levels_, *cfg);
    show_reduced_motion(levels_, show_motion_reduced(levels_));
    if (show_asks_desktop(levels_)) follow_hidden_files(*cfg);

    if (cfg->pin_on_open) {
        show.pinned = true;
        if (MenuGlobals* globals = show_menu_globals(levels_)) globals->set_pinned(true);
    }

    // A first level the start still prepares is finished now, in this turn.
    if (levels_.menu_window()) levels_.menu_window()->end_level_incubation();
    show.levels_building = true;
    close_levels_after(levels_, 0, false);
    levels_.drop_levels_from(0);
    levels_.clear_active_level();
    // The window keeps its first level's component from the last opening (or the prepared
    // one), and the hidden one after it: building them anew costs more than all else an
    // opening does.
    levels_model(levels_).truncate(2);
    show.level0_prepared = false;

    MenuLevel level = new_menu_level(path, starting_level_width(levels_));
    set_level_header(level, menu_title_for_folder(*cfg, path));
    // The window's kept first level takes the new one over once it is loaded (or loading):
    // the rows it shows are then rebound, not dropped for an empty level and made again.
    level.row_held = levels_model(levels_).size() > 0;
    push_level(levels_, std::move(level));
    set_active_level(levels_, 0);
    {
        // The rows past the window's height wait for the map request.
        const OpeningRows rows(levels_.activity(), !levels_.run().test_mode);
        load_level(levels_, 0);
    }
    show.shown_root = path;
    mark(open_mark::folder);

    // The window's views take the new level over (they rebind, 1-2 ms) only once the window is
    // asked to map: the window manager maps it meanwhile, and no frame is drawn before this turn
    // ends. Its size and place come from the level itself, not from its views.
    bool held = !levels_.empty() && levels_.at(0).row_held && !levels_.run().test_mode && show_window(levels_);
    // The view reports a notice's further lines only when its text or its lines change: the
    // same notice at the same width keeps the lines it reported; at another width the view
    // takes the level before its notices, so that it sees the notice come and reports again.
    QString kept_notice;
    float kept_extra = 0;
    if (held) {
        const LevelRow& kept = levels_model(levels_).at(0);
        if (!kept.notice_text.isEmpty() && kept.width != levels_.at(0).width) held = false;
        kept_notice = kept.notice_text;
        kept_extra = kept.notice_extra;
    }
    if (!held) publish_first_level();

    notices_.show_opening_notices();
    mark(open_mark::notices);
    show.levels_building = false;
    if (held && !levels_.empty() && !kept_notice.isEmpty() &&
        QString::fromStdString(levels_.at(0).notice_text) == kept_notice) {
        levels_.at(0).notice_extra = std::max(levels_.at(0).notice_extra, kept_extra);
        levels_.at(0).notice_extra_width = levels_.at(0).width;
    }

    if (levels_.run().test_mode) {
        show.menu_shown = true;
        // Nothing is shown, but the window is laid out as it would be, for a picture.
        if (QQuickWindow* window = show_window(levels_)) create_menu_native_window(*window, menu_window_transparent(levels_));
        menu_theme_follows_native_window(levels_);
        if (placement_.place_menu_window(0)) placement_.sync_menu_window();
        mark(open_mark::prepare);
        mark(open_mark::show);
        mark(open_mark::window);
        mark(open_mark::focus);
        return;
    }

    const bool fade_wanted = cfg->use_fading && !show_motion_reduced(levels_);
    const bool fade_running = fade.running();
    fade.stop();
    show_stop(show.fade_restart_timer);
    // A compositor that came or went: the window is made anew before its id is taken.
    if (QQuickWindow* window = show_window(levels_); window && window->handle())
        create_menu_native_window(*window, menu_window_transparent(levels_));
    menu_theme_follows_native_window(levels_);
    const auto x11 = menu_x11_window(levels_);
    const ShowFade start = show_fade_start(x11.has_value(), fade_running, fade.opacity());
    const bool armed = start == ShowFade::from_zero && fade.set_opacity(*x11, 0.0);
    update_active_look();
    mark(open_mark::prepare);
    mark(open_mark::show);

    QQuickWindow* window = show_window(levels_);
    if (!window) {
        log_line("Fenster konnte nicht angezeigt werden: {}", "kein Menüfenster");
        return;
    }
    // Placed before it maps, so it never appears (and catches the pointer) elsewhere first. A
    // native window made before this opening was renewed above where it had to be.
    if (!window->handle()) {
        create_menu_native_window(*window, menu_window_transparent(levels_));
        menu_theme_follows_native_window(levels_);
    }
    if (qt_uses_x11()) window_background(static_cast<std::uint32_t>(window->winId()));
    if (placement_.place_menu_window(0)) placement_.sync_menu_window();
    if (auto id = std::exchange(show.pending_startup_id, std::nullopt)) {
        if (const auto link = qt_x11_link(); link && qt_uses_x11())
            complete_startup_notification(*link, static_cast<std::uint64_t>(window->winId()), *id);
    }
    const QRect placed = window->geometry();
    const qreal placed_scale = window->devicePixelRatio();
    window->show();
    levels_.menu_window()->shown_once = true;
    make_first_row_batch(levels_, 0);
    if (!levels_.empty() && levels_.at(0).row_held) publish_first_level();
    mark(open_mark::window);

    show.menu_shown = true;
    // Placed again only where mapping moved, resized or rescaled the window.
    if (window->geometry() != placed || window->devicePixelRatio() != placed_scale) {
        if (placement_.place_menu_window(0)) placement_.sync_menu_window();
    }
    levels_.menu_window()->focus_menu_keys();
    fade.drop_pending_focus();
    show.activation_attempts = 20;
    if (x11) {
        window->requestActivate();
        timer(show.activation_timer, &Showing::activation_tick, true).start(50);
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
        timer(show.fade_restart_timer, &Showing::fade_restart, false).start(50);
    }

    levels_.menu_window()->model().set_menu_shown(true);
    Q_EMIT shown_changed(true);
    mark(open_mark::focus);
    // After a long turn the frame drawn ahead follows in turns of its own, its layout (new lines
    // make their rows) apart from its drawing, so that the window's input is answered between
    // them; the views have the new level already, so an expose before them draws the new
    // content. After a short one it is drawn at once: a turn between lets the map overtake it.
    const std::uint64_t serial = show.show_serial;
    if (std::chrono::steady_clock::now() - began < show_turn_budget ||
        !post_to(&levels_.post_target(), [this, serial] { lay_out_ahead(serial); }))
        draw_ahead(serial);
}

QQuickWindow* Showing::window_of_showing(std::uint64_t serial) {
    return show_.menu_shown && serial == show_.show_serial ? show_window(levels_) : nullptr;
}

void Showing::lay_out_ahead(std::uint64_t serial) {
    QQuickWindow* window = window_of_showing(serial);
    if (!window || !menu_window_drawn_ahead(*window)) return;
    QQuickWindowPrivate::get(window)->polishItems();
    if (!post_to(&levels_.post_target(), [this, serial] { draw_ahead(serial); })) draw_ahead(serial);
}

void Showing::draw_ahead(std::uint64_t serial) {
    QQuickWindow* window = window_of_showing(serial);
    if (!window) return;
    const QImage picture = draw_menu_window_ahead(*window);
    if (qt_uses_x11()) window_picture(static_cast<std::uint32_t>(window->winId()), picture);
}

void Showing::publish_first_level() {
    if (levels_.empty()) return;
    levels_.at(0).row_held = false;
    refresh_level_row(levels_, 0);
}

void Showing::close_menu() {
    end_showing(false);
}

void Showing::end_showing(bool window_stays) {
    auto& show = show_;
    Fade& fade = fade_;
    Q_EMIT rename_commit_wanted();
    Q_EMIT preview_close_wanted();
    if (show.app_menu_open) Q_EMIT app_menu_close_wanted();
    show.app_menu_open = false;
    show.background_menus_open = 0;

    QQuickWindow* window = show_window(levels_);
    if (show.head_button_focus != 0) {
        show.head_button_focus = 0;
        if (window) levels_.menu_window()->model().set_header_focus(0);
    }

    if (levels_.search().count_timer) levels_.search().count_timer->stop();
    if (window) levels_.menu_window()->model().set_match_count(-1);
    if (levels_.activity().open_delay_timer) levels_.activity().open_delay_timer->stop();
    show_stop(show.close_timer);
    show_stop(show.pointer_watch_timer);
    show_stop(show.button_recheck_timer);
    show.button_recheck_running = false;
    Q_EMIT program_start_dropped();
    show_stop(show.activation_timer);

    show.menu_shown = false;
    ++show.show_serial;
    fade.drop_pending_focus();
    show.closed_at = std::chrono::steady_clock::now();
    show.activation_attempts = 0;

    show.open_timing.reset();
    show.waiting_for_first_frame = false;
    show.first_frame_drawn = false;
    window_colour_again();
    if (levels_.activity().waits_for_first_frame) resume_held_work(levels_);

    // A window that stays mapped keeps its focus: no focus event would tell it again.
    if (!window_stays) {
        show.focus_seen = false;
        show.has_focus = false;
    }
    placement_.end_user_drags();

    fade.stop();
    show_stop(show.fade_restart_timer);
    if (!window_stays) {
        const auto x11 = menu_x11_window(levels_);
        const bool faded = menu_config(levels_).use_fading && !levels_.run().test_mode &&
                           !show_motion_reduced(levels_) && x11 &&
                           fade.start_opacity_fade(*x11, 0.0, AfterFade::hide_window);
        if (!faded) hide_menu_window();
    }

    if (levels_.menu_window()) levels_.menu_window()->model().set_menu_shown(false);
    Q_EMIT shown_changed(false);
    show_trim_icons(levels_);
}

void Showing::hide_menu_window() {
    Fade& fade = fade_;
    if (QQuickWindow* window = show_window(levels_)) window->hide();
    if (const auto x11 = menu_x11_window(levels_); x11 && fade.opacity() > 0) fade.set_opacity(*x11, 0.0);
    update_active_look();
    timer(show_.release_timer, &Showing::release_levels, false).start(100);
}

void Showing::close_delay_elapsed() {
    auto& show = show_;
    if (show.pointer_inside) return;
    if (pointer_button_held()) {
        // A held button keeps the menu for now: the delay runs once more.
        timer(show.close_timer, &Showing::close_delay_elapsed, false).start();
        return;
    }
    if (!close_delay_closes(show.pointer_inside, false, show_.pinned)) return;
    Q_EMIT preview_close_wanted();
    close_menu();
}

bool Showing::defer_close_while_button_held() {
    if (!pointer_button_held()) return false;
    // A press that began a drag is not a choice to leave the menu: wait for the release.
    show_.button_recheck_running = true;
    QTimer& recheck = timer(show_.button_recheck_timer, &Showing::recheck_after_button_release, true);
    if (!recheck.isActive()) recheck.start(16);
    update_active_look();
    return true;
}

void Showing::recheck_after_button_release() {
    if (pointer_button_held()) return;
    show_stop(show_.button_recheck_timer);
    show_.button_recheck_running = false;
    update_active_look();
    set_pointer_inside(show_.pointer_inside);
}

void Showing::on_focus_lost(bool focused) {
    auto& show = show_;
    if (hotkey_trace_on()) hotkey_log("Fenster", "Fokus {}", focused ? "da" : "weg");
    if (focused) {
        // The window has what the activation asked for; asking again would take the focus
        // back from a window the user chose since.
        show.activation_attempts = 0;
        show_stop(show.activation_timer);
        show.focus_seen = true;
        show.has_focus = true;
        update_active_look();
        set_pointer_inside(show.pointer_inside);
        return;
    }
    if (show.pointer_inside) refresh_pointer_look();
    show.has_focus = false;

    if (levels_.pending_start()) {
        // The focus went to the program just started from the menu.
        Q_EMIT program_took_focus();
        return;
    }
    if (levels_.questions().preview_shown()) {
        update_active_look();
        set_pointer_inside(show.pointer_inside);
        return;
    }
    const bool close_on_focus_lost = menu_config(levels_).close_on_focus_lost;
    const FocusLossFacts facts{show.menu_shown,         show.focus_seen,          close_on_focus_lost,
                               show.pointer_inside,      asks_.drag_out_running(), own_menu_open(show),
                               asks_.dialog_open()};
    if (focus_loss_closes(facts)) {
        if (defer_close_while_button_held()) return;
        if (!show.pinned) close_menu();
        if (hotkey_trace_on()) hotkey_log("Fenster", "Fokus weg schließt Menü, Taskleiste vorne: false");
        return;
    }
    update_active_look();
    set_pointer_inside(show.pointer_inside);
}

void Showing::set_pointer_inside(bool inside) {
    auto& show = show_;
    show.pointer_inside = inside;
    const PointerFacts facts{show.menu_shown,
                             inside,
                             show.has_focus,
                             show.pinned,
                             asks_.drag_out_running(),
                             own_menu_open(show),
                             placement_.menu_moving(),
                             levels_.pending_start().has_value(),
                             levels_.questions().preview_shown(),
                             asks_.dialog_open()};
    switch (close_timer_step(facts)) {
        case CloseTimerStep::start: {
            const auto delay = static_cast<int>(std::min<std::uint64_t>(menu_config(levels_).close_delay_ms, 1u << 30));
            timer(show.close_timer, &Showing::close_delay_elapsed, false).start(delay);
            break;
        }
        case CloseTimerStep::stop: show_stop(show.close_timer); break;
        case CloseTimerStep::leave: break;
    }
    if (pointer_watch_wanted(facts)) {
        QTimer& watch = timer(show.pointer_watch_timer, &Showing::pointer_watch_tick, true);
        if (!watch.isActive()) watch.start(250);
    } else {
        show_stop(show.pointer_watch_timer);
    }
}

void Showing::background_menu_shown(bool shown, bool focus_back) {
    auto& show = show_;
    if (shown) {
        show_stop(show.close_timer);
        show_stop(show.pointer_watch_timer);
        ++show.background_menus_open;
    } else if (show.background_menus_open > 0) {
        --show.background_menus_open;
    }
    update_active_look();
    // Started now, the delay could end before the handed-back focus arrives.
    if (show.menu_shown && !focus_back) set_pointer_inside(show.pointer_inside);
}

void Showing::toggle_pin() {
    auto& show = show_;
    show.pinned = !show.pinned;
    if (MenuGlobals* globals = show_menu_globals(levels_)) globals->set_pinned(show.pinned);
    update_active_look();
    set_pointer_inside(show_.pointer_inside);
}

bool Showing::no_window_open() const {
    if (show_.menu_shown) return false;
    // A question of the menu stays open after the menu closed, with what the user entered.
    return !asks_.program_window_shown() && !asks_.dialog_open();
}

void Showing::set_app_menu_open(bool open) {
    if (open) {
        show_stop(show_.close_timer);
        show_stop(show_.pointer_watch_timer);
    }
    show_.app_menu_open = open;
}

void Showing::stop_close_delay() {
    show_stop(show_.close_timer);
}

void Showing::take_saved_positions(std::optional<MenuPosition> main, PathMap<MenuPosition> menus) {
    show_.main_position = std::move(main);
    show_.menu_positions = std::move(menus);
}

std::optional<std::string> Showing::take_pending_startup_id() {
    return std::exchange(show_.pending_startup_id, std::nullopt);
}

void Showing::refresh_pointer_look() {
    if (QQuickWindow* window = show_window(levels_)) window->requestUpdate();
    if (levels_.menu_window() && levels_.menu_window()->globals() && levels_.menu_window()->globals()->hover_refresh) {
        auto& refresh = *levels_.menu_window()->globals()->hover_refresh;
        refresh.set_hover_refresh_count(refresh.hover_refresh_count() == std::numeric_limits<int>::max()
                                            ? 0
                                            : refresh.hover_refresh_count() + 1);
    }
}

}  // namespace kvn
