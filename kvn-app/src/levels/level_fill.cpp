#include "levels/level_fill.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>

#include <QPointer>
#include <QTimer>

#include "cache/cache_order.h"
#include "cache/folder_cache.h"
#include "cache/menu_listing.h"
#include "filter/folder_rule.h"
#include "lib/ordered_jobs.h"
#include "lib/path_key.h"
#include "lib/thread.h"
#include "log/log.h"
#include "log/timed_step.h"
#include "level_ui/level_models.h"
#include "levels/entry_marks.h"
#include "levels/entry_rows.h"
#include "levels/hidden_extensions.h"
#include "levels/level_activity.h"
#include "levels/level_icons.h"
#include "levels/level_layout.h"
#include "levels/level_open.h"
#include "levels/level_row.h"
#include "levels/level_search.h"
#include "levels/menu_level.h"
#include "levels/levels.h"
#include "levels/row_select.h"
#include "run/post_to.h"
#include "run/run_state.h"
#include "search/entry_search.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"
#include "title/folder_title.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// More changes than this are applied as a new listing.
constexpr std::size_t max_patched_changes = 64;
// A level's read that runs longer than this no longer holds back the next one.
constexpr std::chrono::seconds running_load_patience{1};
// The rest after a level's read before changes read its folder again: a few times the read's
// own time.
constexpr unsigned load_rest_factor = 4;
constexpr std::chrono::milliseconds least_load_rest{50};
constexpr std::chrono::milliseconds longest_load_rest{1000};

// The report names the whole wait, the reveal's 100 ms included.
constexpr int level_fill_report_seconds = 10;

void level_fill_status(MenuLevel& level, CatalogueLine line) {
    level.status_text = catalogue_line_text(line);
    level.status_line = std::move(line);
}

MenuLevel* level_fill_level(Levels& menu, std::size_t index) {
    return index < menu.count() ? &menu.at(index) : nullptr;
}

MenuLevel* level_fill_current(Levels& menu, std::size_t index, std::uint64_t generation) {
    MenuLevel* level = level_fill_level(menu, index);
    return level && level->load_generation == generation ? level : nullptr;
}

void level_fill_stamp(Levels& menu, std::size_t index, std::size_t mark) {
    auto& timing = menu.activity().open_timing;
    if (timing && timing->level == index) timing->steps.mark(mark);
}

// Reads a listing's entries in rising order, within a block without a search for each: a
// level of 200,000 rows is read whole at every refill.
class EntryCursor {
public:
    explicit EntryCursor(const EntryList& list) : at_(list.begin()) {}

    // `index` below the listing's size.
    const MenuEntry& operator[](std::size_t index) {
        at_ += static_cast<std::ptrdiff_t>(index) - static_cast<std::ptrdiff_t>(at_.index());
        return *at_;
    }

private:
    EntryList::const_iterator at_;
};

// The entry of a level's row, read through `own` for the level's own listing.
const MenuEntry* level_fill_entry(const MenuLevel& level, EntryCursor& own, std::size_t row) {
    const std::uint32_t number = level.visible[row];
    return number < level.listing.entries->size() ? &own[number] : level_entry_by_number(level, number);
}

std::int32_t level_fill_row_of(const MenuLevel& level, const std::optional<fs::path>& path) {
    if (!path || !level.listing.entries) return -1;
    EntryAtPath at(PathKey{*path});
    // The rows of a level without search hits name its listing's entries in order: the entry is
    // found through the blocks' name filters, and its row by its place. A path names one entry.
    const std::vector<std::uint32_t>& visible = level.visible;
    if (at.name() && level.search_hits.empty() && level.extra_entries->empty() &&
        std::adjacent_find(visible.begin(), visible.end(), std::greater_equal<>()) == visible.end()) {
        const auto index =
            level.listing.entries->find_named(*at.name(), [&at](const MenuEntry& entry) { return at.matches(entry); });
        if (index) {
            const auto it = std::lower_bound(visible.begin(), visible.end(), *index);
            return it != visible.end() && *it == *index ? static_cast<std::int32_t>(it - visible.begin()) : -1;
        }
    }
    EntryCursor own(*level.listing.entries);
    for (std::size_t row = 0; row < level.visible.size(); ++row) {
        const MenuEntry* entry = level_fill_entry(level, own, row);
        if (entry && at.matches(*entry)) return static_cast<std::int32_t>(row);
    }
    return -1;
}

// The row to select for the entry at `path`: a plain divider is never selected, also when a file
// action just made it or renamed an entry to it.
std::int32_t level_fill_selectable_row_of(const MenuLevel& level, const std::optional<fs::path>& path) {
    const std::int32_t row = level_fill_row_of(level, path);
    const MenuEntry* entry = row < 0 ? nullptr : level_entry_at(level, static_cast<std::size_t>(row));
    const auto label = entry ? entry_separator_text(*entry) : std::nullopt;
    return label && label->empty() ? -1 : row;
}

// Whether the row opens the folder that the next level shows (true without a next level).
bool level_fill_row_opens_next(Levels& menu, std::size_t index, const MenuLevel& level, std::int32_t row) {
    if (index + 1 >= menu.count()) return true;
    const MenuEntry* entry = level_entry_at(level, static_cast<std::size_t>(row));
    return entry && entry->kind != DisplayKind::file && same_path(entry_effective_path(*entry), menu.at(index + 1).path);
}

// The row that opens the next level, found by the folder that level shows, for a folder
// renamed under its open level: the level stays, and its heading takes the new name.
std::int32_t level_fill_row_opening_next(Levels& menu, std::size_t index, const MenuLevel& level) {
    if (index + 1 >= menu.count()) return -1;
    MenuLevel& next = menu.at(index + 1);
    const std::int32_t row = level_fill_row_of(level, next.path);
    const MenuEntry* entry = row < 0 ? nullptr : level_entry_at(level, static_cast<std::size_t>(row));
    if (!entry || entry->kind == DisplayKind::file || !same_path(entry_effective_path(*entry), next.path)) return -1;
    next.title = sub_level_title(*entry);
    return row;
}

