#pragma once

// The search work of a menu level that may run away from the UI thread: grading a level's
// entries against the typed text, and walking the cached listings of its sub-folders. Plain
// C++ over shared, immutable listings; nothing here touches the disk or the menu.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <unordered_set>
#include <vector>

#include "cache/folder_cache.h"
#include "lib/path_key.h"
#include "levels/menu_level.h"
#include "search/entry_search.h"
#include "search/search_query.h"
#include "state/places.h"

namespace kvn {

// Whether some entry does not lie directly in `folder` (a root level that also lists its
// extra folders, or merged application folders).
bool listing_spans_folders(const EntryList& entries, const std::filesystem::path& folder);

// The full paths of the entries, or an empty set when `wanted` is false.
std::unordered_set<PathKey> entry_path_set(const EntryList& entries, bool wanted);

// Walks the unfiltered rows of a level in order, leaving out the entries of folded sections.
struct UnfoldedRowState {
    const PathSet* folded = nullptr;  // separator paths folded shut
    bool in_folded_section = false;
    bool sections_seen = false;
    bool divider = false;  // the entry last looked at is a divider
};
bool keep_unfolded_entry(UnfoldedRowState& state, const MenuEntry& entry);

// The rows of a level without search text: every entry but the search-only ones and those of
// folded sections; whether a divider was among them, and how many entries and folders.
struct UnfilteredRows {
    std::vector<std::uint32_t> visible;
    bool has_separators = false;
    // The rows that are entries (not dividers) and the folders among them, counted on the way.
    std::uint32_t entries = 0;
    std::uint32_t folders = 0;
};
// `room` is memory to fill the row numbers into, taken where it holds at most twice as many.
UnfilteredRows unfiltered_rows(const EntryList& entries, const PathSet* folded, std::vector<std::uint32_t> room = {});

// The folded names of one listing, built once by whichever search worker needs them first;
// the others wait for it instead of folding the same names again.
struct SharedNameBuild {
    std::mutex mutex;
    std::shared_ptr<const SearchTexts> texts;
};

// What a sub-folder walk looks at; the cache is read only through its cached lookups.
struct SubfolderWalk {
    FolderCache* cache = nullptr;
    std::filesystem::path level_folder;
    std::vector<std::filesystem::path> first_queue;  // the level's own folder entries
    const SearchOverrides* overrides = nullptr;
    std::uint64_t passes = 0;
    bool spans_folders = false;
    const std::unordered_set<PathKey>* own_paths = nullptr;  // dropped from the hits when spanning
    // Expires once the owner no longer wants the result; the walk then stops early. None:
    // always wanted.
    const std::weak_ptr<const void>* wanted = nullptr;
};

// Breadth-first over the cached listings below the level, each folder once, at most
// `passes` levels deep and up to `preload_max_entries` entries; hits by grade, each grade in
// walk order, with the cache generation read before the walk.
SubfolderHits subfolder_search(const SubfolderWalk& walk, const SearchQuery& query);

// The hits of an earlier walk graded again for a narrower text, by grade.
std::shared_ptr<const std::vector<ExtraEntry>> narrow_subfolder_hits(const SearchQuery& query,
                                                                     const std::vector<ExtraEntry>& hits,
                                                                     const SearchOverrides& overrides);

// One search of a level, as the UI thread hands it over.
struct LevelSearchRequest {
    SharedEntries listing;
    SearchQuery query;
    std::shared_ptr<const SearchOverrides> overrides;
    // The level's folded names; none: they are folded here, or taken from `name_build`, and
    // come back with the result.
    std::shared_ptr<const SearchTexts> names;
    std::shared_ptr<SharedNameBuild> name_build;
    // The hits of the pass this text narrows (grade order); none: all entries are candidates.
    std::optional<std::vector<std::size_t>> narrowed;

    // Sub-folders: either the hits of an earlier walk to narrow, or a fresh walk.
    std::optional<SubfolderHits> narrow_subfolders;
    std::shared_ptr<FolderCache> cache;  // set for a fresh walk
    std::filesystem::path folder;
    std::uint64_t depth = 0;

    // No search at all: the unfiltered rows, with these sections folded.
    std::optional<PathSet> unfiltered_folded;

    // Expires once the UI thread no longer waits for this search; none: always wanted.
    std::optional<std::weak_ptr<const void>> wanted;
};

struct LevelSearchResult {
    std::vector<std::size_t> hits;  // listing positions, grade 0 first, each grade in listing order
    std::uint32_t hit_folders = 0;  // the folders among `hits`, counted where they were found
    std::optional<UnfilteredRows> unfiltered;  // instead of hits, for a request without search
    std::shared_ptr<const SearchTexts> names;
    std::optional<SubfolderHits> subfolders;  // none: no sub-folder search was asked
};

// Grades the level's candidates in slices (parallel from 8192 on) and runs the sub-folder
// part of the request.
LevelSearchResult run_level_search(const LevelSearchRequest& request);

}  // namespace kvn
