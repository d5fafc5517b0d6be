#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "config/sort_mode.h"
#include "entry/entry_list.h"

namespace kvn {

class FolderCache;

// Where one patch took an entry out of a listing and where it put the new one.
struct ListingPatch {
    std::optional<std::uint64_t> removed_at;
    std::optional<std::uint64_t> inserted_at;  // none as well when the whole listing was sorted again
};

// A new listing built from a published one, and where the change went.
struct PatchedListing {
    EntryList entries;
    ListingPatch patch;
};

// The first entry named `name` whose own path is `path`.
std::optional<std::size_t> find_listed_entry(const EntryList& entries, std::string_view name,
                                             const std::filesystem::path& path);

// The listing that patching one item into `entries` (sorted by `mode`) gives, built beside
// it and sharing the blocks the change does not touch: its old entry at `old_at`, when it
// has one, goes; its new entry, when there is one, comes in at its sorted place. With
// `full_sort` the new entry is appended and `full_sort` puts the whole listing in order
// instead (a usage or a manual order cannot be kept by a binary search).
PatchedListing patch_listing(const EntryList& entries, std::optional<std::size_t> old_at,
                             std::optional<MenuEntry> new_entry, SortMode mode,
                             const std::function<void(std::vector<MenuEntry>&)>& full_sort);

// Examines one changed item of a cached folder as a read of the folder would, and patches
// the result into a new listing that replaces the folder's cached one, recording the change
// for open levels. The new listing is built with no cache lock held and stored only over the
// listing it was built from. False when the listing could not be patched (folder not cached
// or being read, inside a ZIP archive, a change that affects the whole folder, a listing
// replaced under every try): the caller reads the folder again.
bool update_cached_entry(FolderCache& cache, const std::filesystem::path& path);

}  // namespace kvn