// Drops the marks whose entries the level no longer shows.
void level_fill_keep_shown_marks(MenuLevel& level) {
    MarkLookup lookup(level.marked);
    std::vector<bool> shown(lookup.size());
    std::size_t found = 0;
    std::optional<EntryCursor> own;
    if (level.listing.entries) own.emplace(*level.listing.entries);
    for (std::size_t row = 0; row < level.visible.size() && found < lookup.size(); ++row) {
        const MenuEntry* entry = own ? level_fill_entry(level, *own, row) : level_entry_at(level, row);
        if (!entry) continue;
        const auto mark = lookup.find(*entry);
        if (mark && !shown[*mark]) {
            shown[*mark] = true;
            ++found;
        }
    }
    if (found == lookup.size()) return;
    for (std::size_t n = 0; n < lookup.size(); ++n)
        if (!shown[n]) level.marked.erase(level.marked.find(lookup.mark(n)));
}

// A listing the level held last goes on a thread of its own when large: a new read's copy of
// 20,000 entries took milliseconds to free at each refill while a trash or its undo ran.
void level_fill_release_listing(SharedEntries old) {
    constexpr std::size_t freed_here = 4096;
    if (!old || old.use_count() > 1 || old->size() < freed_here) return;
    start_detached_thread("listing-release", [held = std::move(old)]() mutable { held.reset(); });
}

void level_fill_reveal(Levels& menu, std::weak_ptr<StepBoard> markers, std::size_t index,
                       std::uint64_t generation);
void level_fill_report(Levels& menu, std::weak_ptr<StepBoard> markers, std::size_t index,
                       std::uint64_t generation);

void level_fill_arm(Levels& menu, std::chrono::milliseconds after,
                    void (*step)(Levels&, std::weak_ptr<StepBoard>, std::size_t, std::uint64_t),
                    std::weak_ptr<StepBoard> markers, std::size_t index, std::uint64_t generation) {
    QTimer::singleShot(after, &menu.post_target(),
                       [levels = &menu, step, markers = std::move(markers), index, generation]() mutable {
                           const TimedStep timed = open_timed_step();
                           step(*levels, std::move(markers), index, generation);
                       });
}

void level_fill_reveal(Levels& menu, std::weak_ptr<StepBoard> markers, std::size_t index,
                       std::uint64_t generation) {
    MenuLevel* level = level_fill_current(menu, index, generation);
    if (!level) return;
    if (std::exchange(level->loading, false)) {
        level->row_held = false;
        refresh_level_row(menu, index);
        Q_EMIT menu.level_signals().refit_menu_window();
    }
    level_fill_arm(menu, menu.activity().load_timings.report, level_fill_report, std::move(markers), index, generation);
}

void level_fill_report(Levels& menu, std::weak_ptr<StepBoard> markers, std::size_t index,
                       std::uint64_t generation) {
    // Every reading thread has finished: the result is on its way or was dropped.
    const std::shared_ptr<StepBoard> board = markers.lock();
    if (!board) return;
    MenuLevel* level = level_fill_current(menu, index, generation);
    if (!level) return;
    log_line("Ordner antwortet nicht seit {} s: {}, steht bei {}", level_fill_report_seconds, level->path.string(),
             level_load_position_text(*board));
    level_fill_status(*level, CatalogueLine{txt::folder_not_responding, {}, {}});
    refresh_level_row(menu, index);
}

// Whether the level shows a search through its sub-folders and one of the changed folders
// lies below its own (by components, without asking the disk).
bool level_fill_searches_changed(const Levels& menu, const MenuLevel& level, const std::vector<fs::path>& changed) {
    if (level.search_text.empty()) return false;
    const Config& config = menu_config(menu);
    if (config.preload_depth == 0 || !folder_search_subfolders(config, level.path)) return false;
    const PathKey own(level.path);
    return std::any_of(changed.begin(), changed.end(), [&](const fs::path& path) {
        const PathKey key(path);
        return key != own && key.is_at_or_below(own);
    });
}

bool level_fill_is_main_root(const Levels& menu, const fs::path& path) {
    return PathKey(path) == PathKey(menu_config(menu).root);
}

// The row's new place after the rows before it changed, written only where it moved.
void level_fill_replace_places(MenuLevel& level, std::size_t from) {
    for (std::size_t row = from; row < level.rows->size(); ++row) {
        // A row not made yet takes its place from the layout when it is made.
        if (!level.rows->built(row)) continue;
        const auto place = layout_row_place(level.layout->layout, row);
        if (!place) break;
        const EntryRow& built = level.rows->at(row);
        if (built.line == static_cast<int>(place->line) && built.column == static_cast<int>(place->column)) continue;
        EntryRow moved = built;
        moved.line = static_cast<int>(place->line);
        moved.column = static_cast<int>(place->column);
        level.rows->set_row(row, std::move(moved));
    }
}

// What a level showed before its new listing.
struct ShownListing {
    SharedEntries entries;
    std::vector<std::uint32_t> visible;
};

// A plain level (one column, no search, no sub-folder hits, no separators) with all its rows
// built under the configuration in force: its unchanged entries can keep their rows.
bool level_fill_rows_reusable(const Levels& menu, const MenuLevel& level) {
    const std::weak_ptr<const void> config = menu.run().effective_config;
    const bool same_config = !level.rows_config.expired() && !level.rows_config.owner_before(config) &&
                             !config.owner_before(level.rows_config);
    return same_config && level.listing.entries && level.layout && level.lines_model && level.steps_model &&
           level.search_text.empty() && level.extra_entries->empty() &&
           !level.has_separators && level.columns == 1 && level.rows && level.rows->size() > 0 &&
           level.rows->size() == level.visible.size();
}

// Which old row each new row keeps, built_anew for a row made anew; false when the rows cannot
// be matched or come and go in too many runs. Both listings are normally in one order and
// nearly equal: a walk over both pairs rows of one name, looking a few rows ahead where they
// part; only a change it cannot place so near looks the rest of the old rows up by name.
constexpr std::int64_t built_anew = -1;
// Rows come and go in runs (a paste, a new sort key far apart): past a few dozen runs one
// reset costs the view less than their signals.
constexpr std::size_t most_runs = 64;

