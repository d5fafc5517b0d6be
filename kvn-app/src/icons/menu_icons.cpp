/*
 * Links the open menu's levels to the icon loader by means of string keys. The row builder asks
 * the hooks for an entry's key and its cached picture. Requests go out for the entries of the
 * lines a level shows, and a picture that arrives later is written into the rows waiting under its
 * key. Levels, hooks and loader state are shared between these steps, so a level's shown range
 * must be stored before its icons are requested. Link overlays take a path of their own, where a
 * generation number tells the latest answer from older ones.
 */
#include "icons/menu_icons.h"

#include <QGuiApplication>
#include <QQuickWindow>

#include "app/app_state.h"
#include "menu_window/menu_window.h"
#include "globals/window_globals.h"
#include "levels/level_row.h"
#include "entry/menu_entry.h"
#include "icons/icon_keys.h"
#include "icons/icon_loader.h"
#include "level_ui/level_models.h"
#include "level_ui/line_layout.h"

namespace kvn {

namespace {

constexpr double menu_icons_base_size = 16.0;  // logical pixels at 100 %
constexpr std::size_t menu_icons_kept_on_close = 512;

// Without an effective config thumbnails count as off.
bool menu_icons_thumbnails(const App& app) { return app.run.effective_config && app.run.effective_config->show_thumbnails; }

// The row builder's hook, the load requests and the pruning of the queue all take their key from
// here. A key built differently in one place would leave rows waiting for a picture that arrives
// under another name. An override entry without an icon changes nothing.
IconKeyResult menu_entry_icon_key(const App& app, const MenuEntry& entry) {
    std::optional<std::filesystem::path> override_icon;
    if (!app.run.entry_overrides.empty()) {
        const auto found = app.run.entry_overrides.find(entry_path(entry));
        if (found != app.run.entry_overrides.end() && found->second.icon) override_icon = found->second.icon;
    }
    return entry_icon_key(entry, override_icon, menu_icons_thumbnails(app));
}

// The size setting scales the logical size first and the screen scale is applied after it: at 150
// % on a screen with scale 2, icon_pixel_size gets 24.0 and 2.0. A missing config counts as 100 %,
// a missing application object as scale 1.
std::uint32_t menu_icons_edge(const App& app) {
    const double percent = app.run.effective_config ? app.run.effective_config->icon_size_percent : 100;
    const double scale = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    return icon_pixel_size(menu_icons_base_size * percent / 100.0, scale);
}

// Calls `visit` with each entry of the lines to load, nearest first.
template <class Visit>
void for_each_entry_in_view(const MenuLevel& level, Visit&& visit) {
    // A level that has not been laid out yet has no lines, so nothing is visited.
    if (!level.layout) return;
    const LineLayout& layout = level.layout->layout;
    // Zero without a row model, and then the bounds test below skips every entry.
    const std::size_t built_rows = level.rows ? level.rows->size() : 0;
    for (const auto& [begin, end] : icon_visit_ranges(level.shown_first_line, level.shown_line_count,
                                                      layout_line_count(layout))) {
        for (std::size_t line_index = begin; line_index < end; ++line_index) {
            const auto line = line_of_level(layout, line_index);
            if (!line) continue;
            for (std::uint32_t i = 0; i < line->count; ++i) {
                // Entries of one line lie `stride` apart: first 3, stride 4 and count 3 give the
                // positions 3, 7 and 11.
                const std::size_t visible = std::size_t{line->first} + std::size_t{i} * line->stride;
                // The layout, the built rows and the visible list can differ in length. A position
                // beyond either of the last two is skipped, which also keeps the index into
                // `visible` in range.
                if (visible >= built_rows || visible >= level.visible.size()) continue;
                if (const MenuEntry* entry = level_entry_by_number(level, level.visible[visible])) visit(*entry);
            }
        }
    }
}

// Turns an entry and its key into a load order. With an override both paths name the override
// file, so the entry's own file plays no part in the picture.
IconRequest menu_icon_request(const MenuEntry& entry, const IconKeyResult& key, std::uint32_t edge) {
    IconRequest request;
    request.key = key.key;
    const bool is_lnk = entry.extension.view() == "lnk";
    if (key.override_icon) {
        request.load_path = *key.override_icon;
        request.target_path = *key.override_icon;
    } else {
        // A shortcut that does not take its icon from its target is loaded from the shortcut file
        // itself, while target_path below still names the effective path.
        request.load_path = is_lnk && !entry.icon_from_target ? entry_path(entry) : entry_effective_path(entry);
        request.target_path = entry_effective_path(entry);
    }
    request.edge = edge;
    request.is_folder = entry.kind == DisplayKind::folder;
    request.custom = key.override_icon.has_value();
    // Read from the key and not from the config, so that the kind of load matches the key its
    // picture is filed under.
    request.thumbnail = key.key.starts_with("thumb:");
    request.hold = entry.target_unanswered != 0;
    request.in_archive = entry.in_archive != 0;
    // True for a shortcut with no link data as well as for one whose link data names no target.
    request.bare_shortcut = is_lnk && !(entry.link && entry.link->link_target);
    request.from_level = true;
    return request;
}

// Several levels, and several rows in one level, may wait for one key, so all of them are
// searched. The waiter lists are left as they are; a picture that comes again for the same key
// patches the same rows again.
void patch_waiting_rows(App& app, const std::string& key, const QImage& image) {
    for (MenuLevel& level : app.menu.levels) {
        const auto waiting = level.icon_waiters.find(key);
        if (waiting == level.icon_waiters.end() || !level.rows) continue;
        for (const std::int32_t row : waiting->second) {
            // A recorded row number may no longer fit the present row model, so it is tested
            // before use, negative values first because the cast would turn them into huge ones.
            if (row < 0 || static_cast<std::size_t>(row) >= level.rows->size()) continue;
            EntryRow value = level.rows->at(static_cast<std::size_t>(row));
            value.icon = image;
            value.has_icon = true;
            level.rows->set_row(static_cast<std::size_t>(row), std::move(value));
        }
    }
}

}  // namespace

// The caller must keep the returned pointer: the closures hold the loader only weakly, since a
// strong pointer in the loader's own callbacks would keep it alive for good. `app` is held as a
// plain pointer and must stay at its address while the closures can run.
std::shared_ptr<IconLoader> connect_menu_icons(App& app) {
    auto loader = std::make_shared<IconLoader>();
    App* const owner = &app;  // the seams live in the App they call back into
    std::weak_ptr<IconLoader> weak = loader;
    app.menu.hooks.icon_key = [owner](const MenuEntry& entry, const MenuLevel&) -> std::optional<EntryIconKey> {
        IconKeyResult key = menu_entry_icon_key(*owner, entry);
        return EntryIconKey{std::move(key.key), key.override_icon.has_value()};
    };
    // A null picture stands both for a key that is not cached and for a loader that is gone.
    app.menu.hooks.icon_cache_get = [weak](const std::string& key) {
        const auto locked = weak.lock();
        if (!locked) return QImage();
        return icon_cache_get(locked->state(), key).value_or(QImage());
    };
    app.menu.hooks.request_level_icons = [owner, weak](std::size_t index) {
        if (const auto locked = weak.lock()) request_level_icons(*owner, *locked, index);
    };
    loader->on_icon = [owner](const std::string& key, const QImage& image) { patch_waiting_rows(*owner, key, image); };
    loader->on_link_overlay = [owner, weak](std::uint32_t generation, const QImage& overlay) {
        if (const auto locked = weak.lock()) deliver_link_overlay(*owner, *locked, generation, overlay);
    };
    // A hook that is already set stays in place.
    if (!app.hooks.clear_icon_cache) {
        app.hooks.clear_icon_cache = [owner, weak] {
            const auto locked = weak.lock();
            if (!locked) return;
            // The cache is emptied before the requests go out, because they ask only for icons
            // that are missing.
            locked->reset_cache();
            for (std::size_t i = 0; i < owner->menu.levels.size(); ++i) request_level_icons(*owner, *locked, i);
        };
    }
    loader->on_retry_due = [owner, weak] {
        const auto locked = weak.lock();
        if (!locked) return;
        for (std::size_t i = 0; i < owner->menu.levels.size(); ++i) request_level_icons(*owner, *locked, i);
    };
    return loader;
}

// Edge and overlay are brought up to date before the index is tested, so they follow a changed
// size or scale even when `index` names no level.
void request_level_icons(App& app, IconLoader& loader, std::size_t index) {
    const std::uint32_t edge = menu_icons_edge(app);
    loader.state().icon_edge = edge;
    start_link_overlay_thread(app, loader, edge);
    if (index >= app.menu.levels.size()) return;
    for_each_entry_in_view(app.menu.levels[index], [&](const MenuEntry& entry) {
        const IconKeyResult key = menu_entry_icon_key(app, entry);
        loader.request(menu_icon_request(entry, key, edge));
    });
}

void set_level_shown_lines(App& app, IconLoader& loader, std::size_t index, std::int64_t first, std::int64_t count) {
    if (index >= app.menu.levels.size()) return;
    MenuLevel& level = app.menu.levels[index];
    const auto clamp = [](std::int64_t value) {
        return static_cast<std::uint32_t>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<std::uint32_t>::max()));
    };
    // Compared after clamping: a first line of -3 is stored as 0, so a repeated -3 counts as
    // unchanged and starts no new round of requests.
    if (level.shown_first_line == clamp(first) && level.shown_line_count == clamp(count)) return;
    level.shown_first_line = clamp(first);
    level.shown_line_count = clamp(count);
    request_level_icons(app, loader, index);
    // The set of needed keys costs a walk over the visible entries of each level, so it is built
    // only when some job has loads waiting.
    bool any_waiting = false;
    for (const auto& [location, jobs] : loader.state().icon_jobs) any_waiting = any_waiting || !jobs.waiting.empty();
    if (!any_waiting) return;
    std::unordered_set<std::string> keep;
    // All levels are walked, not just the changed one, or loads another open level still needs
    // would be dropped.
    for (std::size_t i = 0; i < app.menu.levels.size(); ++i) {
        for_each_entry_in_view(app.menu.levels[i],
                               [&](const MenuEntry& entry) { keep.insert(menu_entry_icon_key(app, entry).key); });
    }
    prune_icon_queue(loader.state(), keep);
}

void start_link_overlay_thread(App& app, IconLoader& loader, std::uint32_t edge) {
    auto& state = loader.state();
    if (!menu_config(app).show_link_overlay || edge == state.overlay_edge) return;
    // Edge and generation are set before the worker starts: a second call with the same edge
    // returns early, and an answer still on its way for the old edge no longer matches.
    state.overlay_edge = edge;
    loader.start_link_overlay(++state.link_overlay_generation);
}

void deliver_link_overlay(App& app, IconLoader& loader, std::uint32_t generation, const QImage& overlay) {
    // If the edge changes twice in quick succession, giving generations 4 and 5, the answer for 4
    // is dropped even when it comes last.
    if (generation != loader.state().link_overlay_generation) return;
    if (app.menu.menu_window && app.menu.menu_window->globals() && app.menu.menu_window->globals()->menu_globals)
        app.menu.menu_window->globals()->menu_globals->set_link_overlay_picture(overlay);
}

// An empty set of needed keys means that no waiting load is kept.
void menu_icons_closed(IconLoader& loader) {
    prune_icon_queue(loader.state(), {});
    trim_icon_cache(loader.state(), menu_icons_kept_on_close);
}

}  // namespace kvn
