/*
 * Turns a search request into a result that carries rows, names and hits, without changing the
 * level it came from. run_level_search either lists the rows for a level without text, or grades
 * the level's own entries by their folded names and then adds sub-folder hits. Those come from an
 * earlier walk's hits graded again, or from a new walk through cached listings. Own hits are
 * positions in the request's listing, while a sub-folder hit carries its listing with it, since
 * each may come from a different one.
 */
#include "levels/level_search_work.h"

#include <array>
#include <numeric>
#include <utility>

#include "config/config.h"
#include "entry/entry_list.h"
#include "entry/menu_entry.h"
#include "search/search_parts.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// A null pointer means nobody can cancel the walk. Otherwise it is unwanted as soon as the last
// owner of the token lets go.
bool walk_unwanted(const std::weak_ptr<const void>* wanted) {
    return wanted && wanted->expired();
}

}  // namespace

// Stops at the first entry that lies elsewhere; an empty listing gives false. For folder /a, the
// entries /a/x and /b/y give true at the second.
bool listing_spans_folders(const EntryList& entries, const fs::path& folder) {
    const PathKey key(folder);
    const fs::path* last_parent = nullptr;  // entries of one read share their parent
    for (const MenuEntry& entry : entries) {
        if (entry.parent) {
            // last_parent is set only after its key matched, so the same pointer needs no second
            // PathKey.
            if (entry.parent.get() == last_parent) continue;
            if (PathKey(*entry.parent) != key) return true;
            last_parent = entry.parent.get();
            continue;
        }
        const fs::path path = entry_path(entry);
        // A bare name has no parent and a root is its own parent, so neither can lie directly in
        // the folder.
        if (!path.has_parent_path() || path.parent_path() == path) return true;
        if (PathKey(path.parent_path()) != key) return true;
    }
    return false;
}

std::unordered_set<PathKey> entry_path_set(const EntryList& entries, bool wanted) {
    std::unordered_set<PathKey> paths;
    if (!wanted) return paths;
    paths.reserve(entries.size());
    for (const MenuEntry& entry : entries) paths.insert(PathKey(entry_path(entry)));
    return paths;
}

// Call it once per entry in listing order, because a divider decides the fate of the entries after
// it until the next divider. With A folded, the entries A, x, B, y keep A, B and y: the folded
// divider itself stays visible. Entries before the first divider are kept.
bool keep_unfolded_entry(UnfoldedRowState& state, const MenuEntry& entry) {
    state.divider = entry_separator_text(entry).has_value();
    if (state.divider) {
        state.sections_seen = true;
        state.in_folded_section = state.folded && state.folded->contains(entry_path(entry));
        return true;
    }
    return !state.in_folded_section;
}

UnfilteredRows unfiltered_rows(const EntryList& entries, const PathSet* folded, std::vector<std::uint32_t> room) {
    UnfilteredRows rows;
    // For 100 entries, room with a capacity of 100 to 200 is reused; 99 would have to grow and 201
    // would hold on to too much memory.
    if (room.capacity() >= entries.size() && room.capacity() <= 2 * entries.size()) {
        room.clear();
        rows.visible = std::move(room);
    }
    rows.visible.reserve(entries.size());
    UnfoldedRowState sections{folded};
    std::uint32_t number = 0;
    for (const auto& block : entries.blocks()) {
        const auto count = static_cast<std::uint32_t>(block->entries.size());
        // A plain block inside a folded section must take the slow path, or its hidden entries
        // would show up as rows.
        if (block->plain && !sections.in_folded_section) {
            // Nothing in it is left out or a divider: its entries are not looked at. Filled in
            // place: an inserted range of numbers went in one element at a time.
            const std::size_t at = rows.visible.size();
            // With 3 rows so far, number at 5 and a block of 4, rows 3 to 6 receive the values 5
            // to 8.
            rows.visible.resize(at + count);
            std::iota(rows.visible.begin() + static_cast<std::ptrdiff_t>(at), rows.visible.end(), number);
            rows.entries += count;
            rows.folders += block->folders;
            number += count;
            continue;
        }
        for (const MenuEntry& entry : block->entries) {
            // Counted before any entry is skipped, so that each row number stays the entry's
            // position in the listing.
            const std::uint32_t at = number++;
            if (entry.only_in_search) continue;
            if (!keep_unfolded_entry(sections, entry)) continue;
            rows.visible.push_back(at);
            if (sections.divider) continue;
            ++rows.entries;
            if (entry.kind == DisplayKind::folder) ++rows.folders;
        }
    }
    rows.has_separators = sections.sections_seen;
    return rows;
}