bool level_fill_match_rows(const ShownListing& before, const EntryList& new_list,
                           const std::vector<std::uint32_t>& new_visible, std::vector<std::int64_t>& source,
                           std::size_t& kept) {
    const EntryList& old_list = *before.entries;
    const std::vector<std::uint32_t>& old_visible = before.visible;
    const std::size_t old_total = old_visible.size();
    const std::size_t total = new_visible.size();
    const auto out_of = [](const std::vector<std::uint32_t>& visible, std::size_t size) {
        return std::any_of(visible.begin(), visible.end(), [size](std::uint32_t v) { return v >= size; });
    };
    if (out_of(old_visible, old_list.size()) || out_of(new_visible, new_list.size())) return false;
    EntryCursor old_walk(old_list);
    EntryCursor new_walk(new_list);
    EntryCursor old_ahead_walk(old_list);
    EntryCursor new_ahead_walk(new_list);
    const auto old_name = [&](std::size_t row) { return old_ahead_walk[old_visible[row]].name.view(); };
    const auto new_name = [&](std::size_t row) { return new_ahead_walk[new_visible[row]].name.view(); };

    source.assign(total, built_anew);
    kept = 0;
    std::size_t runs = 0;
    std::int64_t last_kept = -1;
    std::unordered_map<std::string_view, std::uint32_t> old_rows;
    bool mapped = false;
    constexpr std::size_t look_ahead = 32;
    std::size_t i = 0;
    std::size_t j = 0;
    const auto made_anew = [&] {
        if (j == 0 || source[j - 1] != built_anew) ++runs;
        ++j;
    };
    while (j < total && runs <= most_runs) {
        if (i >= old_total) {
            made_anew();
            continue;
        }
        const MenuEntry& old_one = old_walk[old_visible[i]];
        const MenuEntry& new_one = new_walk[new_visible[j]];
        // The listings share every block the change left alone: those entries are not read.
        if (&old_one == &new_one || same_entry(old_one, new_one)) {
            if (static_cast<std::int64_t>(i) != last_kept + 1) ++runs;  // rows removed in between
            source[j] = static_cast<std::int64_t>(i);
            last_kept = static_cast<std::int64_t>(i);
            ++kept;
            ++i;
            ++j;
            continue;
        }
        if (old_one.name == new_one.name.view()) {  // changed in place
            made_anew();
            ++i;
            continue;
        }
        std::size_t old_ahead = 0;
        std::size_t new_ahead = 0;
        for (std::size_t d = 1; d <= look_ahead && !old_ahead && !new_ahead; ++d) {
            if (i + d < old_total && old_name(i + d) == new_one.name.view()) old_ahead = d;
            if (j + d < total && new_name(j + d) == old_one.name.view()) new_ahead = d;
        }
        if (old_ahead) {  // old rows gone
            i += old_ahead;
            continue;
        }
        if (new_ahead) {  // new rows
            for (std::size_t d = 0; d < new_ahead; ++d) made_anew();
            continue;
        }
        // One entry in place of another (a rename), when the walk lines up again right after.
        if (i + 1 < old_total && j + 1 < total && old_name(i + 1) == new_name(j + 1)) {
            made_anew();
            ++i;
            continue;
        }
        if (!mapped) {
            mapped = true;
            old_rows.reserve(old_total - i);
            for (std::size_t row = i; row < old_total; ++row) {
                // Two entries of one name (merged folders) would need their paths told apart.
                if (!old_rows.emplace(old_name(row), static_cast<std::uint32_t>(row)).second) return false;
            }
        }
        const auto found = old_rows.find(new_one.name.view());
        if (found != old_rows.end() && found->second > i) {
            i = found->second;
            continue;
        }
        made_anew();
    }
    if (old_total != static_cast<std::size_t>(last_kept + 1)) ++runs;  // rows removed at the end
    return kept > 0 && runs <= most_runs;
}

// Brings the rows of a level in line with its new listing by removing the rows of entries
// that are gone or changed and inserting rows for the new ones, in runs; the rest keep their
// rows. A paste into an open folder re-reads it again and again: rebuilding thousands of
// rows, and the view's every line, each time held the UI thread. False when the level must
// be laid out afresh.
bool level_fill_rows_in_place(Levels& menu, std::size_t index, const ShownListing& before) {
    MenuLevel& level = menu.at(index);
    if (!level.search_text.empty() || !level.extra_entries->empty() || level.has_separators || !level.listing.entries)
        return false;
    if (level_column_count(menu, index, level) != 1) return false;
    const std::size_t total = level.visible.size();
    std::vector<std::int64_t> source;
    std::size_t kept = 0;
    if (!level_fill_match_rows(before, *level.listing.entries, level.visible, source, kept)) return false;

    // The rows shown are those search_levels just counted: walking every entry again for
    // the counts held the UI thread.
    level.columns = 1;
    level.width = level.column_width + level_scrollbar_allowance(menu, index, level);

    EntryRowModel& model = *level.rows;
    // The level names its new entries while the model still moves from its old rows.
    const HeldRowMaking making(level.rows);
    std::vector<std::int32_t> old_to_new(before.visible.size(), -1);
    std::vector<std::pair<std::string, std::int32_t>> new_waiters;
    HideExtensionMemo memo;
    std::size_t at = 0;
    std::size_t old_next = 0;
    for (std::size_t row = 0; row < total;) {
        if (source[row] != built_anew) {
            const auto from = static_cast<std::size_t>(source[row]);
            model.remove_rows(at, from - old_next);
            old_to_new[from] = static_cast<std::int32_t>(row);
            old_next = from + 1;
            ++at;
            ++row;
            continue;
        }
        std::vector<EntryRow> run;
        for (; row < total && source[row] == built_anew; ++row) {
            BuiltEntryRow built = build_entry_row(menu, level, row, nullptr, memo);
            if (built.icon_key) new_waiters.emplace_back(std::move(*built.icon_key), static_cast<std::int32_t>(row));
            if (built.ordinary_icon_key)
                new_waiters.emplace_back(std::move(*built.ordinary_icon_key), static_cast<std::int32_t>(row));
            run.push_back(std::move(built.row));
        }
        const std::size_t added = run.size();
        model.insert_rows(at, std::move(run));
        at += added;
    }
    model.remove_rows(at, before.visible.size() - old_next);

    for (auto it = level.icon_waiters.begin(); it != level.icon_waiters.end();) {
        std::vector<std::int32_t> moved;
        for (const std::int32_t row : it->second) {
            if (row >= 0 && static_cast<std::size_t>(row) < old_to_new.size() && old_to_new[row] >= 0)
                moved.push_back(old_to_new[row]);
        }
        it->second = std::move(moved);
        it = it->second.empty() ? level.icon_waiters.erase(it) : std::next(it);
    }
    for (auto& [key, row] : new_waiters) level.icon_waiters[key].push_back(row);

    const MenuMetrics& metrics = menu.metrics();
    const GridLines grid{static_cast<std::uint32_t>(total), metrics.entries_per_line, metrics.row_height};
    const auto* shown = std::get_if<GridLines>(&level.layout->layout);
    // The same lines (the paste's own read after the watcher brought every file in): the view
    // keeps the lines it made.
    if (kept == total && total == before.visible.size() && shown && shown->total == grid.total &&
        shown->per_line == grid.per_line && shown->line_height == grid.line_height)
        return true;
    // Rows before the first change keep their places in a grid of the same shape; rows not made
    // yet take theirs from the layout when made.
    std::size_t first = 0;
    if (shown && shown->per_line == grid.per_line && shown->line_height == grid.line_height)
        while (first < total && source[first] == static_cast<std::int64_t>(first)) ++first;
    std::size_t end = total;
    while (end > first && !model.built(end - 1)) --end;
    refill_line_layout(*level.lines_model, *level.steps_model, grid);
    std::vector<std::pair<int, int>> places;
    places.reserve(end - first);
    for (std::size_t row = first; row < end; ++row) {
        if (!model.built(row)) {
            places.emplace_back(0, 0);
            continue;
        }
        const auto place = layout_row_place(level.layout->layout, row);
        if (!place) break;
        places.emplace_back(static_cast<int>(place->line), static_cast<int>(place->column));
    }
    model.set_places(first, places);
    return true;
}

