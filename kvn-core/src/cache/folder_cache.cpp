/*
 * Stores folder listings in memory under one lock, hands them out to readers, and drops them when
 * folders, rules or the entry budget change. A lookup stamps the slot it finds; a miss goes
 * through a registered read, which either joins one under way or reads the disk with no lock held
 * and then asks its token whether the result may still be stored. Forgetting a folder or changing
 * its rules marks the reads under way, so that a listing made from the old state reaches its own
 * caller but not the cache. The maps, the learned links and each shared read have separate locks,
 * which must be taken in their rank order. The rest answers questions about paths and entries:
 * known links, entry identity and the desktop's application folders.
 */
#include "cache/folder_cache.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "cache/cache_order.h"
#include "cache/folder_cache_state.h"
#include "cache/folder_reload.h"
#include "config/config.h"
#include "filter/folder_rule.h"
#include "lib/parent_name.h"
#include "probe/hang_guard.h"
#include "probe/mount_table.h"
#include "probe/probe_registry.h"
#include "probe/probe_targets.h"
#include "probe/read_guard.h"
#include "xdg/xdg_paths.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

std::uint64_t saturating_sub(std::uint64_t a, std::uint64_t b) {
    return a > b ? a - b : 0;
}

// Compares against the maximum minus b because a + b itself would wrap round: with b = 10, any a
// above max - 10 gives max.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

// Removes the slot and keeps the entry total right; false when there was none.
bool remove_slot(CacheMaps& maps, const PathKey& key) {
    auto it = maps.slots.find(key);
    if (it == maps.slots.end()) return false;
    // Subtracted before the erase, while the slot still exists; a slot with null entries counts as
    // 0.
    maps.total_entries = saturating_sub(maps.total_entries, it->second.entries ? it->second.entries->size() : 0);
    maps.slots.erase(it);
    return true;
}

}  // namespace

// Relaxed order is enough: the stamp only ranks slots by last use, and no other data is published
// through it.
std::uint64_t CacheSlot::load_stamp() const {
    return std::atomic_ref<const std::uint64_t>(stamp).load(std::memory_order_relaxed);
}

void CacheSlot::store_stamp(std::uint64_t value) const {
    std::atomic_ref<std::uint64_t>(stamp).store(value, std::memory_order_relaxed);
}

// The constructor is private, so std::make_shared could not reach it; hence the plain new. The
// configurations are in place before the hooks are set, and without a probe registry the guard
// hooks are left unset.
std::shared_ptr<FolderCache> FolderCache::create(FolderCacheSetup setup) {
    std::shared_ptr<FolderCache> cache(new FolderCache);
    cache->merged_folders = std::move(setup.merged_folders);
    cache->platform = std::move(setup.platform);
    cache->probe_registry = std::move(setup.probe_registry);
    *cache->config.write() = std::move(setup.config);
    *cache->menu_configs.write() = std::move(setup.menu_configs);
    cache->timings = setup.timings;
    if (cache->probe_registry) {
        cache->probe_targets = guarded_probe_targets(cache->probe_registry);
        // A weak pointer, because the cache holds the guard: a shared one would form a cycle and
        // the cache would never be freed. Once the cache is gone, the lock gives null.
        std::weak_ptr<FolderCache> weak = cache;
        cache->read_guard = guarded_folder_reads(cache->probe_registry,
                                                 [weak] { return std::shared_ptr<const void>(weak.lock()); });
        cache->hanging_mounts_in = [](const fs::path& folder) {
            return MountTable::current()->hanging_mount_names(folder.native());
        };
    }
    // The cache owns the hook, so the raw pointer lives exactly as long as the hook.
    FolderCache* self = cache.get();
    cache->sort_listing = [self](const Config& config, const fs::path& folder, std::vector<MenuEntry>& entries) {
        sort_listing_from_stores(*self, config, folder, entries);
    };
    cache->order_hooks.order_file_roots = [self] { return order_file_roots(*self); };
    cache->order_hooks.resort_cached_folder = [self](const fs::path& folder) { resort_cached_folder(*self, folder); };
    return cache;
}