SubfolderHits subfolder_search(const SubfolderWalk& walk, const SearchQuery& query) {
    SubfolderHits result;
    result.depth = walk.passes;
    result.hits = std::make_shared<const std::vector<ExtraEntry>>();
    if (!walk.cache) return result;
    FolderCache& cache = *walk.cache;
    result.cache_generation = cache.cache_generation();
    const auto config = cache.current_config();
    // Without a configuration the budget is 0, and the walk stops before its first folder.
    const std::uint64_t budget = config ? config->preload_max_entries : 0;
    static const SearchOverrides no_overrides;
    const SearchOverrides& overrides = walk.overrides ? *walk.overrides : no_overrides;

    std::array<std::vector<ExtraEntry>, 5> by_grade;
    // The level's own folder counts as visited from the start, so a link leading back to it is not
    // searched again.
    std::unordered_set<PathKey> visited{PathKey(resolve_known_links(cache, walk.level_folder))};
    std::uint64_t counted = 0;
    std::vector<fs::path> queue = walk.first_queue;
    bool stopped = false;
    for (std::uint64_t pass = 0; pass < walk.passes && !stopped && !queue.empty(); ++pass) {
        std::vector<fs::path> next;
        for (const fs::path& folder : queue) {
            // Checked between folders only, so the last listing may overshoot: with a budget of
            // 1000 and 900 counted, a listing of 500 is still read whole and the walk stops at
            // 1400.
            if (counted >= budget || walk_unwanted(walk.wanted)) {
                stopped = true;
                break;
            }
            if (!visited.insert(PathKey(resolve_known_links(cache, folder))).second) continue;
            const std::optional<SharedEntries> listing = cache.lookup_cached_folder(folder);
            if (!listing || !*listing) continue;
            const EntryList& entries = **listing;
            counted += entries.size();
            for (auto at = entries.begin(); at != entries.end(); ++at) {
                const MenuEntry& entry = *at;
                if (entry_separator_text(entry)) continue;
                // Queued before grading, so a folder whose own name does not match is still
                // searched inside. Folders queued in the last pass are dropped.
                if (entry.kind == DisplayKind::folder) next.push_back(entry_effective_path(entry));
                const std::uint8_t grade = entry_search_rank(query, entry, overrides.name_for(entry));
                // Grades 0 to 4 are hits; anything higher is no match.
                if (grade >= by_grade.size()) continue;
                // A level that spans folders may already list this entry itself, and it would then
                // appear twice.
                if (walk.spans_folders && walk.own_paths && walk.own_paths->contains(PathKey(entry_path(entry))))
                    continue;
                by_grade[grade].push_back({FolderListing{*listing, {}}, at.index()});
            }
        }
        queue = std::move(next);
    }

    std::vector<ExtraEntry> hits;
    for (auto& grade : by_grade) hits.insert(hits.end(), std::make_move_iterator(grade.begin()), std::make_move_iterator(grade.end()));
    result.hits = std::make_shared<const std::vector<ExtraEntry>>(std::move(hits));
    return result;
}

std::shared_ptr<const std::vector<ExtraEntry>> narrow_subfolder_hits(const SearchQuery& query,
                                                                     const std::vector<ExtraEntry>& hits,
                                                                     const SearchOverrides& overrides) {
    std::vector<ListingPosition> candidates;
    candidates.reserve(hits.size());
    // These are raw pointers; the hits own the listings and must outlive the search below.
    for (const ExtraEntry& hit : hits) candidates.push_back({hit.listing.entries.get(), hit.index});
    const std::vector<std::size_t> kept = search_entries_below(query, candidates, overrides);
    std::vector<ExtraEntry> narrowed;
    narrowed.reserve(kept.size());
    // The kept numbers index the candidates, which were filled in the order of the hits, so they
    // fit both.
    for (const std::size_t candidate : kept) narrowed.push_back(hits[candidate]);
    return std::make_shared<const std::vector<ExtraEntry>>(std::move(narrowed));
}

LevelSearchResult run_level_search(const LevelSearchRequest& request) {
    LevelSearchResult result;
    static const EntryList no_entries;
    const EntryList& entries = request.listing ? *request.listing : no_entries;
    static const SearchOverrides no_overrides;
    const SearchOverrides& overrides = request.overrides ? *request.overrides : no_overrides;

    // An empty set of folded sections still selects this branch; only an absent one means a
    // search.
    if (request.unfiltered_folded) {
        result.unfiltered = unfiltered_rows(entries, &*request.unfiltered_folded);
        return result;
    }
    result.names = request.names;
    const auto fold_names = [&] {
        return std::make_shared<const SearchTexts>(build_search_texts(entries, overrides, helper_thread_budget()));
    };
    if (!result.names && request.name_build) {
        // The lock is held while folding, so a second worker waits and then finds the texts ready.
        std::lock_guard lock(request.name_build->mutex);
        if (!request.name_build->texts) request.name_build->texts = fold_names();
        result.names = request.name_build->texts;
    }
    if (!result.names) result.names = fold_names();
    if (request.narrowed) {
        // The narrowed pass is in grade order; grading in listing order keeps each grade sorted.
        const std::vector<std::size_t> candidates = merge_search_runs(*request.narrowed);
        result.hits = search_listing_positions(request.query, *result.names, candidates);
    } else {
        result.hits = search_listing(request.query, *result.names);
    }
    for (const std::size_t position : result.hits)
        if (entries[position].kind == DisplayKind::folder) ++result.hit_folders;

    if (request.narrow_subfolders) {
        // The copy keeps the depth and cache generation of the earlier walk, since narrowing reads
        // nothing new from the cache.
        SubfolderHits narrowed = *request.narrow_subfolders;
        narrowed.hits = narrow_subfolder_hits(request.query, *request.narrow_subfolders->hits, overrides);
        result.subfolders = std::move(narrowed);
    } else if (request.cache) {
        const bool spans = listing_spans_folders(entries, request.folder);
        const std::unordered_set<PathKey> own = entry_path_set(entries, spans);
        // The walk borrows pointers to the request and to locals here, so it must finish before
        // this function returns.
        SubfolderWalk walk;
        walk.cache = request.cache.get();
        walk.level_folder = request.folder;
        walk.first_queue = folder_entry_paths(entries);
        walk.overrides = &overrides;
        walk.passes = request.depth;
        walk.spans_folders = spans;
        walk.own_paths = &own;
        walk.wanted = request.wanted ? &*request.wanted : nullptr;
        result.subfolders = subfolder_search(walk, request.query);
    }
    return result;
}

}  // namespace kvn