void level_fill_apply_listing(Levels& menu, std::size_t index, RememberedSelection remembered,
                              const ShownListing* before, bool refill);

// An entry a file action selects in another level than the active one (a new folder made from
// its background menu, a file an undo brings back there) takes the keys along, so that F2 or
// Delete act on the row shown selected; the levels opened from another row of it close.
void level_fill_keys_to_selection(Levels& menu, std::size_t index) {
    MenuLevel* level = level_fill_level(menu, index);
    if (!level || menu.active_level() == index || level->selected_row < 0 || level->selected_row == level->open_row)
        return;
    set_active_level(menu, index);
    if (menu.count() > index + 1) close_levels_after(menu, index, false);
    refresh_all_level_rows(menu);
    Q_EMIT menu.level_signals().refit_menu_window();
}

}  // namespace

std::int32_t level_row_of_path(const MenuLevel& level, const fs::path& path) { return level_fill_row_of(level, path); }

void set_level_header(MenuLevel& level, const MenuTitle& header) {
    level.title = header.title;
    if (header.segments.empty()) {
        level.path_parts.reset();
    } else {
        QStringList parts;
        for (const auto& segment : header.segments) parts.push_back(entry_row_text(segment));
        level.path_parts = std::make_shared<PathPartsModel>(std::move(parts));
    }
    level.path_text = header.path_text;
}

void load_level(Levels& menu, std::size_t index) {
    MenuLevel* level = level_fill_level(menu, index);
    if (!level) return;
    const fs::path path = level->path;
    const std::shared_ptr<FolderCache> cache = menu.folder_cache();
    std::optional<SharedEntries> cached;
    if (cache) cached = index == 0 ? listing_for_path(*cache, path) : cache->lookup_cached_folder(path);
    // A burst of changes (a paste of thousands of files) would start a thread for each one;
    // starting threads holds the UI thread, and only the last read counts. A read that hangs
    // (a drive gone) does not keep later ones waiting.
    if (!cached && level->load_running != 0 && !menu.run().test_mode &&
        std::chrono::steady_clock::now() - level->load_started < running_load_patience) {
        level->load_again = true;
        return;
    }
    const std::uint64_t number = menu.next_load_number();
    const std::uint64_t previous = std::exchange(level->load_generation, number);

    if (!cache) {
        fill_level(menu, index, number, std::unexpected(FolderReadError{0, "kein Ordnerspeicher", false, {}}));
        return;
    }
    if (cached) {
        fill_level(menu, index, number, std::move(*cached));
        return;
    }

    if (previous == 0) {
        level->loading = true;
        refresh_level_row(menu, index);
    }
    auto markers = std::make_shared<StepBoard>();
    LevelLoadJob job;
    job.path = path;
    job.markers = markers;
    job.cache = cache;
    job.level = index;
    job.generation = number;
    job.first_level = index == 0;
    job.owner = &menu.post_target();
    job.menu = &menu;

    if (menu.run().test_mode) {
        // A picture needs the level as it ends up: wait for the read, however long it takes.
        auto [sender, receiver] = make_channel<LevelLoadResult>();
        job.rendezvous = std::move(sender);
        if (!start_detached_thread("level-load", [job = std::move(job)]() mutable { level_load_thread(std::move(job)); })) {
            fill_level(menu, index, number, std::unexpected(FolderReadError{0, "Systemgrenze für Threads erreicht", false, {}}));
            return;
        }
        RecvResult<LevelLoadResult> answer = receiver.recv();
        if (answer) fill_level(menu, index, number, std::move(*answer.value));
        return;
    }

    if (!start_detached_thread("level-load", [job = std::move(job)]() mutable { level_load_thread(std::move(job)); })) {
        fill_level(menu, index, number, std::unexpected(FolderReadError{0, "Systemgrenze für Threads erreicht", false, {}}));
        return;
    }
    level->load_running = number;
    level->load_started = std::chrono::steady_clock::now();
    level->load_again = false;
    level_fill_arm(menu, menu.activity().load_timings.reveal, level_fill_reveal, markers, index, number);
}

namespace {

void arm_load_rest(Levels& menu, std::size_t index) {
    MenuLevel* level = level_fill_level(menu, index);
    if (!level || level->load_rest_armed) return;
    level->load_rest_armed = true;
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(level->load_rest_until - std::chrono::steady_clock::now());
    QTimer::singleShot(std::max(left, std::chrono::milliseconds(0)), Qt::PreciseTimer, &menu.post_target(),
                       [levels = &menu, index] {
                           MenuLevel* resting = level_fill_level(*levels, index);
                           if (!resting || !std::exchange(resting->load_rest_armed, false)) return;
                           if (std::chrono::steady_clock::now() < resting->load_rest_until) {
                               arm_load_rest(*levels, index);
                           } else if (resting->load_running == 0 && std::exchange(resting->load_again, false)) {
                               load_level(*levels, index);
                           }
                       });
}

}  // namespace

void reload_level_for_changes(Levels& menu, std::size_t index) {
    MenuLevel* level = level_fill_level(menu, index);
    if (!level) return;
    // Changes that come while the level rests are read together once it has rested.
    const bool resting = level->load_running == 0 && std::chrono::steady_clock::now() < level->load_rest_until;
    if (resting && !menu.run().test_mode) {
        const std::shared_ptr<FolderCache> cache = menu.folder_cache();
        if (!cache || !cache->lookup_cached_folder(level->path)) {
            level->load_again = true;
            arm_load_rest(menu, index);
            return;
        }
    }
    load_level(menu, index);
}

