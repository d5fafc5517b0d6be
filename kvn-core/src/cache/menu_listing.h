#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "cache/folder_cache.h"

namespace kvn {

struct ExtraPath;

// A reader that only looks into the cache answers this for a folder without a slot.
struct NotCached {};

using ReaderAnswer = std::variant<FolderListing, FolderReadError, NotCached>;
using ListingReader = std::function<ReaderAnswer(const std::filesystem::path& folder)>;

// The reader of the menu's synchronous paths: the cache only, never the disk.
ListingReader cached_listing_reader(FolderCache& cache);
// The reader of the level loader: cached, else read (cached_listing_job).
ListingReader listing_job_reader(FolderCache& cache);

// What one build of a combined listing collects.
struct MergeState {
    std::vector<MenuEntry> result;
    std::unordered_map<std::uint64_t, std::size_t> key_index;  // entry_merge_key -> position
    // Desktop-file identifier -> position of its entry; none when the identifier is withheld.
    std::unordered_map<std::string, std::optional<std::size_t>> identifiers;
};

// A hash of the entry's name and effective path (by components).
std::uint64_t entry_merge_key(const MenuEntry& entry);

// The listing a menu path shows, from the cache alone: the root with its extra folders,
// the merged application folders, or the folder's own listing. None when a part of it is
// not cached.
std::optional<SharedEntries> listing_for_path(FolderCache& cache, const std::filesystem::path& menu_path);

// The menu root's entries with those of the extra folders and the drives, sorted.
std::expected<std::optional<SharedEntries>, FolderReadError> root_listing_with_extras(FolderCache& cache,
                                                                                     const ListingReader& reader);

// The desktop entries of every merged folder in one sorted list, merged by their
// desktop-file identifiers. `merged_folders` must not be empty.
std::optional<SharedEntries> merged_folders_listing(FolderCache& cache, const ListingReader& reader);

// Adds the entries of one extra folder (and, when recursive, of the folders below it).
// False when the reader answered "not cached".
bool merge_folder_entries(FolderCache& cache, const ExtraPath& extra, const ListingReader& reader,
                          MergeState& state);

// Whether `path` belongs to the listing that `menu_path` shows.
bool paths_share_menu_root(const FolderCache& cache, const std::filesystem::path& menu_path,
                           const std::filesystem::path& path);
// Whether any of `paths` shares the menu root with `menu_path`: the same answer as asking for
// each, with the root's keys made once (a paste reports thousands of paths at a time).
bool any_path_shares_menu_root(const FolderCache& cache, const std::filesystem::path& menu_path,
                               const std::vector<PathKey>& paths);

}  // namespace kvn