std::shared_ptr<const Config> FolderCache::current_config() const {
    return *config.read();
}

// --- reading ---------------------------------------------------------------------------

std::optional<SharedEntries> FolderCache::lookup_cached_folder(const fs::path& path) {
    // The key is built before the lock is taken, which keeps the locked part short. No slot gives
    // nullopt; a slot whose entries are null still counts as found.
    const PathKey key(path);
    const MapsReader locked = maps_.read();
    auto it = locked->slots.find(key);
    if (it == locked->slots.end()) return std::nullopt;
    // Several readers may stamp at once under the shared lock; the later value wins.
    it->second.store_stamp(access_counter_.fetch_add(1));
    return SharedEntries(it->second.entries);
}

// Stamps like lookup_cached_folder. The hidden names are copied while the lock is held, so they
// belong to the same stored listing as the entries.
std::optional<FolderListing> FolderCache::cached_folder_listing(const fs::path& path) {
    const PathKey key(path);
    const MapsReader locked = maps_.read();
    auto it = locked->slots.find(key);
    if (it == locked->slots.end()) return std::nullopt;
    it->second.store_stamp(access_counter_.fetch_add(1));
    FolderListing listing;
    listing.entries = it->second.entries;
    listing.hidden_desktop_names = it->second.hidden_desktop_names;
    return listing;
}

namespace {

// Hands the outcome of a shared read to its waiters, also when the read ends early.
class SharedReadScope {
public:
    SharedReadScope(FolderCache& cache, PathKey key, std::shared_ptr<SharedRead> read)
        : cache_(cache), key_(std::move(key)), read_(std::move(read)) {}
    SharedReadScope(const SharedReadScope&) = delete;
    SharedReadScope& operator=(const SharedReadScope&) = delete;
    // Takes the maps' lock unless withdraw already ran, so a scope that is not withdrawn must not
    // end while its thread holds that lock. On an early end neither listing nor error is set, and
    // the waiters wake up and read for themselves.
    ~SharedReadScope() {
        if (!withdrawn_) {
            MapsWriter locked = FolderCacheState::maps(cache_).write();
            withdraw(locked);
        }
        publish();
    }

    // No new reader joins from now on.
    void withdraw(MapsWriter& locked) {
        // Set first, so that the destructor does not lock the maps again for the same work.
        withdrawn_ = true;
        auto it = locked->shared_reads.find(key_);
        // The registered read may by now be another one that replaced this one; erasing it would
        // keep readers from joining a read still under way.
        if (it != locked->shared_reads.end() && it->second == read_) locked->shared_reads.erase(it);
    }
    void set_listing(const FolderListing& listing) { listing_ = listing; }
    void set_error(const FolderReadError& error) { error_ = error; }

private:
    void publish() {
        {
            // The flag changes under the state's lock, so a waiter cannot test it and then miss
            // the wake-up. The waiting count is final here: readers join only under the maps'
            // lock, and the read has left the map. With no waiters the results are not kept.
            auto state = read_->state.write();
            if (state->done) return;
            state->done = true;
            if (state->waiting > 0) {
                state->listing = std::move(listing_);
                state->error = std::move(error_);
            }
        }
        read_->done_cv.notify_all();
    }

    FolderCache& cache_;
    PathKey key_;
    std::shared_ptr<SharedRead> read_;
    std::optional<FolderListing> listing_;
    std::optional<FolderReadError> error_;
    bool withdrawn_ = false;
};

// A joiner must not get a worse read than it asked for. With a limit of 5 s under way, a reader
// with 2 s joins, but one with 10 s does not. An idle reader may join a normal read, while a
// normal reader does not wait for an idle one.
bool can_join(const SharedRead& read, std::chrono::nanoseconds time_limit, bool idle_io) {
    return read.time_limit >= time_limit && (!read.idle_io || idle_io);
}

}  // namespace