void finish_level_load(Levels& menu, std::size_t index, std::uint64_t generation, LevelLoadResult result) {
    bool again = false;
    if (MenuLevel* level = level_fill_level(menu, index); level && level->load_running == generation) {
        level->load_running = 0;
        again = std::exchange(level->load_again, false);
        const auto now = std::chrono::steady_clock::now();
        level->load_rest_until =
            now + std::clamp(std::chrono::ceil<std::chrono::milliseconds>((now - level->load_started) * load_rest_factor),
                             least_load_rest, longest_load_rest);
    }
    fill_level(menu, index, generation, std::move(result));
    if (!again) return;
    // The folder changed while it was read: read again once the level has rested.
    if (MenuLevel* level = level_fill_level(menu, index)) level->load_again = true;
    arm_load_rest(menu, index);
}

void fill_level(Levels& menu, std::size_t index, std::uint64_t generation, LevelLoadResult result) {
    MenuLevel* level = level_fill_current(menu, index, generation);
    if (!level || (!result && level->rename_under_way)) return;
    level_fill_stamp(menu, index, LevelOpenTiming::listing);
    const bool select_first = std::exchange(level->select_first_when_loaded, false);
    // A level that was loading lets its held window row go; an opening that fills its level
    // at once lets it go itself.
    if (std::exchange(level->loading, false)) level->row_held = false;
    level->unanswered = !result && result.error().no_answer;

    auto& told_failures = menu.activity().told_read_failures;
    if (!result) {
        // The reader's own reason for a drive that keeps silent is German; the line is in the
        // menu's language.
        level_fill_status(*level, result.error().no_answer
                                      ? CatalogueLine{txt::not_readable, {}, txt::folder_not_responding}
                                      : CatalogueLine{txt::not_readable, {result.error().text}, {}});
        // What the drive or the archive said, told once, not at every reload or opening that
        // meets the same failure; a silent drive and the menu's own limits have lines of their own.
        const FolderReadError& error = result.error();
        if (!error.no_answer && (error.os_error != 0 || error.archive_kind)) {
            auto [told, fresh] = told_failures.try_emplace(level->path.native(), error.text);
            if (fresh || std::exchange(told->second, error.text) != error.text)
                log_line("{} nicht lesbar ({})", level->path.string(), error.text);
        }
        const bool main_root = level_fill_is_main_root(menu, level->path);
        // A folder gone, perhaps only renamed, keeps the selection for the level's next listing.
        std::optional<fs::path> selected = level->pending_select;
        if (const MenuEntry* entry = selected || level->selected_row < 0
                                         ? nullptr
                                         : level_entry_at(*level, static_cast<std::size_t>(level->selected_row)))
            selected = entry_path(*entry);
        if (!selected) selected = level->awaited_select;
        set_level_listing(menu, index, FolderListing{});
        if (MenuLevel* emptied = level_fill_current(menu, index, generation)) emptied->awaited_select = std::move(selected);
        // A folder the administrator pins is no one's to replace from the menu.
        if (main_root && !menu.empty() && !menu.run().root_pinned()) {
            MenuLevel& root = menu.at(0);
            root.notice_line = CatalogueLine{txt::choose_other_menu_folder, {}, {}};
            root.notice_wording = {};
            root.notice_text = catalogue_line_text(*root.notice_line);
            root.notice_action = NoticeAction::choose_menu_folder;
            root.notice_is_error = true;
            root.notice_space = true;
            refresh_level_row(menu, 0);
        }
    } else {
        if (!told_failures.empty()) told_failures.erase(level->path.native());
        level_fill_status(*level, CatalogueLine{txt::empty_marker, {}, {}});
        // The main folder reads again (its drive answers): the offer of another one goes.
        if (level_fill_is_main_root(menu, level->path) && !menu.empty() &&
            menu.at(0).notice_action == NoticeAction::choose_menu_folder) {
            MenuLevel& root = menu.at(0);
            root.notice_text.clear();
            root.notice_line.reset();
            root.notice_wording = {};
            root.notice_action = NoticeAction::none;
            root.notice_is_error = false;
            root.notice_extra = 0;
            refresh_level_row(menu, 0);
        }
        FolderListing listing;
        listing.entries = std::move(*result);
        set_level_listing(menu, index, std::move(listing));
    }

    level = level_fill_current(menu, index, generation);
    if (!select_first || !level || menu.active_level() != index || level->selected_row >= 0 || level->visible.empty())
        return;
    level->selected_row = 0;
    refresh_level_row(menu, index);
    start_open_delay_timer(menu, index, 0);
    preview_follows_row(menu, *level, 0);
}

RememberedSelection remember_level_selection(MenuLevel& level) {
    RememberedSelection remembered;
    if (level.pending_select) {
        remembered.selected = std::exchange(level.pending_select, std::nullopt);
        remembered.pending = true;
    } else if (level.selected_row >= 0) {
        if (const MenuEntry* entry = level_entry_at(level, static_cast<std::size_t>(level.selected_row)))
            remembered.selected = entry_path(*entry);
    }
    if (level.open_row >= 0) {
        if (const MenuEntry* entry = level_entry_at(level, static_cast<std::size_t>(level.open_row)))
            remembered.open = entry_path(*entry);
    }
    if (!remembered.selected) remembered.selected = level.awaited_select;
    if (!remembered.open) remembered.open = level.awaited_open;
    return remembered;
}

void set_level_listing(Levels& menu, std::size_t index, FolderListing listing) {
    MenuLevel* level = level_fill_level(menu, index);
    if (!level) return;
    RememberedSelection remembered = remember_level_selection(*level);
    std::optional<ShownListing> before;
    if (level_fill_rows_reusable(menu, *level)) before = ShownListing{level->listing.entries, level->visible};
    level->listing_version.reset();
    if (const auto& cache = menu.folder_cache())
        level->listing_version = cache->listing_version(level->path, listing.entries);
    // A new listing of the folder a shown level already shows, not a level opening.
    const bool refill = level->listing.entries && menu.questions().menu_is_shown();
    SharedEntries old = level->listing.entries;
    level->listing = std::move(listing);
    level_fill_apply_listing(menu, index, std::move(remembered), before ? &*before : nullptr, refill);
    before.reset();
    level_fill_release_listing(std::move(old));
}

