#include "levels/level_search.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "cache/folder_cache.h"
#include "config/config.h"
#include "filter/folder_rule.h"
#include "lib/path_key.h"
#include "lib/thread.h"
#include "levels/level_fill.h"
#include "levels/level_icons.h"
#include "levels/level_layout.h"
#include "levels/level_open.h"
#include "levels/level_row.h"
#include "levels/level_search_work.h"
#include "levels/menu_level.h"
#include "levels/levels.h"
#include "levels/row_select.h"
#include "menu_window/menu_window.h"
#include "run/post_to.h"
#include "run/run_state.h"
#include "search/search_query.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// The stamps of the search timing record that this file sets.
enum SearchMark : std::size_t { closed_mark = 0, searched_mark = 1, columns_mark = 2, window_mark = 3 };

void mark_search_timing(Levels& menu, SearchMark mark) {
    if (auto& timing = menu.search().timing) timing->mark(mark);
}

std::shared_ptr<const SearchOverrides> level_search_overrides(const Levels& menu) {
    if (menu.run().entry_overrides.empty()) return std::make_shared<const SearchOverrides>();
    std::vector<EntryOverride> named;
    named.reserve(menu.run().entry_overrides.size());
    for (const auto& [path, item] : menu.run().entry_overrides) named.push_back(item);
    return std::make_shared<const SearchOverrides>(named);
}

bool same_search(const SearchQuery& a, const SearchQuery& b) {
    return search_narrows(a, b) && search_narrows(b, a);
}

const std::shared_ptr<const std::vector<ExtraEntry>>& no_extra_entries() {
    static const auto none = std::make_shared<const std::vector<ExtraEntry>>();
    return none;
}

// The name build shared by the workers of one listing; made on the first search that needs it.
std::shared_ptr<SharedNameBuild> name_build_for(MenuSearchState& search, const SharedEntries& listing) {
    std::erase_if(search.name_builds, [](const auto& item) { return item.first.expired(); });
    const std::weak_ptr<const void> key = listing;
    for (const auto& [held, build] : search.name_builds)
        if (!held.owner_before(key) && !key.owner_before(held)) return build;
    return search.name_builds.emplace_back(key, std::make_shared<SharedNameBuild>()).second;
}

// Once the level holds the names (or starts over without search) its own cache governs them.
void forget_name_build(MenuSearchState& search, const SharedEntries& listing) {
    const std::weak_ptr<const void> key = listing;
    std::erase_if(search.name_builds, [&](const auto& item) {
        return item.first.expired() || (!item.first.owner_before(key) && !key.owner_before(item.first));
    });
}

// The listing as it is, without search-only entries and the entries of folded sections.
void show_unfiltered(Levels& menu, MenuLevel& level, UnfilteredRows rows) {
    level.search_hits.clear();
    level.search_name_cache.reset();
    forget_name_build(menu.search(), level.listing.entries);
    level.visible = std::move(rows.visible);
    level.has_separators = rows.has_separators;
    level.extra_entries = no_extra_entries();
    drop_row_caches(level);
    // Counted on the worker's walk: a level of 100,000 entries is not walked again for them.
    level.entry_count_cache = rows.entries;
    level.folder_count_cache = rows.folders;
}

// Puts a finished search into the level: a new pass (or the newest one again, for the same
// text), its hits as the visible rows and the sub-folder hits after them.
void take_search_result(Levels& menu, MenuLevel& level, const SearchQuery& query, LevelSearchResult result,
                        std::optional<SubfolderHits> kept_subfolders) {
    if (result.names && !level.search_name_cache) {
        level.search_name_cache = std::move(result.names);
        forget_name_build(menu.search(), level.listing.entries);
    }
    level.has_separators = false;  // dividers are never hits
    LevelSearchPass pass;
    pass.query = query;
    pass.hits.assign(result.hits.begin(), result.hits.end());
    pass.subfolder_hits = kept_subfolders ? std::move(kept_subfolders) : std::move(result.subfolders);

    level.visible = pass.hits;
    level.extra_entries = pass.subfolder_hits && pass.subfolder_hits->hits ? pass.subfolder_hits->hits : no_extra_entries();
    const auto own = static_cast<std::uint32_t>(level.listing.entries->size());
    level.visible.reserve(level.visible.size() + level.extra_entries->size());
    for (std::size_t i = 0; i < level.extra_entries->size(); ++i)
        level.visible.push_back(own + static_cast<std::uint32_t>(i));
    drop_row_caches(level);
    // The search counted its own hits' folders: the level's hits are not walked again for them.
    auto entries = static_cast<std::uint32_t>(result.hits.size());
    std::uint32_t folders = result.hit_folders;
    for (std::size_t i = 0; i < level.extra_entries->size(); ++i) {
        const MenuEntry* entry = level_entry_by_number(level, own + static_cast<std::uint32_t>(i));
        if (!entry) continue;
        ++entries;
        if (entry->kind == DisplayKind::folder) ++folders;
    }
    level.entry_count_cache = entries;
    level.folder_count_cache = folders;

    if (!level.search_hits.empty() && same_search(level.search_hits.back().query, query))
        level.search_hits.back() = std::move(pass);
    else
        level.search_hits.push_back(std::move(pass));
}