// Loops until this call either gets a result from a joined read or has registered its own. The
// token and the shared read have separate duties: the token decides whether the result may be
// stored, the shared read passes it to the waiters.
std::expected<FolderListing, FolderReadError> FolderCache::read_folder_cached(const fs::path& path,
                                                                              std::chrono::nanoseconds time_limit,
                                                                              bool idle_io) {
    const PathKey key(path);
    auto shared = std::make_shared<SharedRead>();
    shared->time_limit = time_limit;
    shared->idle_io = idle_io;
    std::optional<ReadToken> token;
    for (;;) {
        std::shared_ptr<SharedRead> joined;
        {
            // Joined or registered under one lock: readers that come at once share one read.
            MapsWriter locked = maps_.write();
            auto it = locked->shared_reads.find(key);
            if (it != locked->shared_reads.end() && can_join(*it->second, time_limit, idle_io)) {
                joined = it->second;
                // Counted while the maps are still locked. Counting later could let the read
                // withdraw and publish in between, see no waiters and leave out its result.
                ++joined->state.write()->waiting;
            } else {
                // A less patient read under way is replaced: its own kind of reader joins this one.
                locked->shared_reads.insert_or_assign(key, shared);
                ++locked->in_flight[key];
                // The rules generation is taken in the same locked step that counts the read, so a
                // rule change comes either before the token or finds the read in in_flight.
                token.emplace(*this, path, locked->rules_generation);
            }
        }
        if (!joined) break;
        auto state = joined->state.write();
        // The condition is tested before sleeping and after each wake-up, so a read that finished
        // before this line, or a spurious wake-up, does no harm.
        state.wait(joined->done_cv, [&state] { return state->done; });
        if (state->error) return std::unexpected(*state->error);
        if (state->listing) return *state->listing;
        // That read went stale before it could be stored: read afresh.
    }
    // Declared after the token and so destroyed before it: if the read throws, the waiters are
    // released first, then the token ends itself.
    SharedReadScope scope(*this, key, shared);

    FolderReadResult read = read_folder_entries(*this, path, time_limit, idle_io);
    if (!read) {
        // The handle is declared in this inner block and is released before the scope's destructor
        // publishes. The error is copied for the waiters before it is moved to the caller.
        MapsWriter locked = maps_.write();
        token->end(locked);
        scope.withdraw(locked);
        scope.set_error(read.error());
        return std::unexpected(std::move(read.error()));
    }

    SharedEntries entries = make_shared_entries(std::move(read->entries));
    FolderListing listing;
    listing.entries = entries;
    listing.hidden_desktop_names = std::move(read->hidden_desktop_names);
    {
        MapsWriter locked = maps_.write();
        // The token ends in any case, also when the pending check below then refuses the listing.
        bool may_store = token->end(locked);
        // A drive that answered in the meantime may have entries this listing lacks, so a partial
        // listing is stored only while all its unanswered paths are still pending.
        if (may_store && !read->unanswered_paths.empty()) may_store = timed_out_still_pending(read->unanswered_paths);
        if (may_store) {
            insert_cached_folder(locked, path, entries, listing.hidden_desktop_names,
                                 std::move(read->unanswered_paths));
            // Only a stored listing goes to the waiters. A stale one is still returned to this
            // caller below, but those who waited loop and read again.
            scope.set_listing(listing);
        }
        scope.withdraw(locked);
    }
    return listing;
}

std::expected<SharedEntries, FolderReadError> FolderCache::cached_or_read_listing(const fs::path& path) {
    // No lock spans the lookup and the read. If two callers both miss, the second can still join
    // the first one's read.
    if (auto cached = lookup_cached_folder(path)) return std::move(*cached);
    auto read = read_folder_cached(path, timings.foreground_limit, false);
    if (!read) return std::unexpected(std::move(read.error()));
    return std::move(read->entries);
}

std::expected<FolderListing, FolderReadError> FolderCache::cached_listing_job(const fs::path& path) {
    if (auto cached = cached_folder_listing(path)) return std::move(*cached);
    return read_folder_cached(path, timings.foreground_limit, false);
}

// The maps' handle ends with its statement, before the links are locked; holding both in this
// order would break the lock ranks. The two numbers are therefore not one snapshot.
std::uint64_t FolderCache::cache_generation() const {
    const std::uint64_t counter = maps_.read()->change_counter;
    return counter + links.read()->link_generation;
}