void apply_listing_to_level(Levels& menu, std::size_t index, RememberedSelection remembered) {
    level_fill_apply_listing(menu, index, std::move(remembered), nullptr, false);
}

namespace {

void level_fill_apply_listing(Levels& menu, std::size_t index, RememberedSelection remembered,
                              const ShownListing* before, bool refill) {
    MenuLevel* level = level_fill_level(menu, index);
    if (!level) return;
    const float width_before = level->width;

    const bool searched = search_levels(menu, index, false);
    level = level_fill_level(menu, index);
    if (!level) return;
    // Measured on the rows it now shows: a level whose rows went shows its reason in their place.
    level->column_width = level_column_width(menu, index, *level);
    level->selected_row = level_fill_selectable_row_of(*level, remembered.selected);
    level->open_row = level_fill_row_of(*level, remembered.open);
    // A link launcher pointed elsewhere keeps its path, but its row no longer opens the
    // folder the next level shows.
    const bool open_row_moved =
        level->open_row >= 0 && !level_fill_row_opens_next(menu, index, *level, level->open_row);
    if (open_row_moved) level->open_row = -1;
    if (level->open_row < 0) level->open_row = level_fill_row_opening_next(menu, index, *level);
    // The worker's hits are not known yet: they decide on the selection and the next level.
    level->awaited_select = searched ? std::nullopt : remembered.selected;
    level->awaited_open = searched ? std::nullopt : remembered.open;

    if (!level->marked.empty()) level_fill_keep_shown_marks(*level);

    // A large level makes its rows a screenful at once, at its first listing as when laid out again.
    RowBudget budget = screenful_row_budget(menu, *level);
    if (menu.activity().rows_after_map)
        budget.first_batch = std::min(budget.first_batch.value_or(level->visible.size()), first_row_batch(menu));
    {
        const HeldLineChanges held(level->lines_model.get(), refill);
        if (!before || !level_fill_rows_in_place(menu, index, *before)) rebuild_level_rows(menu, index, budget);
    }

    level = level_fill_level(menu, index);
    if (!level) return;
    const bool close_deeper = (searched || open_row_moved) && remembered.open && level->open_row < 0;
    const bool width_changed = level->width != width_before;
    level_fill_stamp(menu, index, LevelOpenTiming::rows);
    finish_level_update(menu, index, close_deeper, width_changed, refill);
    if (remembered.pending && searched) level_fill_keys_to_selection(menu, index);
    level_fill_stamp(menu, index, LevelOpenTiming::done);
}

// Files arriving one by one refill a shown level many times a frame: each refit that grows the
// window costs the toolkit a new backing store and a round trip to the window system, so the
// refills' refits come together, at most one a frame. Until then the new rows stay clipped at
// the window's bottom.
void level_fill_refit_soon(Levels& menu) {
    auto& activity = menu.activity();
    if (activity.refill_refit_pending) return;
    activity.refill_refit_pending = true;
    constexpr auto frame = std::chrono::milliseconds(16);
    const auto since = std::chrono::steady_clock::now() - activity.last_refill_refit;
    const auto wait = since >= frame ? std::chrono::milliseconds(0)
                                     : std::chrono::ceil<std::chrono::milliseconds>(frame - since);
    QTimer::singleShot(wait, &menu.post_target(), [levels = &menu] {
        const TimedStep timed = open_timed_step();
        levels->activity().refill_refit_pending = false;
        levels->activity().last_refill_refit = std::chrono::steady_clock::now();
        // A hidden menu is placed anew when it shows.
        if (levels->questions().menu_is_shown()) Q_EMIT levels->level_signals().refit_menu_window();
    });
}
}  // namespace

void finish_level_update(Levels& menu, std::size_t index, bool close_deeper, bool width_changed, bool refill) {
    // The folder watcher can see a folder renamed from the menu leave its row before the
    // rename's result moves the folder's level to the new name.
    if (close_deeper && index + 1 < menu.count() && menu.at(index + 1).rename_under_way) close_deeper = false;
    if (close_deeper) close_levels_after(menu, index, false);
    Q_EMIT menu.level_signals().restore_pending_selection();
    request_level_icons(menu, index);
    refresh_all_level_rows(menu);
    if (width_changed) Q_EMIT menu.level_signals().relayout_columns();
    if (refill && !close_deeper && menu.questions().menu_is_shown())
        level_fill_refit_soon(menu);
    else
        Q_EMIT menu.level_signals().refit_menu_window();
}

void reload_levels_under(Levels& menu, const std::vector<fs::path>& changed) {
    if (!menu.questions().menu_is_shown()) return;
    std::vector<PathKey> keys;
    keys.reserve(changed.size());
    for (const auto& path : changed) keys.emplace_back(path);
    for (std::size_t i = 0; i < menu.count(); ++i) {
        const PathKey own(menu.at(i).path);
        bool hit = std::find(keys.begin(), keys.end(), own) != keys.end();
        if (!hit && i == 0 && menu.folder_cache()) hit = any_path_shares_menu_root(*menu.folder_cache(), menu.at(0).path, keys);
        if (hit) {
            if (!apply_folder_changes(menu, i, keys)) reload_level_for_changes(menu, i);
        } else if (level_fill_searches_changed(menu, menu.at(i), changed)) {
            // Its hits from the sub-folders came from listings that changed: searched again, so
            // that no gone entry is offered and a new one that matches is found.
            apply_listing_to_level(menu, i, remember_level_selection(menu.at(i)));
        }
    }
}

void search_levels_reaching(Levels& menu, const std::vector<fs::path>& folders) {
    if (!menu.questions().menu_is_shown() || !menu.folder_cache()) return;
    // One the watcher forgot meanwhile is searched once the refresh has read it back.
    std::vector<fs::path> cached;
    for (const fs::path& folder : folders)
        if (menu.folder_cache()->lookup_cached_folder(folder)) cached.push_back(folder);
    for (std::size_t i = 0; i < menu.count(); ++i) {
        const PathKey own(menu.at(i).path);
        if (std::any_of(folders.begin(), folders.end(), [&](const fs::path& folder) { return PathKey(folder) == own; }))
            continue;
        if (level_fill_searches_changed(menu, menu.at(i), cached))
            apply_listing_to_level(menu, i, remember_level_selection(menu.at(i)));
    }
}

