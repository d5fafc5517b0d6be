#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "lib/guarded.h"
#include "entry/entry_list.h"
#include "lib/parent_name.h"
#include "lib/path_key.h"
#include "read/folder_read.h"
#include "sort/order_stores.h"

namespace kvn {

class ProbeRegistry;

// One change patched into a cached listing, for open levels to replay.
struct EntryChange {
    struct Inserted {
        std::uint64_t inserted_at = 0;
        MenuEntry entry;
    };
    std::uint64_t base_version = 0;
    std::optional<std::uint64_t> removed_at;
    std::optional<Inserted> inserted;
};

// The cached listing of one folder.
struct CacheSlot {
    SharedEntries entries;
    std::vector<std::string> hidden_desktop_names;
    std::vector<std::filesystem::path> timed_out;  // unanswered drive prefixes of the read
    // Oldest first. A vector: an empty deque still takes a block of its own, for each of the
    // thousands of cached folders that never change.
    std::vector<EntryChange> change_log;
    // Written through std::atomic_ref: lookups stamp concurrently under the shared lock.
    alignas(8) mutable std::uint64_t stamp = 0;
    std::uint64_t version = 0;

    std::uint64_t load_stamp() const;
    void store_stamp(std::uint64_t value) const;
};

// How a read that others wait for stands.
struct SharedReadState {
    bool done = false;
    std::size_t waiting = 0;  // readers waiting for the result
    // Set when done: the listing when the read stored it, or the read's error. Neither
    // (a listing that went stale during the read): the waiters read for themselves.
    std::optional<FolderListing> listing;
    std::optional<FolderReadError> error;
};

// A read of a folder that other readers of the same folder wait for instead of reading it
// a second time.
struct SharedRead {
    std::chrono::nanoseconds time_limit{0};
    bool idle_io = false;

    Guarded<SharedReadState, LockRank::shared_read, std::mutex> state;
    std::condition_variable done_cv;  // waited on through a handle of `state`
};

// The cached listings and the bookkeeping of the reads under way.
struct CacheMaps {
    std::unordered_map<PathKey, CacheSlot> slots;
    std::unordered_map<PathKey, std::uint64_t> in_flight;  // reads under way; no zero counts
    std::unordered_set<PathKey> changed;                    // forgotten during a read
    std::unordered_map<PathKey, std::shared_ptr<SharedRead>> shared_reads;  // joinable reads
    // Raised by every change of the rules the reads apply; a read takes it when it begins.
    std::uint64_t rules_generation = 0;
    // Folders being read when their rules changed: the generation of the latest such change.
    std::unordered_map<PathKey, std::uint64_t> rules_changed;
    std::uint64_t total_entries = 0;
    std::uint64_t change_counter = 0;
};

using GuardedMaps = Guarded<CacheMaps, LockRank::cache_maps>;
// The proofs that the maps' lock is held, for reading or for writing.
using MapsReader = GuardedMaps::Reader;
using MapsWriter = GuardedMaps::Writer;

// The waits of the cache's own reads. Tests shorten them; the program keeps these values.
struct CacheTimings {
    std::chrono::nanoseconds foreground_limit = foreground_time_limit;  // reads a user waits for
    std::chrono::nanoseconds preload_limit = preload_time_limit;        // preload reads
};

// What the start-up hands to a new cache.
struct FolderCacheSetup {
    std::vector<std::filesystem::path> merged_folders;
    std::shared_ptr<const DesktopPlatform> platform;
    std::shared_ptr<ProbeRegistry> probe_registry;  // none: folders and link targets are read without a guard
    std::shared_ptr<const Config> config;
    std::vector<MenuRootConfig> menu_configs;
    CacheTimings timings;
};

// The one shared store of folder listings, and the state that reading and sorting need.
// It derives from the reader's host, so a folder read sees the cache's configurations,
// links and platform directly, and from the order and usage stores, whose changes re-sort
// the cached listings.
//
// The cache's own state, the maps, is private: outside the cache it is reached through the
// named operations below. Every lock of the cache guards its value (Guarded), which is
// reached only through a lock handle, and a function that needs a lock takes the handle.
// The locks rank in this order (LockRank), a thread only ever taking a higher rank than any
// it holds (checked where a lock is taken, in builds with assertions): the links, the maps,
// a shared read's state, the menus' configurations, the current configuration, the probe
// registry, and last the manual orders or the usage counts, never both. No lock of the
// cache is held while a folder is read from disk or an order file is read or written, nor
// while a listing is built, copied or sorted: that works on a snapshot and is stored only
// over the listing it was built from.
class FolderCache : public FolderReadHost, public OrderStores {
public:
    static std::shared_ptr<FolderCache> create(FolderCacheSetup setup);