// The count of a level's search hits for the window to announce; -1: none.
void show_window_search_count(Levels& menu, std::int32_t count) {
    if (menu.menu_window() && menu.menu_window()->window()) menu.menu_window()->model().set_match_count(count);
}

void count_timer_fired(Levels& menu) {
    const std::size_t index = menu.search().count_level;
    if (index >= menu.count() || menu.at(index).search_text.empty()) return;
    const std::size_t hits = std::min<std::size_t>(menu.at(index).visible.size(), INT32_MAX);
    show_window_search_count(menu, static_cast<std::int32_t>(hits));
}

// A level searched again after its folders changed: the count the window shows follows its
// hits. One still waiting for its timer reads them when it fires.
void recount_shown_hits(Levels& menu, std::size_t index) {
    const MenuSearchState& search = menu.search();
    if (index != search.count_level || (search.count_timer && search.count_timer->isActive())) return;
    if (!menu.menu_window() || menu.menu_window()->model().match_count() < 0) return;
    count_timer_fired(menu);
}

void restart_count_timer(Levels& menu, std::size_t index, bool searching) {
    MenuSearchState& search = menu.search();
    show_window_search_count(menu, -1);
    if (!searching) {
        if (search.count_timer) search.count_timer->stop();
        return;
    }
    if (!search.count_timer) {
        // Owned by the menu's controller, so that it goes with the levels it counts.
        search.count_timer = new QTimer(&menu.post_target());
        search.count_timer->setSingleShot(true);
        search.count_timer->setInterval(500);
        QObject::connect(search.count_timer, &QTimer::timeout, [levels = &menu] { count_timer_fired(*levels); });
    }
    search.count_level = index;
    search.count_timer->start();
}

// What follows a new search text once its rows are known: selection, rows, the search hint,
// icons, the window and the search count.
void finish_search_text(Levels& menu, std::size_t index) {
    if (index >= menu.count()) return;
    {
        MenuLevel& level = menu.at(index);
        const bool searching = !level.search_text.empty();
        level.selected_row = level.visible.empty() || !searching ? -1 : 0;
        level.search_typing = searching;
        level.search_selected = false;
        level.marked.clear();
        level.mark_anchor.reset();
    }
    rebuild_level_rows(menu, index, RowBudget{first_row_batch(menu)});
    mark_search_timing(menu, searched_mark);

    const bool searching = !menu.at(index).search_text.empty();
    if (searching) Q_EMIT menu.level_signals().search_typed();
    request_level_icons(menu, index);
    refresh_all_level_rows(menu);
    mark_search_timing(menu, columns_mark);
    Q_EMIT menu.level_signals().refit_menu_window();
    mark_search_timing(menu, window_mark);
    // An open preview goes to the hit the search selected: the entry it showed may be filtered away.
    preview_follows_row(menu, menu.at(index), menu.at(index).selected_row);

    restart_count_timer(menu, index, searching);
    // A folder that is the first hit opens as the next level after the usual delay.
    if (const std::int32_t row = menu.at(index).selected_row; row >= 0) start_open_delay_timer(menu, index, row);
}

// Whether a search may be handed to a worker; not while one is settled for a key.
enum class Worker : bool { allowed, not_allowed };

bool run_search_levels(Levels& menu, std::size_t index, bool keep_passes, bool typed,
                       Worker worker = Worker::allowed);

// The search a level waits for, kept so that a key can finish it on the UI thread.
struct SearchJob {
    std::shared_ptr<LevelSearchRequest> request;
    std::optional<SubfolderHits> kept_subfolders;
    bool typed = false;
};