void reload_unanswered_levels(Levels& menu) {
    if (!menu.questions().menu_is_shown()) return;
    for (std::size_t i = 0; i < menu.count(); ++i) {
        if (menu.at(i).unanswered) load_level(menu, i);
    }
}

void load_levels_of_folder(Levels& menu, const fs::path& folder) {
    for (std::size_t i = 0; i < menu.count(); ++i) {
        if (same_path(menu.at(i).path, folder)) load_level(menu, i);
    }
}

namespace {

// One folder's writes land in the order they were asked for: two quick undos (or a drag and
// its undo) must not leave the older order on disk. Never destroyed: a write on a drive that
// hangs may outlive the end's wait.
OrderedJobs& order_writes() {
    static OrderedJobs& jobs = *new OrderedJobs("order-write");
    return jobs;
}

}  // namespace

void write_manual_order_later(Levels& menu, fs::path folder, std::optional<std::vector<std::string>> order,
                              std::function<void()> done) {
    if (!menu.folder_cache()) {
        if (done) done();
        return;
    }
    // Taken before the folder moves into the write, else every folder shares one lane.
    const std::string key = PathKey(folder).str();
    auto write = [owner = QPointer<QObject>(&menu.post_target()), shown = &menu, cache = menu.folder_cache(),
                  folder = std::move(folder), order = std::move(order), done]() mutable {
        bool changed = true;
        if (order) {
            // The levels show the new order at once, not only once a slow drive took the files.
            const auto show_now = [&] {
                post_to(owner, [shown, folder] { load_levels_of_folder(*shown, folder); });
            };
            if (auto written = store_manual_order(*cache, folder, std::move(*order), show_now); !written) {
                log_line("Reihenfolge nicht gespeichert: {}", written.error().message);
            }
        } else if (auto removed = reset_manual_order(*cache, folder); !removed) {
            // The order left memory and the listing before a file failed: the levels follow.
            log_line("Reihenfolge nicht gespeichert: {}", removed.error().message);
        } else {
            changed = *removed;
        }
        post_to(owner, [shown, folder, changed, done = std::move(done)] {
            if (changed) load_levels_of_folder(*shown, folder);
            if (done) done();
        });
    };
    if (!order_writes().run(key, std::move(write))) {
        log_line("Reihenfolge nicht gespeichert: {}", "Thread nicht gestartet");
        if (done) done();
    }
}

void wait_for_order_writes(std::chrono::steady_clock::time_point deadline) {
    for (const std::string& folder : order_writes().wait_until_done(deadline)) {
        log_line("Reihenfolge nicht gespeichert: {}", "Beenden wartet nicht länger auf " + folder);
    }
}