    FolderCache(const FolderCache&) = delete;
    FolderCache& operator=(const FolderCache&) = delete;

    std::shared_ptr<ProbeRegistry> probe_registry;
    CacheTimings timings;

    // The configuration the cache works with (budget, root, extra folders, rules).
    std::shared_ptr<const Config> current_config() const;

    // --- reading ---------------------------------------------------------------------
    // The cached entries, stamped as just used; never touches the file system.
    std::optional<SharedEntries> lookup_cached_folder(const std::filesystem::path& path);
    std::optional<FolderListing> cached_folder_listing(const std::filesystem::path& path);
    // Reads the folder and stores the listing when nothing made it stale meanwhile. A read
    // of the same folder under way that is at least as patient and as urgent is waited for
    // instead of reading the folder twice. A folder whose drive does not answer within the
    // limit gives an error with `no_answer` (the hang guard's answer; nothing is stored).
    std::expected<FolderListing, FolderReadError> read_folder_cached(const std::filesystem::path& path,
                                                                     std::chrono::nanoseconds time_limit,
                                                                     bool idle_io);
    // Cached, else read as a user waits for it.
    std::expected<SharedEntries, FolderReadError> cached_or_read_listing(const std::filesystem::path& path);
    std::expected<FolderListing, FolderReadError> cached_listing_job(const std::filesystem::path& path);
    // Rises with every stored or forgotten listing and every change of the link map.
    std::uint64_t cache_generation() const;
    // When the cache was made: every read it stores began after it.
    std::filesystem::file_time_type created_at() const { return created_at_; }
    // The version of the folder's cached listing while it is still `entries`; nothing when
    // another listing (or none) is cached.
    std::optional<std::uint64_t> listing_version(const std::filesystem::path& path,
                                                 const SharedEntries& entries) const;
    struct ChangesSince {
        std::uint64_t version = 0;  // the cached listing's version now
        std::vector<EntryChange> changes;
    };
    // The changes patched into the folder's cached listing since `version`, in order; nothing
    // when the folder is not cached or its change log no longer reaches back that far.
    std::optional<ChangesSince> changes_since(const std::filesystem::path& path, std::uint64_t version) const;

    // --- storing ---------------------------------------------------------------------
    class ReadToken;
    ReadToken begin_folder_read(const std::filesystem::path& path);
    void insert_cached_folder(MapsWriter& locked, const std::filesystem::path& path,
                              SharedEntries entries,
                              std::vector<std::string> hidden_desktop_names,
                              std::vector<std::filesystem::path> timed_out);
    // Whether every timed-out path is still waited for by the probe registry (the maps may
    // be held: they come before the registry's mutex).
    bool timed_out_still_pending(const std::vector<std::filesystem::path>& timed_out) const;

