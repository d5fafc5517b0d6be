#include "cache/change_handling.h"

#include <fmt/format.h>

#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <string_view>

#include "cache/cache_order.h"
#include "cache/entry_update.h"
#include "cache/folder_cache.h"
#include "cache/folder_reload.h"
#include "config/config.h"
#include "filter/folder_rule.h"
#include "lib/parent_name.h"
#include "log/log.h"
#include "sort/menu_order.h"
#include "text/utf8.h"
#include "watch/watch_table.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view watched_order_file_name = ".kvn-reihenfolge.toml";

// The folder holding the path and the path's last component; none for the root directory
// and for a bare name.
struct EventPathParts {
    fs::path parent;
    std::string name;
};

std::optional<EventPathParts> event_path_parts(const fs::path& path) {
    const PathKey key(path);
    const auto split = split_parent_name(key.str());
    if (!split) return std::nullopt;
    return EventPathParts{fs::path(split->parent), std::string(split->name)};
}

void append_paths(std::vector<fs::path>& out, std::vector<fs::path> more) {
    for (auto& path : more) out.push_back(std::move(path));
}

std::vector<fs::path> run_cache_reload(const std::function<std::vector<fs::path>()>& reload) {
    return reload ? reload() : std::vector<fs::path>{};
}

}  // namespace

WatchHandlerState::WatchHandlerState(std::shared_ptr<FolderCache> cache_,
                                     Sender<std::vector<fs::path>> refresh_,
                                     std::shared_ptr<WatchTable> watch_table_,
                                     std::shared_ptr<const ChangeCallback> on_change_, CacheReloads reloads_,
                                     SteadyClock clock_)
    : refresh(std::move(refresh_)),
      watch_table(std::move(watch_table_)),
      on_change(std::move(on_change_)),
      cache(std::move(cache_)),
      reloads(std::move(reloads_)),
      clock(clock_ ? std::move(clock_) : SteadyClock([] { return std::chrono::steady_clock::now(); })) {
    window_start = clock();
}

std::optional<ChangeFlags> change_flags(const WatchEvent& event) {
    switch (event.kind) {
        case WatchEventKind::access: return std::nullopt;
        case WatchEventKind::create: return ChangeFlags{true, false, false};
        case WatchEventKind::modify:
            if (event.modify == ModifyKind::name) return ChangeFlags{true, false, true};
            return ChangeFlags{true, true, false};
        case WatchEventKind::remove: return ChangeFlags{true, false, true};
        case WatchEventKind::any:
        case WatchEventKind::other: return ChangeFlags{};
    }
    return ChangeFlags{};
}

bool has_zip_extension(std::string_view name) {
    if (name == "..") return false;
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || name.size() - dot - 1 != 3) return false;
    return equal_ignoring_ascii_case(name.substr(dot + 1), "zip");
}

std::string quoted_path_list(const std::vector<fs::path>& paths) {
    std::string out = "[";
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (i > 0) out += ", ";
        out += '"';
        append_debug_escaped(out, paths[i].native());
        out += '"';
    }
    out += ']';
    return out;
}

bool rescan_allowed(WatchHandlerState& state, const fs::path& folder) {
    const auto now = state.clock();
    if (now >= state.window_start && now - state.window_start >= rescan_window) {
        state.limiter.clear();
        state.window_start = now;
    }
    std::uint32_t& count = state.limiter[PathKey(folder)];
    if (count < UINT32_MAX) ++count;
    return count <= rescan_limit;
}

std::vector<fs::path> watch_event_paths(const WatchTable& table, const std::vector<fs::path>& paths) {
    std::vector<fs::path> out;
    std::shared_lock lock(table.lock);
    for (const auto& path : paths) {
        const PathKey key(path);
        for (const auto& [watched, shown] : table.pairs) {
            const PathKey watched_key(watched);
            if (watched_key == PathKey(shown) || !key.is_at_or_below(watched_key)) continue;
            if (key == watched_key) {
                out.push_back(shown);
                continue;
            }
            // Everything below the watched folder, not only its direct items: the menus
            // show the whole tree under the other path.
            const std::size_t cut = watched_key.str() == "/" ? 1 : watched_key.str().size() + 1;
            out.push_back(shown / fs::path(key.str().substr(cut)));
        }
        out.push_back(path);
    }
    return out;
}