bool apply_folder_changes(Levels& menu, std::size_t index, const std::vector<PathKey>& changed) {
    MenuLevel* level = level_fill_level(menu, index);
    const std::shared_ptr<FolderCache> cache = menu.folder_cache();
    if (!level || !cache) return false;
    if (index == 0) {
        // One look at the configuration for the whole batch: a batch of 20,000 paths took a
        // lock and three keys a path.
        const PathKey own(level->path);
        std::vector<PathKey> others;
        others.reserve(changed.size());
        for (const PathKey& key : changed)
            if (key != own) others.push_back(key);
        if (any_path_shares_menu_root(*cache, level->path, others)) return false;
    }
    if (!level->listing_version) return false;

    auto since = cache->changes_since(level->path, *level->listing_version);
    if (!since) return false;
    if (since->version == *level->listing_version) return true;
    // Hundreds of changes at once (a paste, an unpacked archive): a new listing, built a
    // screenful first and the rest in slices, holds the UI thread less than patching each row.
    if (since->changes.size() > max_patched_changes) return false;
    std::vector<EntryChange> events = std::move(since->changes);

    level->listing_version = since->version;
    const std::optional<fs::path> pending = level->pending_select;
    RememberedSelection remembered = remember_level_selection(*level);
    const Config& config = menu_config(menu);
    bool in_place = level->search_text.empty() && level->extra_entries->empty() && !level->has_separators &&
                    level->columns == 1 && level->rows->size() >= level->visible.size();
    const bool fit_names = config.width_fit_names && !config.icon_only;

    // Each change shares the untouched blocks with the listing before it.
    SharedEntries entries = level->listing.entries;
    std::optional<HeldLineChanges> held(std::in_place, level->lines_model.get(), true);
    // Rows not made yet are not made from a listing patched half-way.
    std::optional<HeldRowMaking> making(std::in_place, level->rows);
    bool widest_may_be_gone = false;
    bool open_row_removed = false;
    float grown_width = level->column_width;
    std::optional<std::size_t> first_changed_row;
    // The shown rows' counts follow each change instead of a walk over every row afterwards.
    struct Counts {
        std::uint32_t entries;
        std::uint32_t folders;
    };
    std::optional<Counts> counts;
    if (level->entry_count_cache && level->folder_count_cache)
        counts = Counts{*level->entry_count_cache, *level->folder_count_cache};
    const auto note_changed = [&](std::size_t row) {
        first_changed_row = std::min(first_changed_row.value_or(row), row);
    };

    for (EntryChange& event : events) {
        // An entry changed in place (its time, its rights) comes as its removal and its
        // insertion in one change: the same entry keeps its mark, and its level while it opens
        // the same folder.
        struct Removed {
            PathKey key;
            DisplayKind kind;
            bool open = false;
            bool marked = false;
        };
        std::optional<Removed> removed_here;
        if (event.removed_at) {
            const std::size_t at = static_cast<std::size_t>(*event.removed_at);
            if (at >= entries->size()) {
                in_place = false;
                continue;
            }
            const SharedEntries before = entries;
            const MenuEntry& removed = (*before)[at];
            entries = std::make_shared<const EntryList>(before->changed(at, std::nullopt, 0));
            if (entry_separator_text(removed)) in_place = false;
            if (in_place) {
                // Every later entry moves up by one, shown or not: the rows must keep naming
                // the same entries.
                std::optional<std::size_t> gone;
                std::size_t kept = 0;
                std::vector<std::uint32_t>& visible = level->visible;
                for (std::size_t i = 0; i < visible.size(); ++i) {
                    const std::uint32_t value = visible[i];
                    if (value == at) {
                        gone = i;
                        continue;
                    }
                    visible[kept++] = value > at ? value - 1 : value;
                }
                visible.resize(kept);
                if (gone) {
                    const auto row = static_cast<std::int32_t>(*gone);
                    if (counts) {
                        --counts->entries;
                        if (removed.kind == DisplayKind::folder) --counts->folders;
                    }
                    level->rows->remove_row(static_cast<std::size_t>(row));
                    shift_icon_waiters(level->icon_waiters, row, false);
                    if (level->selected_row == row) level->selected_row = -1;
                    else if (level->selected_row > row) --level->selected_row;
                    const bool was_open = level->open_row == row;
                    if (was_open) {
                        level->open_row = -1;
                        open_row_removed = true;
                    } else if (level->open_row > row) {
                        --level->open_row;
                    }
                    PathKey removed_key(entry_path(removed));
                    const bool was_marked = level->marked.erase(removed_key) > 0;
                    if (event.inserted) removed_here = Removed{std::move(removed_key), removed.kind, was_open, was_marked};
                    if (fit_names && entry_name_width(menu, removed) >= level->column_width - 0.5f)
                        widest_may_be_gone = true;
                    note_changed(static_cast<std::size_t>(row));
                }
            }
        }
        if (event.inserted) {
            const std::size_t at = std::min<std::size_t>(event.inserted->inserted_at, entries->size());
            entries = std::make_shared<const EntryList>(
                entries->changed(std::nullopt, clone_entry_record(event.inserted->entry), at));
            const MenuEntry& added = (*entries)[at];
            if (entry_separator_text(added)) in_place = false;
            if (!in_place) continue;
            const auto h = static_cast<std::size_t>(
                std::find_if(level->visible.begin(), level->visible.end(), [&](std::uint32_t v) { return v >= at; }) -
                level->visible.begin());
            for (std::size_t row = h; row < level->visible.size(); ++row) ++level->visible[row];
            if (added.only_in_search) continue;
            level->visible.insert(level->visible.begin() + static_cast<std::ptrdiff_t>(h), static_cast<std::uint32_t>(at));
            const auto row = static_cast<std::int32_t>(h);
            if (counts) {
                ++counts->entries;
                if (added.kind == DisplayKind::folder) ++counts->folders;
            }
            shift_icon_waiters(level->icon_waiters, row, true);
            if (level->selected_row >= row) ++level->selected_row;
            if (level->open_row >= row) ++level->open_row;
            // The row reads the listing it names, so the patched one goes in first.
            level->listing.entries = entries;
            const bool same_entry = removed_here && PathKey(entry_path(added)) == removed_here->key;
            if (same_entry && removed_here->marked) level->marked.insert(removed_here->key);
            HideExtensionMemo memo;
            BuiltEntryRow built = build_entry_row(menu, *level, h, nullptr, memo);
            level->rows->insert_row(h, std::move(built.row));
            if (built.icon_key) level->icon_waiters[*built.icon_key].push_back(row);
            if (built.ordinary_icon_key) level->icon_waiters[*built.ordinary_icon_key].push_back(row);
            if (same_entry && removed_here->open && added.kind == removed_here->kind && index + 1 < menu.count() &&
                same_path(entry_effective_path(added), menu.at(index + 1).path)) {
                level->open_row = row;
                open_row_removed = false;
            }
            if (fit_names) grown_width = std::max(grown_width, entry_name_width(menu, added));
            note_changed(h);
        }
    }
    level->listing.entries = entries;

    if (!in_place) {
        making.reset();
        held.reset();
        apply_listing_to_level(menu, index, std::move(remembered));
        return true;
    }

    drop_row_caches(*level);
    if (counts) {
        level->entry_count_cache = counts->entries;
        level->folder_count_cache = counts->folders;
    }
    if (level_column_count(menu, index, *level) != 1) {
        making.reset();
        // The patched rows would need more columns: lay the level out from its listing.
        apply_listing_to_level(menu, index, std::move(remembered));
        return true;
    }
    const float width_before = level->width;
    if (widest_may_be_gone) {
        level->column_width = level_column_width(menu, index, *level);
    } else if (fit_names && grown_width > level->column_width) {
        // Only the new names are measured; the widest of the rest is the current width.
        level->column_width = std::min(std::max({level->column_width, grown_width, starting_level_width(menu)}),
                                       menu.metrics().base_level_width);
    }
    level->width = level->column_width + level_scrollbar_allowance(menu, index, *level);
    const MenuMetrics& metrics = menu.metrics();
    refill_line_layout(*level->lines_model, *level->steps_model,
                       GridLines{static_cast<std::uint32_t>(level->visible.size()),
                                 std::max<std::uint32_t>(metrics.entries_per_line, 1), metrics.row_height});
    if (first_changed_row) level_fill_replace_places(*level, *first_changed_row);
    making.reset();
    held.reset();
    if (level->open_row < 0) {
        level->open_row = level_fill_row_opening_next(menu, index, *level);
        if (level->open_row >= 0) open_row_removed = false;
    }
    if (pending) level->selected_row = level_fill_selectable_row_of(*level, pending);
    // A changed entry comes as its removal and its insertion: the selection stays on it.
    else if (level->selected_row < 0 && remembered.selected)
        level->selected_row = level_fill_row_of(*level, remembered.selected);
    finish_level_update(menu, index, open_row_removed, level->width != width_before, true);
    if (pending) level_fill_keys_to_selection(menu, index);
    return true;
}

void shift_icon_waiters(std::unordered_map<std::string, std::vector<std::int32_t>>& waiters, std::int32_t row,
                        bool inserted) {
    for (auto it = waiters.begin(); it != waiters.end();) {
        auto& rows = it->second;
        if (!inserted) std::erase(rows, row);
        for (auto& value : rows) {
            if (value >= row) value += inserted ? 1 : -1;
        }
        it = rows.empty() ? waiters.erase(it) : std::next(it);
    }
}

void preload_finished(Levels& menu) {
    if (menu.questions().menu_is_shown()) {
        std::vector<std::pair<std::size_t, FolderListing>> searched;
        for (std::size_t i = 0; i < menu.count(); ++i) {
            if (!menu.at(i).search_text.empty()) searched.emplace_back(i, menu.at(i).listing);
        }
        for (auto& [index, listing] : searched) {
            set_level_listing(menu, index, std::move(listing));
            MenuLevel* level = level_fill_level(menu, index);
            if (level && level->selected_row < 0 && !level->visible.empty()) level->selected_row = 0;
        }
        refresh_all_level_rows(menu);
        return;
    }
    Q_EMIT menu.level_signals().prepare_first_open();
}

}  // namespace kvn
