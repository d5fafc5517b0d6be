#pragma once

// Changes of a cached listing that come from elsewhere than a new read: the usage counts or
// manual order changed, a manual order is removed or reloaded from the menu folders' files,
// the folder rules are replaced by an undo. Also the walk over cached web links and the
// place of one new entry in a sorted listing.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <span>
#include <vector>

#include "cache/folder_cache.h"
#include "cache/insert_position.h"
#include "config/sort_mode.h"
#include "io/io_error.h"
#include "lib/path_key.h"

namespace kvn {

struct FolderFilter;

// Sorts the folder's cached listing again, with no cache lock held while sorting, and
// stores the result only over the very listing it started from: a re-read or re-sort that
// finished in between wins. Nothing cached: nothing happens.
void resort_cached_folder(FolderCache& cache, const std::filesystem::path& folder);

// Removes the folder's manual order, re-sorts its listing and rewrites the order files of
// the menu folders holding it and the central file. False when it had none (no file is
// written); otherwise true, or the first error met on an order file.
IoResult<bool> reset_manual_order(FolderCache& cache, const std::filesystem::path& folder);

// Puts `rules` into every configuration of the cache (the undo of a rule change, right
// before the application's configuration is replaced) and forgets what is cached below
// `folder`.
void replace_folder_rules(FolderCache& cache, const std::vector<FolderFilter>& rules,
                          const std::filesystem::path& folder);

// Takes the menu folders' order files into the manual orders again, after they changed on
// disk or change events were missed, and forgets the listings whose order changed. Returns
// those folders in path order.
std::vector<std::filesystem::path> reload_order_files(FolderCache& cache);

// The web links (".url", ".webloc") among the cached entries at or below the folders, by
// full path, walked under the lock handle it is given (which must outlive it).
class CachedWebLinks {
public:
    CachedWebLinks(const MapsReader& locked, std::vector<std::filesystem::path> folders);
    // The next link, or nothing when the walk is done.
    std::optional<std::filesystem::path> next_cached_web_link();

private:
    const CacheMaps& maps_;
    std::vector<PathKey> folders_;
    std::unordered_map<PathKey, CacheSlot>::const_iterator slot_;
    std::size_t entry_ = 0;
};

// The web links cached at or below the folders, copied out under the read lock, in path order
// without repeats.
std::vector<std::filesystem::path> cached_web_links(FolderCache& cache, std::vector<std::filesystem::path> folders);

}  // namespace kvn