    // --- forgetting --------------------------------------------------------------------
    // The folder and everything cached below it, with the links below it, but only when
    // the folder itself was cached or being read.
    void forget_folder_tree(const std::filesystem::path& folder);
    // forget_cached_folder with the maps locked for it.
    bool invalidate_cached_folder(const std::filesystem::path& path);
    // The rules the reads apply (folder rules, filters, sorting) changed at or below the
    // folders, after the new configuration was installed: a read under way there took the old
    // ones and stores nothing, and no reader joins it any more. Gives the folders being read.
    std::vector<std::filesystem::path> rules_changed_below(const std::vector<std::filesystem::path>& folders);

private:
    friend struct FolderCacheState;  // cache/folder_cache_state.h
    FolderCache() = default;

    GuardedMaps maps_;
    std::filesystem::file_time_type created_at_ = std::filesystem::file_time_type::clock::now();
    std::atomic<std::uint64_t> access_counter_{0};  // the stamps of the listings' last use
};


// The registration of one read of a folder. Ending it tells whether the read may store
// its result; a token that was never ended ends itself (the answer is dropped).
class FolderCache::ReadToken {
public:
    ReadToken(FolderCache& cache, std::filesystem::path path, std::uint64_t rules_generation)
        : cache_(&cache), path_(std::move(path)), rules_generation_(rules_generation) {}
    ReadToken(ReadToken&& other) noexcept;
    ReadToken& operator=(ReadToken&&) = delete;
    ~ReadToken();

    const std::filesystem::path& path() const { return path_; }
    // end_folder_read on the locked maps.
    bool end(MapsWriter& locked);

private:
    FolderCache* cache_;
    std::filesystem::path path_;
    std::uint64_t rules_generation_;  // when the read began
};

// Bookkeeping of the end of one read begun at `rules_generation`: true when the result may be
// stored, false when the folder was forgotten, or its rules changed, while it was read.
bool end_folder_read(MapsWriter& maps, const std::filesystem::path& path, std::uint64_t rules_generation);

// Drops every slot at or below the folder and marks the reads under way there as
// overtaken.
void forget_cached_below(MapsWriter& maps, const std::filesystem::path& folder);

// Drops the folder's slot and marks a read of it under way as overtaken. True when either
// happened.
bool forget_cached_folder(MapsWriter& maps, const std::filesystem::path& path);

// Drops the canonical paths and link entries at or below the path.
void forget_links_below(LinksWriter& links, const std::filesystem::path& path);

// Rewrites the path through the canonical paths the reads learned; touches no file.
std::filesystem::path resolve_known_links(const FolderCache& cache, const std::filesystem::path& path);

// Whether the entry's own path is `path`, without building the entry's path.
bool entry_has_path(const MenuEntry& entry, const std::filesystem::path& path);

// Whether entries lie at one path, as entry_has_path says, with the path taken apart once: a
// level of 200,000 rows is searched without a path key made for each of them.
class EntryAtPath {
public:
    explicit EntryAtPath(const PathKey& key) : key_(key), split_(split_parent_name(key_.str())) {}
    EntryAtPath(const EntryAtPath&) = delete;
    EntryAtPath& operator=(const EntryAtPath&) = delete;

    // The name an entry at the path has, unless its path is its own (a boxed entry).
    std::optional<std::string_view> name() const {
        return split_ ? std::optional<std::string_view>(split_->name) : std::nullopt;
    }

    bool matches(const MenuEntry& entry);

private:
    const PathKey key_;
    const std::optional<ParentName> split_;  // into key_
    std::optional<PathKey> parent_;
};

// Two entries equal in every field (the shared parent compared by its path).
bool same_entry(const MenuEntry& a, const MenuEntry& b);

// Whether the path itself is a directory (a link is not followed), asked at most once.
class LazyIsDir {
public:
    explicit LazyIsDir(std::filesystem::path path) : path_(std::move(path)) {}
    bool get();

private:
    std::filesystem::path path_;
    std::optional<bool> answer_;
};

// The desktop's application folders, user's first, without repeats: the folders merged
// into one menu listing.
std::vector<std::filesystem::path> application_folders_from_env();

}  // namespace kvn
