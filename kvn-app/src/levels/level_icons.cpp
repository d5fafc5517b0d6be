/*
 * Ties the rows of the open levels to the icon loader through string keys. The lines a level shows
 * yield entries, each entry a key, and a key that is neither cached nor loading becomes a request.
 * When a picture arrives, the rows listed under its key in a level's icon_waiters are rewritten in
 * place; when an entry's own picture fails, the same lists let its ordinary icon take over.
 * connect_level_icons has to run first because it makes the loader: without one nothing is
 * requested or patched, and lookups give a key with a null picture.
 */
#include "levels/level_icons.h"

#include <QGuiApplication>
#include <QQuickWindow>

#include <algorithm>

#include "entry/menu_entry.h"
#include "globals/window_globals.h"
#include "icons/icon_keys.h"
#include "icons/icon_loader.h"
#include "level_ui/level_models.h"
#include "level_ui/line_layout.h"
#include "levels/level_row.h"
#include "levels/levels.h"
#include "menu_window/menu_window.h"
#include "run/run_state.h"

namespace kvn {

namespace {

// A run without an effective configuration counts as thumbnails off, so a key can still be formed
// for it.
bool menu_icons_thumbnails(const Levels& menu) { return menu.run().effective_config && menu.run().effective_config->show_thumbnails; }

IconKeyResult menu_entry_icon_key(const Levels& menu, const MenuEntry& entry) {
    std::optional<std::filesystem::path> override_icon;
    // Testing for an empty map first spares building the entry's path for each row when nothing is
    // overridden. An override that sets no icon leaves override_icon empty, so that entry keeps
    // its ordinary key.
    if (!menu.run().entry_overrides.empty()) {
        const auto found = menu.run().entry_overrides.find(entry_path(entry));
        if (found != menu.run().entry_overrides.end() && found->second.icon) override_icon = found->second.icon;
    }
    return entry_icon_key(entry, override_icon, menu_icons_thumbnails(menu));
}

// The icon the entry has without its override: what its row shows while the override's
// picture cannot be read.
std::string ordinary_icon_key(const Levels& menu, const MenuEntry& entry) {
    return entry_icon_key(entry, std::nullopt, menu_icons_thumbnails(menu)).key;
}

// An override's picture that failed and is not cached: its entry's ordinary icon stands in.
bool own_icon_failed(const IconState& state, const IconKeyResult& key) {
    // All three conditions matter: a picture still loading is not among the failures and keeps its
    // claim on the row, and one that is cached wins over a failure recorded for the same key.
    return key.override_icon && !state.icon_cache.contains(key.key) && state.icon_failures.contains(key.key);
}

// The rows draw their icons at the menu's icon size: decoded for it, they are never enlarged.
std::uint32_t menu_icons_edge(const Levels& menu) {
    // A run without a GUI application (tests, a core-only start) draws at scale 1.
    const auto* gui = qobject_cast<const QGuiApplication*>(QCoreApplication::instance());
    // Qt reports the highest ratio among the screens here, so the edge is large enough for each of
    // them.
    const double scale = gui ? gui->devicePixelRatio() : 1.0;
    return icon_pixel_size(menu.metrics().icon_size, scale);
}

// Calls `visit` with each entry of the lines to load, nearest first.
template <class Visit>
void for_each_entry_in_view(const MenuLevel& level, Visit&& visit) {
    if (!level.layout) return;
    const LineLayout& layout = level.layout->layout;
    const std::size_t rows = level.rows ? level.rows->size() : 0;
    for (const auto& [begin, end] : icon_visit_ranges(level.shown_first_line, level.shown_line_count,
                                                      layout_line_count(layout))) {
        for (std::size_t line_index = begin; line_index < end; ++line_index) {
            const auto line = line_of_level(layout, line_index);
            if (!line) continue;
            for (std::uint32_t i = 0; i < line->count; ++i) {
                // A line's entries lie `stride` apart in the visible list: first 2, stride 10 and
                // count 3 give the positions 2, 12 and 22.
                const std::size_t visible = std::size_t{line->first} + std::size_t{i} * line->stride;
                // The position must exist both in the built rows and in the visible list. One that
                // fails is skipped and not taken as the end, since the other positions and lines
                // are still checked for themselves.
                if (visible >= rows || visible >= level.visible.size()) continue;
                if (const MenuEntry* entry = level_entry_by_number(level, level.visible[visible])) visit(*entry);
            }
        }
    }
}

// Builds the load for one key. With an override both paths name the override's picture; without
// one they come from the entry, which is how the ordinary icon is requested for an entry whose own
// picture failed.
IconRequest menu_icon_request(const MenuEntry& entry, const IconKeyResult& key, std::uint32_t edge) {
    IconRequest request;
    request.key = key.key;
    const bool is_lnk = entry.extension.view() == "lnk";
    if (key.override_icon) {
        request.load_path = *key.override_icon;
        request.target_path = *key.override_icon;
    } else {
        // A shortcut is read from the .lnk file itself unless its icon is to come from the target;
        // the target's path goes along in either case.
        request.load_path = is_lnk && !entry.icon_from_target ? entry_path(entry) : entry_effective_path(entry);
        request.target_path = entry_effective_path(entry);
    }
    request.edge = edge;
    request.is_folder = entry.kind == DisplayKind::folder;
    request.custom = key.override_icon.has_value();
    request.thumbnail = key.key.starts_with("thumb:");
    request.hold = entry.target_unanswered != 0;
    request.in_archive = entry.in_archive != 0;
    request.bare_shortcut = is_lnk && !entry.link_target();
    request.from_level = true;
    return request;
}

// Goes through all open levels, as the same key can be waited for in several of them. The waiter
// lists are left as they are, so a key delivered again patches the same rows again.
void patch_waiting_rows(Levels& menu, const std::string& key, const QImage& image) {
    for (std::size_t n = 0; n < menu.count(); ++n) {
        MenuLevel& level = menu.at(n);
        const auto waiting = level.icon_waiters.find(key);
        if (waiting == level.icon_waiters.end() || !level.rows) continue;
        for (const std::int32_t row : waiting->second) {
            if (row < 0 || static_cast<std::size_t>(row) >= level.rows->size()) continue;
            // A row that waits for its ordinary icon too takes it only while its own failed.
            const bool overrides = !menu.run().entry_overrides.empty();
            // Without overrides the entry stays null and the check below is skipped, which saves
            // looking up the entry and forming its key for each row.
            const MenuEntry* entry = overrides && static_cast<std::size_t>(row) < level.visible.size()
                                         ? level_entry_by_number(level, level.visible[static_cast<std::size_t>(row)])
                                         : nullptr;
            if (entry && menu.icons()) {
                const IconKeyResult own = menu_entry_icon_key(menu, *entry);
                // Guards against a late ordinary picture: once the entry's own picture is loading
                // or cached, the ordinary one arriving under its different key must not replace
                // it.
                if (own.key != key && !own_icon_failed(menu.icons()->state(), own)) continue;
            }
            EntryRow value = level.rows->at(static_cast<std::size_t>(row));
            value.icon = image;
            value.has_icon = true;
            level.rows->set_row(static_cast<std::size_t>(row), std::move(value));
        }
    }
}

}  // namespace

void connect_level_icons(Levels& menu) {
    menu.set_icons(std::make_shared<IconLoader>());
    IconLoader* const loader = menu.icons().get();
    Levels* const levels = &menu;  // the loader lives in the menu it patches
    // As the context object it bounds the connections: Qt drops them when it is destroyed and runs
    // the lambdas in its thread, where the rows may be changed.
    QObject* const owner = &menu.post_target();
    QObject::connect(loader, &IconLoader::icon_arrived, owner,
                     [levels](const std::string& key, const QImage& image) { patch_waiting_rows(*levels, key, image); });
    QObject::connect(loader, &IconLoader::link_overlay_made, owner,
                     [levels](std::uint32_t generation, const QImage& overlay) {
                         deliver_link_overlay(*levels, generation, overlay);
                     });
    QObject::connect(loader, &IconLoader::retry_due, owner, [levels] { request_all_level_icons(*levels); });
    QObject::connect(loader, &IconLoader::icon_failed, owner,
                     [levels](const std::string& key) { stand_in_for_failed_own_icon(*levels, key); });
}

// Each waiting row is checked again, listed under its ordinary key as well, and then either takes
// the cached ordinary picture at once or has it requested, to be filled in by patch_waiting_rows.
void stand_in_for_failed_own_icon(Levels& menu, const std::string& key) {
    if (!key.starts_with("own:") || !menu.icons()) return;
    IconLoader& loader = *menu.icons();
    const std::uint32_t edge = menu_icons_edge(menu);
    for (std::size_t n = 0; n < menu.count(); ++n) {
        MenuLevel& level = menu.at(n);
        const auto waiting = level.icon_waiters.find(key);
        if (waiting == level.icon_waiters.end() || !level.rows) continue;
        // A copy, so the loop does not depend on the map, which the lookup of the ordinary key
        // below may grow.
        const std::vector<std::int32_t> rows = waiting->second;
        for (const std::int32_t row : rows) {
            if (row < 0 || static_cast<std::size_t>(row) >= level.rows->size() ||
                static_cast<std::size_t>(row) >= level.visible.size())
                continue;
            const MenuEntry* entry = level_entry_by_number(level, level.visible[static_cast<std::size_t>(row)]);
            if (!entry) continue;
            const IconKeyResult own = menu_entry_icon_key(menu, *entry);
            if (own.key != key || !own_icon_failed(loader.state(), own)) continue;
            const std::string ordinary = ordinary_icon_key(menu, *entry);
            auto& ordinary_waiters = level.icon_waiters[ordinary];
            // A failure can be reported more than once for the same key; the search keeps the row
            // from being listed twice.
            if (std::find(ordinary_waiters.begin(), ordinary_waiters.end(), row) == ordinary_waiters.end())
                ordinary_waiters.push_back(row);
            if (const auto picture = icon_cache_get(loader.state(), ordinary)) {
                EntryRow value = level.rows->at(static_cast<std::size_t>(row));
                value.icon = *picture;
                value.has_icon = true;
                level.rows->set_row(static_cast<std::size_t>(row), std::move(value));
            } else if (!loader.cached_or_loading(ordinary)) {
                loader.request(menu_icon_request(*entry, IconKeyResult{ordinary, std::nullopt}, edge));
            }
        }
    }
}

// The key stays the override's even after its picture failed. ordinary_key is set only in that
// case, so that a row can be listed under both and change back once its own picture arrives.
LevelEntryIcon level_entry_icon(const Levels& menu, const MenuEntry& entry) {
    IconKeyResult key = menu_entry_icon_key(menu, entry);
    LevelEntryIcon icon;
    if (menu.icons()) {
        icon.picture = icon_cache_get(menu.icons()->state(), key.key).value_or(QImage());
        if (own_icon_failed(menu.icons()->state(), key)) {
            icon.ordinary_key = ordinary_icon_key(menu, entry);
            icon.picture = icon_cache_get(menu.icons()->state(), *icon.ordinary_key).value_or(QImage());
        }
    }
    icon.custom = key.override_icon.has_value();
    icon.key = std::move(key.key);
    return icon;
}

LevelEntryIcon request_entry_icon(Levels& menu, const MenuEntry& entry) {
    LevelEntryIcon icon = level_entry_icon(menu, entry);
    // A cached ordinary picture standing in for a failed own one also ends here, so no load of the
    // own picture is asked for then.
    if (!menu.icons() || !icon.picture.isNull()) return icon;
    IconLoader& loader = *menu.icons();
    const std::uint32_t edge = menu_icons_edge(menu);
    loader.state().icon_edge = edge;
    loader.request(menu_icon_request(entry, menu_entry_icon_key(menu, entry), edge));
    return icon;
}

void request_level_icons(Levels& menu, std::size_t index) {
    if (!menu.icons()) return;
    IconLoader& loader = *menu.icons();
    const std::uint32_t edge = menu_icons_edge(menu);
    loader.state().icon_edge = edge;
    // Done before the index is checked, so the edge and the overlay are brought up to date even
    // when the level does not exist.
    start_link_overlay_thread(menu, loader, edge);
    if (index >= menu.count()) return;
    for_each_entry_in_view(menu.at(index), [&](const MenuEntry& entry) {
        const IconKeyResult key = menu_entry_icon_key(menu, entry);
        // There is no return after the ordinary icon is asked for: the own key goes through the
        // same test below and can be loaded again.
        if (own_icon_failed(loader.state(), key)) {
            const IconKeyResult ordinary{ordinary_icon_key(menu, entry), std::nullopt};
            if (!loader.cached_or_loading(ordinary.key)) loader.request(menu_icon_request(entry, ordinary, edge));
        }
        // Most rows share a cached picture: the request's paths are made only for one to load.
        if (loader.cached_or_loading(key.key)) return;
        loader.request(menu_icon_request(entry, key, edge));
    });
}

void request_all_level_icons(Levels& menu) {
    for (std::size_t i = 0; i < menu.count(); ++i) request_level_icons(menu, i);
}

void reset_level_icons(Levels& menu) {
    if (!menu.icons()) return;
    // The cache has to be emptied first; otherwise the old pictures would still count as cached
    // and nothing would be requested at the new size.
    menu.icons()->reset_cache();
    request_all_level_icons(menu);
}

// Values from the window may lie outside 32 bits or below zero and are clamped before they are
// compared and stored: a first line of −3 becomes 0.
void set_level_shown_lines(Levels& menu, std::size_t index, std::int64_t first, std::int64_t count) {
    if (index >= menu.count() || !menu.icons()) return;
    IconLoader& loader = *menu.icons();
    MenuLevel& level = menu.at(index);
    const auto clamp = [](std::int64_t value) {
        return static_cast<std::uint32_t>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<std::uint32_t>::max()));
    };
    if (level.shown_first_line == clamp(first) && level.shown_line_count == clamp(count)) return;
    level.shown_first_line = clamp(first);
    level.shown_line_count = clamp(count);
    request_level_icons(menu, index);
    bool any_waiting = false;
    // Jobs are kept per location. When none has anything waiting there is nothing to prune, and
    // the keys of all levels need not be formed.
    for (const auto& [location, jobs] : loader.state().icon_jobs) any_waiting = any_waiting || !jobs.waiting.empty();
    if (!any_waiting) return;
    std::unordered_set<std::string> keep;
    // The queue is shared by the levels, so the keys to keep are gathered from all of them and not
    // just from the one that scrolled.
    for (std::size_t i = 0; i < menu.count(); ++i) {
        for_each_entry_in_view(menu.at(i),
                               [&](const MenuEntry& entry) { keep.insert(menu_entry_icon_key(menu, entry).key); });
    }
    prune_icon_queue(loader.state(), keep);
}

void start_link_overlay_thread(Levels& menu, IconLoader& loader, std::uint32_t edge) {
    auto& state = loader.state();
    // request_level_icons calls this for each level; the stored edge makes repeated calls at the
    // same size do nothing.
    if (!menu_config(menu).show_link_overlay || edge == state.overlay_edge) return;
    state.overlay_edge = edge;
    // The raised number marks earlier overlays as outdated: with 5 asked for one edge and 6 for
    // the next, a picture that comes back with 5 is dropped in deliver_link_overlay.
    loader.start_link_overlay(++state.link_overlay_generation);
}

void deliver_link_overlay(Levels& menu, std::uint32_t generation, const QImage& overlay) {
    if (!menu.icons() || generation != menu.icons()->state().link_overlay_generation) return;
    if (menu.menu_window() && menu.menu_window()->globals() && menu.menu_window()->globals()->menu_globals)
        menu.menu_window()->globals()->menu_globals->set_link_overlay_picture(overlay);
}

}  // namespace kvn