std::vector<fs::path> handle_watch_event(WatchHandlerState& state, const std::vector<fs::path>& paths,
                                         ChangeFlags flags, std::vector<fs::path>& refresh) {
    FolderCache& cache = *state.cache;
    std::vector<fs::path> out;
    std::vector<fs::path> parents;
    const bool item_moved = flags.structural && !flags.content;

    for (const auto& path : paths) {
        const std::optional<EventPathParts> parts = event_path_parts(path);
        const std::string name = parts ? parts->name : std::string();

        // A moved item may move its folder in a date-sorted parent: note each parent once.
        if (item_moved && parts) {
            const PathKey key(parts->parent);
            if (std::none_of(parents.begin(), parents.end(), [&](const fs::path& p) { return PathKey(p) == key; }))
                parents.push_back(parts->parent);
        }
        // A changed order file changes the stored orders of every menu.
        if (name == watched_order_file_name) append_paths(out, run_cache_reload(state.reloads.reload_order_files));

        // An archive's inner folders are shown as folders: they are read again, before an archive
        // renamed over this one forgets them with the path below.
        if (has_zip_extension(name) && state.reloads.reload_cached_below)
            append_paths(out, state.reloads.reload_cached_below({path}));

        // The path itself, when a folder is cached for it: forgotten with all below it when removed,
        // else read again. First: a link renamed over it gets its new target from the patch below.
        if (flags.removed) {
            cache.forget_folder_tree(path);
        } else if (cache.invalidate_cached_folder(path)) {
            refresh.push_back(path);
        }
        // The containing folder: its one entry is patched in place where a rescan is allowed, else
        // the folder is dropped to be read again; a changed .gitignore changes what shows below it.
        if (parts) {
            const fs::path& folder = parts->parent;
            if (flags.structural && rescan_allowed(state, folder) && update_cached_entry(cache, path)) {
                state.in_place_patches.fetch_add(1, std::memory_order_relaxed);
            } else if (cache.invalidate_cached_folder(folder)) {
                refresh.push_back(folder);
            }
            if (name == ".gitignore" && state.reloads.reload_cached_below && gitignore_followed_at_or_below(cache, folder))
                append_paths(out, state.reloads.reload_cached_below({folder}));
            out.push_back(folder);
        }

        // The path itself is reported as changed too.
        out.push_back(path);
    }

    // A folder listed by date moves when something inside it changes: its parent is patched or
    // read again.
    for (const auto& folder : parents) {
        const std::optional<EventPathParts> parts = event_path_parts(folder);
        if (!parts) continue;
        const fs::path& grandparent = parts->parent;
        const auto config = config_for_path(cache, grandparent);
        if (!config || !is_date_mode(folder_sort_mode(*config, grandparent))) continue;
        if (rescan_allowed(state, grandparent) && update_cached_entry(cache, folder)) {
            state.in_place_patches.fetch_add(1, std::memory_order_relaxed);
            out.push_back(grandparent);
        } else if (cache.invalidate_cached_folder(grandparent)) {
            refresh.push_back(grandparent);
            out.push_back(grandparent);
        }
    }
    return out;
}

std::vector<fs::path> handle_missed_changes(WatchHandlerState& state, const std::vector<fs::path>& paths) {
    log_line("Änderungen verpasst, Ordner werden neu gelesen: {}", quoted_path_list(paths));
    state.missed_batches.fetch_add(1, std::memory_order_relaxed);
    std::vector<fs::path> list = run_cache_reload(state.reloads.reload_order_files);
    if (!paths.empty()) {
        if (state.reloads.reload_cached_below) append_paths(list, state.reloads.reload_cached_below(paths));
    } else {
        append_paths(list, run_cache_reload(state.reloads.reload_all_cached));
    }
    return list;
}

void on_watch_event(WatchHandlerState& state, WatchResult result) {
    // A failed watch brings no paths.
    if (!result) return;
    WatchEvent& event = *result;
    // Events that change nothing shown are dropped.
    const std::optional<ChangeFlags> flags = change_flags(event);
    if (!flags) return;
    // The event's paths, taken through the table of watched folders when there is one.
    std::vector<fs::path> paths =
        state.watch_table ? watch_event_paths(*state.watch_table, event.paths) : std::move(event.paths);
    // Missed events say nothing of what changed: whole folders are read again.
    if (event.rescan) {
        std::vector<fs::path> list = handle_missed_changes(state, paths);
        if (state.on_change && *state.on_change) (*state.on_change)(std::move(list));
        return;
    }
    // Each changed path is handled; folders to read again go to the refresh thread.
    std::vector<fs::path> refresh;
    std::vector<fs::path> list = handle_watch_event(state, paths, *flags, refresh);
    if (state.on_change && *state.on_change) (*state.on_change)(std::move(list));
    if (!refresh.empty()) state.refresh.send(std::move(refresh));
}

CacheReloads cache_reloads_for(const std::shared_ptr<FolderCache>& cache) {
    std::weak_ptr<FolderCache> weak = cache;
    using Paths = std::vector<std::filesystem::path>;
    CacheReloads reloads;
    reloads.reload_order_files = [weak]() -> Paths {
        auto held = weak.lock();
        return held ? reload_order_files(*held) : Paths{};
    };
    reloads.reload_cached_below = [weak](const Paths& paths) -> Paths {
        auto held = weak.lock();
        return held ? reload_cached_below(held, paths) : Paths{};
    };
    reloads.reload_all_cached = [weak]() -> Paths {
        auto held = weak.lock();
        return held ? reload_all_cached(held) : Paths{};
    };
    return reloads;
}

}  // namespace kvn