// A worker's result reaches the UI thread: taken only while the level still waits for this
// very search (a newer text, a reload or closing the level drop it).
void take_worker_result(Levels& menu, std::size_t index, const std::weak_ptr<const void>& wanted,
                        const LevelSearchRequest& request, LevelSearchResult result,
                        std::optional<SubfolderHits> kept_subfolders, bool typed,
                        Worker worker = Worker::allowed) {
    if (index >= menu.count()) return;
    MenuLevel& level = menu.at(index);
    const std::shared_ptr<const void> job = wanted.lock();
    if (!job || level.search_job != job) return;
    level.search_job.reset();
    if (level.listing.entries != request.listing) {
        // The listing was patched meanwhile without a new search: search the one shown now.
        if (!run_search_levels(menu, index, false, typed, worker)) return;
    } else if (result.unfiltered) {
        show_unfiltered(menu, level, std::move(*result.unfiltered));
    } else {
        take_search_result(menu, level, request.query, std::move(result), std::move(kept_subfolders));
    }
    if (typed) {
        finish_search_text(menu, index);
        return;
    }
    MenuLevel& searched = menu.at(index);
    const auto select = std::exchange(searched.awaited_select, std::nullopt);
    const auto open = std::exchange(searched.awaited_open, std::nullopt);
    if (select) searched.selected_row = level_row_of_path(searched, *select);
    if (open) searched.open_row = level_row_of_path(searched, *open);
    if (searched.selected_row >= 0 && static_cast<std::size_t>(searched.selected_row) >= searched.visible.size())
        searched.selected_row = -1;
    // The folder hit shown as the next level went with the change.
    if (open && searched.open_row < 0) close_levels_after(menu, index, false);
    rebuild_level_rows(menu, index, RowBudget{first_row_batch(menu)});
    refresh_all_level_rows(menu);
    recount_shown_hits(menu, index);
    Q_EMIT menu.level_signals().refit_menu_window();
}

// Hands the request to a "level-search" worker; the level waits for its result and shows
// what it showed before meanwhile (nothing, when its listing changed). False when no worker
// could be started.
bool start_search_worker(Levels& menu, std::size_t index, std::shared_ptr<LevelSearchRequest> request,
                         std::optional<SubfolderHits> kept_subfolders, bool keep_passes, bool typed) {
    MenuLevel& level = menu.at(index);
    const auto job = std::make_shared<const SearchJob>(SearchJob{request, kept_subfolders, typed});
    const std::weak_ptr<const void> wanted = job;
    request->wanted = wanted;
    const QPointer<QObject> owner = &menu.post_target();
    const bool started = start_detached_thread("level-search", [owner, levels = &menu, request, wanted, index,
                                                                kept_subfolders, typed] {
        if (wanted.expired()) return;
        // The search parts never take the processor from the UI thread while the user types.
        lower_current_thread_priority(5);
        LevelSearchResult result = run_level_search(*request);
        if (wanted.expired()) return;
        post_to(owner, [levels, request, wanted, index, kept_subfolders, typed,
                        result = std::make_shared<LevelSearchResult>(std::move(result))]() mutable {
            take_worker_result(*levels, index, wanted, *request, std::move(*result), std::move(kept_subfolders), typed);
        });
    });
    if (!started) return false;
    level.search_job = job;
    if (!keep_passes) {
        // The listing changed: the rows of the old one must not stay meanwhile.
        level.visible.clear();
        level.extra_entries = no_extra_entries();
        level.has_separators = false;
        drop_row_caches(level);
    }
    return true;
}

// The search of a non-empty text: narrows the newest fitting pass, and goes to a worker when
// the candidates are many or the sub-folders must be walked.
bool search_level_text(Levels& menu, std::size_t index, const SearchQuery& query, bool keep_passes, bool typed,
                       Worker worker) {
    MenuLevel& level = menu.at(index);
    const Config& config = menu_config(menu);
    auto& passes = level.search_hits;
    while (!passes.empty() && !search_narrows(passes.back().query, query)) passes.pop_back();
    const LevelSearchPass* base = passes.empty() ? nullptr : &passes.back();

    auto request = std::make_shared<LevelSearchRequest>();
    request->listing = level.listing.entries;
    request->query = query;
    request->overrides = level_search_overrides(menu);
    request->names = level.search_name_cache;
    std::size_t candidates = request->listing->size();
    if (base) {
        request->narrowed.emplace(base->hits.begin(), base->hits.end());
        candidates = base->hits.size();
    }

    std::optional<SubfolderHits> kept_subfolders;
    std::size_t subfolder_candidates = 0;
    bool walk = false;
    if (config.preload_depth != 0 && folder_search_subfolders(config, level.path)) {
        const std::uint64_t generation = menu.folder_cache() ? menu.folder_cache()->cache_generation() : 0;
        const bool base_fresh = base && base->subfolder_hits && base->subfolder_hits->hits &&
                                base->subfolder_hits->depth == config.preload_depth &&
                                base->subfolder_hits->cache_generation == generation;
        if (base_fresh && same_search(base->query, query)) {
            kept_subfolders = base->subfolder_hits;
        } else if (base_fresh) {
            request->narrow_subfolders = base->subfolder_hits;
            subfolder_candidates = base->subfolder_hits->hits->size();
        } else if (menu.folder_cache()) {
            request->cache = menu.folder_cache();
            request->folder = level.path;
            request->depth = config.preload_depth;
            walk = true;
        }
    }

    // A rename box open in the level would go with its rows while they wait for a worker.
    const bool editing = !typed && menu.edit() && menu.edit()->level == index;
    const bool on_worker = worker == Worker::allowed &&
        !editing && (walk || candidates >= worker_search_threshold || subfolder_candidates >= worker_search_threshold);
    if (on_worker) {
        if (!request->names) request->name_build = name_build_for(menu.search(), request->listing);
        if (start_search_worker(menu, index, request, kept_subfolders, keep_passes, typed)) return false;
    }
    // Small enough for the UI thread; or no worker could be started, which costs only time
    // (never a wait for another worker's names).
    request->name_build.reset();
    take_search_result(menu, level, query, run_level_search(*request), std::move(kept_subfolders));
    return true;
}