std::optional<std::uint64_t> FolderCache::listing_version(const fs::path& path, const SharedEntries& entries) const {
    const MapsReader locked = maps_.read();
    const auto slot = locked->slots.find(PathKey(path));
    // The comparison and the version are read under one lock, so the version belongs to exactly
    // these entries.
    if (slot == locked->slots.end() || slot->second.entries != entries) return std::nullopt;
    return slot->second.version;
}

// Each logged change names the version it was applied to. With changes based on 5 and 7 and a slot
// now at 9, asking since 7 gives the second change, since 5 both, since 9 an empty list, and since
// 6 nothing. Numbers skip because one counter serves all folders.
std::optional<FolderCache::ChangesSince> FolderCache::changes_since(const fs::path& path,
                                                                    std::uint64_t version) const {
    const MapsReader locked = maps_.read();
    const auto slot = locked->slots.find(PathKey(path));
    if (slot == locked->slots.end()) return std::nullopt;
    const CacheSlot& cached = slot->second;
    if (cached.version == version) return ChangesSince{cached.version, {}};
    const auto first = std::find_if(cached.change_log.begin(), cached.change_log.end(),
                                    [&](const EntryChange& change) { return change.base_version == version; });
    if (first == cached.change_log.end()) return std::nullopt;
    return ChangesSince{cached.version, std::vector<EntryChange>(first, cached.change_log.end())};
}

// --- storing -----------------------------------------------------------------------------

FolderCache::ReadToken FolderCache::begin_folder_read(const fs::path& path) {
    const PathKey key(path);
    MapsWriter locked = maps_.write();
    ++locked->in_flight[key];
    return ReadToken(*this, path, locked->rules_generation);
}

// The null pointer left in the moved-from token keeps its destructor from ending the same read
// twice.
FolderCache::ReadToken::ReadToken(ReadToken&& other) noexcept
    : cache_(std::exchange(other.cache_, nullptr)),
      path_(std::move(other.path_)),
      rules_generation_(other.rules_generation_) {}

// Locks the maps itself, so a token not yet ended must not be destroyed by a thread that holds
// them.
FolderCache::ReadToken::~ReadToken() {
    if (!cache_) return;
    MapsWriter locked = cache_->maps_.write();
    end_folder_read(locked, path_, rules_generation_);
}

bool FolderCache::ReadToken::end(MapsWriter& locked) {
    if (!cache_) return false;
    // Cleared before the bookkeeping, so the destructor does not count the end again. A second
    // call returns false.
    cache_ = nullptr;
    return end_folder_read(locked, path_, rules_generation_);
}

// Several reads of one folder share a count and its marks. Each read is judged by itself against
// the rules generation, but a forgetting marks the folder as a whole.
bool end_folder_read(MapsWriter& locked, const fs::path& path, std::uint64_t rules_generation) {
    CacheMaps& maps = *locked;
    const PathKey key(path);
    auto it = maps.in_flight.find(key);
    if (it == maps.in_flight.end()) return true;
    const auto rules = maps.rules_changed.find(key);
    // A read begun at generation 3 is refused after a change that made it 4, since 4 <= 3 fails;
    // one begun after that change carries 4 and passes, even while the older read is still under
    // way.
    const bool same_rules = rules == maps.rules_changed.end() || rules->second <= rules_generation;
    // Other reads remain, so the marks must stay for them. The forgotten mark carries no
    // generation: a read begun after the forgetting is refused too, as long as an earlier one kept
    // the mark alive.
    if (--it->second > 0) return same_rules && !maps.changed.contains(key);
    // The last read clears the marks; left behind, they would make later reads of this folder be
    // refused for an old change.
    maps.in_flight.erase(it);
    if (rules != maps.rules_changed.end()) maps.rules_changed.erase(rules);
    const bool forgotten = maps.changed.erase(key) > 0;
    return same_rules && !forgotten;
}