bool run_search_levels(Levels& menu, std::size_t index, bool keep_passes, bool typed, Worker worker) {
    if (index >= menu.count()) return true;
    MenuLevel& level = menu.at(index);
    level.search_job.reset();  // a worker still busy for this level is no longer waited for
    const auto query = prepare_search(level.search_text, folder_search_fuzzy(menu_config(menu), level.path));
    if (!keep_passes) level.search_hits.clear();
    if (level.search_hits.empty()) level.search_name_cache.reset();
    if (!level.listing.entries) {
        // A released listing (the menu hid meanwhile) shows nothing until it is loaded again.
        show_unfiltered(menu, level, {});
        return true;
    }
    if (!query) {
        // Clearing the text of a large level: the filter runs on a worker too.
        if (typed && worker == Worker::allowed && level.listing.entries->size() >= worker_search_threshold) {
            auto request = std::make_shared<LevelSearchRequest>();
            request->listing = level.listing.entries;
            request->unfiltered_folded = menu.folded();
            if (start_search_worker(menu, index, std::move(request), std::nullopt, keep_passes, typed)) return false;
        }
        show_unfiltered(menu, level,
                        unfiltered_rows(*level.listing.entries, &menu.folded(), menu.take_spare_row_numbers()));
        return true;
    }
    return search_level_text(menu, index, *query, keep_passes, typed, worker);
}

}  // namespace

void settle_level_search(Levels& menu, std::size_t index) {
    if (index >= menu.count() || !menu.at(index).search_job) return;
    const auto job = std::static_pointer_cast<const SearchJob>(menu.at(index).search_job);
    // The worker reads its request meanwhile; this search folds the names on its own.
    LevelSearchRequest request = *job->request;
    request.name_build.reset();
    request.wanted.reset();
    LevelSearchResult result = run_level_search(request);
    take_worker_result(menu, index, job, request, std::move(result), job->kept_subfolders, job->typed,
                       Worker::not_allowed);
}

bool search_levels(Levels& menu, std::size_t index, bool keep_passes) {
    const bool done = run_search_levels(menu, index, keep_passes, false);
    if (done) recount_shown_hits(menu, index);
    return done;
}

void set_search_text(Levels& menu, std::size_t index, std::string text) {
    if (index >= menu.count()) return;
    if (!text.empty() && menu.at(index).search_text.empty() && menu_config(menu).log_timing) {
        menu.search().timing.emplace();
        menu.search().timing->before = take_resource_sample();
    }
    close_levels_after(menu, index, false);
    mark_search_timing(menu, closed_mark);
    if (index >= menu.count()) return;

    menu.at(index).search_text = std::move(text);
    menu.at(index).awaited_select.reset();
    menu.at(index).awaited_open.reset();
    if (run_search_levels(menu, index, true, true)) {
        finish_search_text(menu, index);
        return;
    }
    // The worker finishes the rows; meanwhile the level shows its new text over the old rows.
    refresh_level_row(menu, index);
    restart_count_timer(menu, index, false);
}

void search_again_with_new_settings(Levels& menu) {
    for (std::size_t index = 0; index < menu.count(); ++index) {
        if (menu.at(index).search_text.empty()) continue;
        // Passes of the old settings would narrow the new search to their hits.
        menu.at(index).search_hits.clear();
        std::string text = menu.at(index).search_text;
        // The levels after it close, as when the text is typed.
        set_search_text(menu, index, std::move(text));
        return;
    }
}

void forget_search_count_after(Levels& menu, std::size_t index) {
    MenuSearchState& search = menu.search();
    if (search.count_level <= index) return;
    if (search.count_timer) search.count_timer->stop();
    show_window_search_count(menu, -1);
}

bool is_main_root_path(const Levels& menu, bool skip, const fs::path& path) {
    if (skip) return false;
    return PathKey(path) == PathKey(menu_config(menu).root);
}

std::string trim_line_break(std::string_view text) {
    if (text.ends_with("\r\n")) text.remove_suffix(2);
    else if (text.ends_with('\n')) text.remove_suffix(1);
    return std::string(text);
}

}  // namespace kvn