bool FolderCache::timed_out_still_pending(const std::vector<fs::path>& timed_out) const {
    if (timed_out.empty()) return true;
    // Without a registry nobody re-checks the drives, so nothing would ever renew the listing.
    if (!probe_registry) return false;
    const std::vector<bool> flags = probe_registry->pending_flags(timed_out);
    return std::all_of(flags.begin(), flags.end(), [](bool pending) { return pending; });
}

void FolderCache::insert_cached_folder(MapsWriter& locked, const fs::path& path,
                                       SharedEntries entries,
                                       std::vector<std::string> hidden_desktop_names,
                                       std::vector<fs::path> timed_out) {
    CacheMaps& m = *locked;
    const std::uint64_t stamp = access_counter_.fetch_add(1);
    const std::uint64_t count = entries ? entries->size() : 0;
    const PathKey key(path);

    m.total_entries = saturating_add(m.total_entries, count);
    // Raised before it is used as the version below, so every store gets a number no earlier
    // listing had.
    ++m.change_counter;
    CacheSlot slot;
    slot.entries = std::move(entries);
    slot.hidden_desktop_names = std::move(hidden_desktop_names);
    slot.timed_out = std::move(timed_out);
    slot.stamp = stamp;
    slot.version = m.change_counter;
    // An existing slot is found here with its old entries, whose count must leave the total before
    // the slot is overwritten.
    auto [it, inserted] = m.slots.try_emplace(key);
    if (!inserted)
        m.total_entries = saturating_sub(m.total_entries, it->second.entries ? it->second.entries->size() : 0);
    // The new slot has an empty change log, so changes_since finds no way from an older version to
    // this one and returns nothing.
    it->second = std::move(slot);

    // Taken while the maps are held, which the ranks allow. Without a configuration there is no
    // budget and nothing is evicted.
    const std::shared_ptr<const Config> current = current_config();
    if (!current) return;
    const std::uint64_t max_entries = current->preload_max_entries;
    // Twice the preload limit, with the overflow ruled out first. A limit of 100,000 gives a
    // budget of 200,000 entries, and eviction below then aims for 150,000.
    const std::uint64_t budget = max_entries > std::numeric_limits<std::uint64_t>::max() / 2
                                     ? std::numeric_limits<std::uint64_t>::max()
                                     : max_entries * 2;
    if (m.total_entries <= budget) return;

    std::vector<std::pair<std::uint64_t, const PathKey*>> candidates;
    candidates.reserve(m.slots.size());
    for (const auto& [slot_key, cached] : m.slots) {
        // The folder just stored and protected folders are not candidates, so the total may stay
        // above the target when they alone exceed it.
        if (slot_key == key || is_protected_folder(*this, *current, slot_key.path())) continue;
        // Pointers into the map stay valid here: erasing from an unordered_map invalidates only
        // the erased element.
        candidates.emplace_back(cached.load_stamp(), &slot_key);
    }
    // Oldest use first. The stamps were copied beforehand, so readings cannot change during the
    // sort.
    std::sort(candidates.begin(), candidates.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // Stopping a quarter below the budget leaves room, so that the next stores do not each have to
    // sort and evict again.
    const std::uint64_t target = budget - budget / 4;
    for (const auto& [unused, candidate] : candidates) {
        if (m.total_entries <= target) break;
        // A copy of the key, since the original lies in the node that remove_slot erases. The
        // change counter needs no second step: it rose for this store under the same lock.
        remove_slot(m, PathKey(*candidate));
    }
}

// --- forgetting ----------------------------------------------------------------------------

void forget_cached_below(MapsWriter& locked, const fs::path& folder) {
    CacheMaps& maps = *locked;
    const PathKey top(folder);
    bool removed = false;
    for (auto it = maps.slots.begin(); it != maps.slots.end();) {
        if (it->first.is_at_or_below(top)) {
            maps.total_entries =
                saturating_sub(maps.total_entries, it->second.entries ? it->second.entries->size() : 0);
            it = maps.slots.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    // Raised once for the whole sweep, however many slots went, and not at all when none did.
    if (removed) ++maps.change_counter;
    // Reads under way are marked also where no slot existed: they may have read the folder's old
    // content and would otherwise store it after this call.
    std::vector<PathKey> in_flight_below;
    for (const auto& [key, count] : maps.in_flight) {
        if (key.is_at_or_below(top)) in_flight_below.push_back(key);
    }
    for (auto& key : in_flight_below) maps.changed.insert(std::move(key));
}

bool forget_cached_folder(MapsWriter& locked, const fs::path& path) {
    CacheMaps& maps = *locked;
    const PathKey key(path);
    // A read under way counts as success even without a slot, which lets forget_folder_tree go on
    // to the folders below.
    const bool reading = maps.in_flight.contains(key);
    if (reading) maps.changed.insert(key);
    if (remove_slot(maps, key)) {
        ++maps.change_counter;
        return true;
    }
    return reading;
}

bool FolderCache::invalidate_cached_folder(const fs::path& path) {
    MapsWriter locked = maps_.write();
    return forget_cached_folder(locked, path);
}

std::vector<fs::path> FolderCache::rules_changed_below(const std::vector<fs::path>& folders) {
    std::vector<PathKey> tops;
    tops.reserve(folders.size());
    for (const fs::path& folder : folders) tops.emplace_back(folder);
    std::vector<fs::path> reading;
    MapsWriter locked = maps_.write();
    CacheMaps& maps = *locked;
    // Raised even when nothing is being read. Since the new configuration is installed before this
    // call, a read that takes this number works with the new rules.
    const std::uint64_t generation = ++maps.rules_generation;
    for (const auto& [key, count] : maps.in_flight) {
        if (!std::any_of(tops.begin(), tops.end(), [&key](const PathKey& top) { return key.is_at_or_below(top); }))
            continue;
        // The latest change overwrites an older one: a read refused by the older generation is
        // refused by the newer as well.
        maps.rules_changed.insert_or_assign(key, generation);
        // Its waiters read afresh, as after a forgetting.
        maps.shared_reads.erase(key);
        reading.push_back(key.path());
    }
    return reading;
}

void FolderCache::forget_folder_tree(const fs::path& folder) {
    {
        // This block releases the maps before the links are locked, because the links rank lower
        // and may not be taken while the maps are held.
        MapsWriter locked = maps_.write();
        if (!forget_cached_folder(locked, folder)) return;
        forget_cached_below(locked, folder);
    }
    LinksWriter locked = links.write();
    forget_links_below(locked, folder);
}

void forget_links_below(LinksWriter& links, const fs::path& path) {
    const PathKey top(path);
    // Only erased canonical paths raise the link generation, and with it cache_generation;
    // dropping link entries alone leaves it unchanged.
    const auto erased = std::erase_if(links->canonical_paths,
                                      [&](const auto& item) { return item.first.is_at_or_below(top); });
    std::erase_if(links->link_entries, [&](const auto& item) { return item.first.is_at_or_below(top); });
    if (erased > 0) ++links->link_generation;
}

// --- small operations ------------------------------------------------------------------------

fs::path resolve_known_links(const FolderCache& cache, const fs::path& path) {
    // Ends chains that lead in a circle, such as a to b and b to a. After 16 rewrites the path
    // reached so far is returned.
    constexpr int max_rewrites = 16;
    const auto links = cache.links.read();
    fs::path current = path;
    if (links->canonical_paths.empty()) return current;
    for (int rewrite = 0; rewrite < max_rewrites; ++rewrite) {
        const std::string text = PathKey(current).str();
        if (text.empty()) break;
        std::optional<fs::path> replaced;
        // The path itself first, then each ancestor up to the root.
        std::size_t cut = text.size();
        // The longest known prefix wins. With /home/u/link known as /data/x, the path
        // /home/u/link/a/b is tried whole, then as /home/u/link/a, then matches and becomes
        // /data/x/a/b. The outer loop starts over with that, since the result may pass through
        // another known link.
        for (;;) {
            // A cut of 0 means that only the leading slash is left, so the root is looked up by
            // its own name instead of an empty string.
            const std::string_view prefix = cut == 0 ? std::string_view("/") : std::string_view(text).substr(0, cut);
            auto it = links->canonical_paths.find(PathKey(prefix));
            if (it != links->canonical_paths.end()) {
                const std::string_view rest =
                    cut >= text.size() ? std::string_view() : std::string_view(text).substr(cut + 1);
                // Joining an empty rest would append a trailing slash to the canonical path.
                replaced = rest.empty() ? it->second : it->second / fs::path(rest);
                break;
            }
            if (cut == 0 || prefix == "/") break;
            const std::size_t slash = text.rfind('/', cut - 1);
            if (slash == std::string::npos) break;
            cut = slash;
        }
        if (!replaced) break;
        current = std::move(*replaced);
    }
    return current;
}

bool entry_has_path(const MenuEntry& entry, const fs::path& path) {
    return EntryAtPath(PathKey(path)).matches(entry);
}

// A boxed entry holds its full path and is compared by that alone; any other needs an equal name
// and parent. The parent's key is built at the first name that matches and then kept, so a search
// without such a name never builds it.
bool EntryAtPath::matches(const MenuEntry& entry) {
    if (const fs::path* full = entry.full_path()) return PathKey(*full) == key_;
    if (!split_ || !entry.parent || entry.name != split_->name) return false;
    if (!parent_) parent_.emplace(split_->parent);
    return PathKey(*entry.parent) == *parent_;
}

// Cheap fields come first, so that most differing entries are told apart before paths are
// compared. Paths are compared as text, so /a//b and /a/b count as different.
bool same_entry(const MenuEntry& a, const MenuEntry& b) {
    if (a.mtime != b.mtime || a.extension != b.extension || a.name != b.name) return false;
    if (a.is_link != b.is_link || a.hidden != b.hidden || a.only_in_search != b.only_in_search ||
        a.target_unanswered != b.target_unanswered || a.own_icon_flag != b.own_icon_flag ||
        a.icon_from_target != b.icon_from_target || a.sample != b.sample ||
        a.is_desktop_entry != b.is_desktop_entry || a.in_archive != b.in_archive || a.kind != b.kind ||
        a.separator_min != b.separator_min)
        return false;
    if (a.boxed() != b.boxed()) return false;
    if (a.boxed()) {
        if (a.full_path()->native() != b.full_path()->native()) return false;
    } else if (a.parent != b.parent) {
        if (!a.parent || !b.parent || a.parent->native() != b.parent->native()) return false;
    }
    // Two optional values are equal when both are absent or both are present with equal content.
    const auto same = [](const auto* x, const auto* y) { return x && y ? *x == *y : x == y; };
    return same(a.link_target(), b.link_target()) && same(a.display_name(), b.display_name());
}

bool LazyIsDir::get() {
    if (!answer_) {
        struct stat st {};
        // A failed lstat gives false, and that answer is kept too: a folder created later is not
        // noticed by this object.
        answer_ = ::lstat(path_.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    return *answer_;
}

std::vector<fs::path> application_folders_from_env() {
    std::vector<fs::path> folders;
    auto add = [&folders](const fs::path& data) {
        fs::path folder = data / "applications";
        const PathKey key(folder);
        // The first occurrence keeps its place, so a user's folder that is listed again among the
        // system ones stays in front.
        for (const auto& known : folders) {
            if (PathKey(known) == key) return;
        }
        folders.push_back(std::move(folder));
    };
    if (auto data_home = xdg_dir("XDG_DATA_HOME", ".local/share")) add(*data_home);
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    // An empty variable counts as unset. One that holds only relative paths does not bring the
    // defaults back; it adds nothing.
    const std::string_view list = dirs && *dirs ? std::string_view(dirs) : "/usr/local/share:/usr/share";
    std::size_t start = 0;
    // After the last item the start lies one past the end, which ends the loop. For
    // /opt/share::rel:/usr/share the empty and the relative item are skipped, leaving
    // /opt/share/applications and /usr/share/applications.
    while (start <= list.size()) {
        std::size_t colon = list.find(':', start);
        if (colon == std::string_view::npos) colon = list.size();
        const std::string_view item = list.substr(start, colon - start);
        if (!item.empty() && item.front() == '/') add(fs::path(item));
        start = colon + 1;
    }
    return folders;
}

}  // namespace kvn
