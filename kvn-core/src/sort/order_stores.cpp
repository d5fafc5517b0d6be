/*
 * Keeps two in-memory maps, the manual order lists by folder and the use counts by entry path, and
 * writes each back to its own TOML file. Loading reads both central files, then lets the order
 * files of the menu folders override the lists below them. Later changes follow one pattern: alter
 * the map under its write lock and raise the generation for order lists, drop the lock, then
 * re-sort or write from a copy. Order files are written on the calling thread, use counts through
 * the save queue. The generation lets a writer notice that its snapshot has gone stale and write
 * again.
 */
#include "sort/order_stores.h"

#include <algorithm>
#include <limits>
#include <system_error>
#include <utility>

#include "config/config.h"
#include "config/menu_root_config.h"
#include "config/save_queue.h"
#include "config/toml_text.h"
#include "entry/menu_entry.h"
#include "filter/folder_rule.h"
#include "io/atomic_write.h"
#include "lib/parent_name.h"
#include "lib/path_key.h"
#include "log/log.h"
#include "sort/listing_order.h"
#include "sort/order_file.h"
#include "text/utf8.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// Serves both as the ceiling where counting stops and as the upper bound accepted from the file:
// 4294967295 is read, 4294967296 is refused.
constexpr std::uint32_t max_use_count = std::numeric_limits<std::uint32_t>::max();

struct ParentAndName {
    PathKey parent;
    std::string name;
};

// The folder that holds a path and the path's last name; nothing for "/" or a single name.
std::optional<ParentAndName> split_parent(const PathKey& key) {
    const auto split = split_parent_name(key.str());
    if (!split) return std::nullopt;
    return ParentAndName{PathKey(split->parent), std::string(split->name)};
}

// as_integer gives null for other TOML types, so "3" and 3.0 are refused along with -1. Whatever
// passes fits std::uint32_t, which the narrowing cast in read_usage_store depends on.
bool is_use_count_value(const toml::node& node) {
    const auto* value = node.as_integer();
    return value != nullptr && value->get() >= 0 && value->get() <= std::int64_t{max_use_count};
}

// Creates the parent folder and replaces the file, synced.
IoResult<> write_store_text(const fs::path& path, std::string_view text) {
    // A bare file name has an empty parent path, so there is no folder to create.
    if (path.has_parent_path()) {
        std::error_code error;
        // The return value is no use as a test: it is false for a folder that already exists as
        // well. Only the error code tells a failure.
        fs::create_directories(path.parent_path(), error);
        if (error) return io_fail_errno(error.value());
    }
    return write_file_atomic(path, text, true);
}

// An unset hook means no roots; calling an empty std::function would throw.
std::vector<fs::path> current_order_file_roots(const OrderStores& stores) {
    return stores.order_hooks.order_file_roots ? stores.order_hooks.order_file_roots() : std::vector<fs::path>{};
}

void resort_folder(const OrderStores& stores, const fs::path& folder) {
    if (stores.order_hooks.resort_cached_folder) stores.order_hooks.resort_cached_folder(folder);
}

// Chooses the log line when the write fails; the write itself is the same for both.
enum class UsageWriteCause { counted_use, rename };

// Writes the counts as they are when the save thread comes to it; queued writes for one file
// run in order, so the file always ends with the newest counts.
void queue_usage_write(OrderStores& stores, UsageWriteCause cause) {
    // The path is set only when the file could be read at start or was missing. Without it nothing
    // is written, so a file that failed to load is not replaced by counts that lack its contents.
    const auto path = stores.usage_store_path.get();
    if (!path) return;
    // The job refers to the stores but owns its copy of the path. ~OrderStores waits for the queue
    // on this path, which keeps the reference valid for as long as a job may run.
    queue_save(
        *path,
        [&stores, path = *path, cause]() -> IoResult<> {
            std::string text;
            {
                // The read lock ends with this statement, before the slow synced write, so
                // counting and sorting are not held up by the disk.
                text = usage_store_text(*stores.usage_counts.read());
            }
            auto result = write_store_text(path, text);
            if (!result && cause == UsageWriteCause::counted_use) {
                log_line("Häufigkeit nicht gespeichert: {}", result.error().message);
            } else if (!result) {
                log_line("Reihenfolge nach Umbenennen nicht gespeichert: {}", result.error().message);
            }
            return result;
        },
        {});
}

std::uint64_t orders_generation(const OrderStores& stores) {
    return stores.manual_orders.read()->generation;
}

// Writes the central order file from the snapshot, and again from a fresh one while the
// orders changed during the write: of writers racing each other, the one that finishes last
// then writes the newest orders.
IoResult<> write_central_orders(const OrderStores& stores, const fs::path& path, const OrdersSnapshot& held) {
    // Bounds the loop when other threads keep changing the orders; the fourth result is returned
    // whatever the generation is by then.
    constexpr int max_writes = 4;
    std::optional<OrdersSnapshot> fresh;
    const OrdersSnapshot* current = &held;
    for (int write = 1;; ++write) {
        auto written = write_order_toml(current->orders, path);
        // Example: the snapshot has generation 7 and a change makes it 8 during the write. The
        // numbers differ, so a snapshot with 8 is taken and written; if 8 still stands afterwards,
        // the loop ends. A failed write is returned at once and not retried.
        if (!written || write == max_writes || orders_generation(stores) == current->generation) return written;
        fresh = snapshot_manual_orders(stores);
        current = &*fresh;
    }
}

// Moves the values at and below `from` to the same places below `to`: with /m/a to /m/b, the key
// /m/a/x becomes /m/b/x. Path order puts the whole subtree in one run starting at
// lower_bound(from). The run is taken out completely before anything is inserted, so a target
// inside the source, such as /m/a to /m/a/b, is not met again by the loop. A value already stored
// under a new key is replaced. Returns whether anything moved.
template <class Map>
bool move_subtree(Map& map, const PathKey& from, const fs::path& to) {
    std::vector<std::pair<PathKey, typename Map::mapped_type>> moving;
    for (auto it = map.lower_bound(from); it != map.end() && it->first.is_at_or_below(from);) {
        moving.emplace_back(it->first, std::move(it->second));
        it = map.erase(it);
    }
    const std::pair<fs::path, fs::path> pair{from.path(), to};
    for (auto& [key, value] : moving) {
        map.insert_or_assign(PathKey(remap_path_prefix(std::span(&pair, 1), key.path())), std::move(value));
    }
    return !moving.empty();
}

// Makes the lists at and below `folder` in `target` those of `source`.
void copy_subtree(ManualOrders& target, const ManualOrders& source, const PathKey& folder) {
    // Erasing first matters for folders that have a list in `target` but none in `source`: they
    // must end up without one, which inserting alone would not achieve.
    for (auto it = target.lower_bound(folder); it != target.end() && it->first.is_at_or_below(folder);) {
        it = target.erase(it);
    }
    for (auto it = source.lower_bound(folder); it != source.end() && it->first.is_at_or_below(folder); ++it) {
        target.insert_or_assign(it->first, it->second);
    }
}

}  // namespace

// The test and the assignment share one lock, so of two callers at once exactly one gets true.
bool StoreFilePath::set(fs::path path) {
    std::lock_guard lock(mutex_);
    if (path_) return false;
    path_ = std::move(path);
    return true;
}

// Returns a copy, which the caller can go on using after the lock is gone.
std::optional<fs::path> StoreFilePath::get() const {
    std::lock_guard lock(mutex_);
    return path_;
}

// The body runs before the members are destroyed, so a queued write that still reads usage_counts
// finds it alive.
OrderStores::~OrderStores() {
    if (auto path = usage_store_path.get()) wait_for_pending_save(*path);
}

// Keeps three outcomes apart: an error, no table at all, and a map that may be empty.
// load_order_stores blocks later saving on the error only.
IoResult<std::optional<ManualOrders>> read_order_store(const fs::path& path) {
    auto table = read_store_table(path, StoreFileRule{is_order_list_value, false, true});
    if (!table) return std::unexpected(std::move(table.error()));
    if (!*table) return std::optional<ManualOrders>();
    toml::table dropped;
    ManualOrders orders;
    // Key order: of two keys naming one folder the later wins.
    for (auto& [key, list] : order_entries_from_table(std::move(**table), dropped)) {
        orders.insert_or_assign(PathKey(key), std::move(list));
    }
    return std::optional<ManualOrders>(std::move(orders));
}

IoResult<std::optional<UsageCounts>> read_usage_store(const fs::path& path) {
    auto table = read_store_table(path, StoreFileRule{is_use_count_value, false, true});
    if (!table) return std::unexpected(std::move(table.error()));
    if (!*table) return std::optional<UsageCounts>();
    UsageCounts counts;
    for (auto&& [key, value] : **table) {
        // Checked again for each entry, so that as_integer below is not null and the cast loses
        // nothing.
        if (!is_use_count_value(value)) continue;
        counts.insert_or_assign(PathKey(key.str()), static_cast<std::uint32_t>(value.as_integer()->get()));
    }
    return std::optional<UsageCounts>(std::move(counts));
}

// The two files are handled independently: if one cannot be read, its path stays unset and its
// saving is off, while the other works as usual. Both maps are built in locals and moved in at the
// end, so no store lock is held during the reading.
void load_order_stores(OrderStores& stores, const fs::path& config_file) {
    ManualOrders orders;
    const fs::path order_path = config_file.parent_path() / order_store_file_name;
    if (auto read = read_order_store(order_path)) {
        // A missing file gives no map but still sets the path below, so the first save creates the
        // file.
        if (*read) orders = std::move(**read);
        stores.order_store_path.set(order_path);
    } else {
        log_line("{} nicht lesbar ({}), bis zum Neustart nicht gespeichert", order_path.string(),
                 read.error().message);
    }
    // The roots come with the fewest components first, so for /m and /m/sub the file of /m/sub is
    // merged last and decides the lists at and below /m/sub. A root without a loaded order leaves
    // the lists from the central file standing.
    for (const fs::path& root : current_order_file_roots(stores)) {
        if (auto file_orders = load_folder_order(root)) merge_menu_folder_orders(orders, root, *file_orders);
    }
    {
        auto state = stores.manual_orders.write();
        state->orders = std::move(orders);
        ++state->generation;
    }

    UsageCounts counts;
    const fs::path usage_path = config_file.parent_path() / usage_store_file_name;
    if (auto read = read_usage_store(usage_path)) {
        if (*read) counts = std::move(**read);
        stores.usage_store_path.set(usage_path);
    } else {
        log_line("{} nicht lesbar ({}), bis zum Neustart nicht gespeichert", usage_path.string(),
                 read.error().message);
    }
    *stores.usage_counts.write() = std::move(counts);
}

// Example: `orders` has /m: [a, b] and /m/x: [c], the file has only /m: [b, a]. The first loop
// notes /m/x, which the file lacks, the second notes /m, whose list differs. Afterwards only /m:
// [b, a] is left and the result is /m, /m/x. An empty `file_orders` therefore removes every list
// at and below the menu folder.
std::vector<fs::path> merge_menu_folder_orders(ManualOrders& orders, const fs::path& menu_folder,
                                               const ManualOrders& file_orders) {
    const PathKey root(menu_folder);
    std::vector<PathKey> changed;
    for (auto it = orders.lower_bound(root); it != orders.end() && it->first.is_at_or_below(root); ++it) {
        if (!file_orders.contains(it->first)) changed.push_back(it->first);
    }
    for (const auto& [folder, list] : file_orders) {
        auto it = orders.find(folder);
        if (it == orders.end() || it->second != list) changed.push_back(folder);
    }
    for (const PathKey& folder : changed) orders.erase(folder);
    for (const auto& [folder, list] : file_orders) orders.insert_or_assign(folder, list);

    // The two loops each add folders in path order, but one after the other, so the joined result
    // needs sorting. No folder is in it twice: the first loop takes keys the file lacks, the
    // second keys it has.
    std::sort(changed.begin(), changed.end());
    std::vector<fs::path> paths;
    paths.reserve(changed.size());
    for (const PathKey& folder : changed) paths.push_back(folder.path());
    return paths;
}

// Lists and generation are copied under one read lock. Taken separately, a change in between could
// pair old lists with a new generation, and write_central_orders would take them for current.
OrdersSnapshot snapshot_manual_orders(const OrderStores& stores) {
    const auto state = stores.manual_orders.read();
    return OrdersSnapshot{state->orders, state->generation};
}

std::vector<fs::path> merge_order_files(OrderStores& stores,
                                        const std::vector<std::pair<fs::path, ManualOrders>>& loaded) {
    std::vector<fs::path> changed;
    // One write lock spans all roots, so a reader sees the orders before the merge or after it,
    // not with some of the files applied.
    auto state = stores.manual_orders.write();
    for (const auto& [root, lists] : loaded) {
        for (fs::path& folder : merge_menu_folder_orders(state->orders, root, lists))
            changed.push_back(std::move(folder));
    }
    // An unchanged merge leaves the generation alone, which spares a running central write a
    // needless repeat.
    if (!changed.empty()) ++state->generation;
    return changed;
}

// Changes memory only; no file is written here.
bool remove_manual_order(OrderStores& stores, const fs::path& folder) {
    auto state = stores.manual_orders.write();
    if (state->orders.erase(PathKey(folder)) == 0) return false;
    ++state->generation;
    return true;
}

bool has_manual_order(const OrderStores& stores, const fs::path& folder) {
    return stores.manual_orders.read()->orders.contains(PathKey(folder));
}

// Hands out a copy, since a reference into the map would outlive the read lock.
std::optional<OrderList> manual_order_of(const OrderStores& stores, const fs::path& folder) {
    const auto held = stores.manual_orders.read();
    const auto found = held->orders.find(PathKey(folder));
    if (found == held->orders.end()) return std::nullopt;
    return found->second;
}

// For /m/a, the roots /m and /m/a stay and /n goes; the order of the rest is kept.
std::vector<fs::path> order_file_roots_holding(const OrderStores& stores, const fs::path& path) {
    const PathKey key(path);
    std::vector<fs::path> roots = current_order_file_roots(stores);
    std::erase_if(roots, [&](const fs::path& root) { return !key.is_at_or_below(PathKey(root)); });
    return roots;
}

IoResult<> rewrite_order_files(const OrderStores& stores, const OrdersSnapshot& held, std::span<const fs::path> roots,
                               const OrderFileChange& change) {
    IoResult<> result;
    for (const fs::path& root : roots) {
        // Taken before the read, so that what another program wrote just before is read and kept.
        // It may be empty after the wait has run out; the rewrite then goes on without it.
        auto lock = lock_order_file(root, stores.order_lock_timings);
        auto contents = read_order_file(root / order_file_name);
        IoResult<> step;
        // A file that could not be read is left as it is, and its error ends the loop.
        if (!contents) {
            step = std::unexpected(std::move(contents.error()));
        } else if (!*contents) {
            // Nothing of the file to keep: the whole map writes it anew.
            step = write_order_file(held.orders, root, toml::table{});
        } else {
            // Starts from the lists in the file, not from `held`, so lists that `change` does not
            // touch stay as the file has them. The foreign entries go back with them.
            ManualOrders file_orders = resolve_order_keys(root, (*contents)->lists);
            change(root, file_orders);
            step = write_order_file(file_orders, root, (*contents)->foreign_entries);
        }
        if (lock) lock->release();
        if (!step) {
            result = std::move(step);
            break;
        }
    }
    if (auto path = stores.order_store_path.get()) {
        auto written = write_central_orders(stores, *path, held);
        // The central error counts only when no root failed before it, so the caller gets the
        // first error.
        if (result && !written) result = std::move(written);
    }
    return result;
}

IoResult<> store_manual_order(OrderStores& stores, const fs::path& folder, OrderList list,
                              const std::function<void()>& in_effect) {
    // Moving the list out of the callback works because update_manual_order calls it exactly once.
    return update_manual_order(
        stores, folder, [&](std::optional<OrderList>) { return std::move(list); }, in_effect);
}

// Read, change and store happen under one write lock, so no other change can slip in between. That
// lock ends before the log line, the re-sort, `in_effect` and the file writes, since sorting takes
// the read lock on the same map.
IoResult<> update_manual_order(OrderStores& stores, const fs::path& folder,
                               const std::function<OrderList(std::optional<OrderList>)>& change,
                               const std::function<void()>& in_effect) {
    const PathKey key(folder);
    std::string left_out;
    {
        auto state = stores.manual_orders.write();
        const auto found = state->orders.find(key);
        OrderList list = change(found == state->orders.end() ? std::nullopt : std::optional(found->second));
        // The order files cannot hold such a name; memory leaves it out too, so that the entry
        // keeps its place by the sort now as after a restart, and the other names are saved.
        std::erase_if(list, [&](const std::string& name) {
            if (is_valid_utf8(name)) return false;
            left_out += (left_out.empty() ? "" : ", ") + lossy_utf8(name);
            return true;
        });
        state->orders.insert_or_assign(key, std::move(list));
        ++state->generation;
    }
    if (!left_out.empty()) log_line("Reihenfolge ohne {} gespeichert: Name ist kein gültiges UTF-8", left_out);
    resort_folder(stores, folder);
    if (in_effect) in_effect();

    const std::vector<fs::path> roots = order_file_roots_holding(stores, folder);
    // When the order was removed in the meantime, manual_order_of gives nothing and the file keeps
    // the list it has.
    return rewrite_order_files(stores, snapshot_manual_orders(stores), roots,
                               [&](const fs::path&, ManualOrders& file_orders) {
                                   // The list as it is now: a change that landed meanwhile counts too.
                                   if (auto now = manual_order_of(stores, folder))
                                       file_orders.insert_or_assign(key, std::move(*now));
                               });
}

// Works in two parts: the entry's name in the list of its old parent folder, then the lists of the
// entry itself and of folders below it. Works on any map, so rename_in_stores applies it to memory
// and to the lists of each order file alike.
bool rename_in_orders(ManualOrders& orders, const fs::path& old_path, const fs::path& new_path) {
    const PathKey old_key(old_path);
    bool changed = false;
    const auto old_split = split_parent(old_key);
    const auto new_split = split_parent(PathKey(new_path));
    if (old_split && new_split) {
        if (auto it = orders.find(old_split->parent); it != orders.end()) {
            // Lists are compared and filled with valid UTF-8, which the order files require.
            const std::string old_name = lossy_utf8(old_split->name);
            const std::string new_name = lossy_utf8(new_split->name);
            for (std::string& name : it->second) {
                // A move that keeps the name, such as /m/a to /n/a, changes nothing here: the list
                // of /m keeps "a", as lists may hold names without an entry.
                if (name != old_name || name == new_name) continue;
                name = new_name;
                changed = true;
            }
        }
    }
    // move_subtree stands first because || skips its right side: the other way round, a changed
    // name would leave the subtree where it was.
    return move_subtree(orders, old_key, new_path) || changed;
}

bool rename_in_usage_counts(UsageCounts& counts, const fs::path& old_path, const fs::path& new_path) {
    return move_subtree(counts, PathKey(old_path), new_path);
}

// The orders and the counts are locked in separate scopes because they share a lock rank. Files
// are rewritten only for the store that changed, the order files right away, the counts through
// the queue.
void rename_in_stores(OrderStores& stores, const fs::path& old_path, const fs::path& new_path) {
    const auto old_split = split_parent(PathKey(old_path));
    if (!old_split) return;
    bool changed = false;
    {
        auto state = stores.manual_orders.write();
        changed = rename_in_orders(state->orders, old_path, new_path);
        if (changed) ++state->generation;
    }
    bool moved = false;
    {
        moved = rename_in_usage_counts(*stores.usage_counts.write(), old_path, new_path);
    }

    if (changed) {
        const OrdersSnapshot held = snapshot_manual_orders(stores);
        // The files of the menu folders that held the entry, and those of the menu folders
        // that hold it now: their file decides its lists at the next start, so the moved
        // lists must be in it.
        const PathKey old_parent = old_split->parent;
        const auto new_split = split_parent(PathKey(new_path));
        std::vector<fs::path> roots = current_order_file_roots(stores);
        // Keeps a root when it holds the old parent or the new one. For /m/a moved to /n/a, the
        // files of /m and /n are rewritten and that of /k is not.
        std::erase_if(roots, [&](const fs::path& root) {
            const PathKey root_key(root);
            return !old_parent.is_at_or_below(root_key) && !(new_split && new_split->parent.is_at_or_below(root_key));
        });
        const PathKey new_key(new_path);
        auto result = rewrite_order_files(stores, held, roots, [&](const fs::path& root, ManualOrders& file_orders) {
            rename_in_orders(file_orders, old_path, new_path);
            // A root that did not hold the old place has no lists in its file to rename. With /m/a
            // moved to /n/a, the file of /n gets the lists at and below /n/a from the snapshot,
            // where the rename is already done.
            if (!old_parent.is_at_or_below(PathKey(root))) copy_subtree(file_orders, held.orders, new_key);
        });
        if (!result) log_line("Reihenfolge nach Umbenennen nicht gespeichert: {}", result.error().message);
    }
    if (moved) queue_usage_write(stores, UsageWriteCause::rename);
}

void count_use(OrderStores& stores, const fs::path& entry_path) {
    {
        auto counts = stores.usage_counts.write();
        // A first use creates the count as 0 and raises it to 1. At the maximum the count stays
        // put, since wrapping to 0 would drop the most used entry to the end.
        std::uint32_t& count = (*counts)[PathKey(entry_path)];
        if (count < max_use_count) ++count;
    }
    // The write lock has ended by now; the queued write and the re-sort both read the counts.
    queue_usage_write(stores, UsageWriteCause::counted_use);
    resort_folder(stores, entry_path.parent_path());
}

bool usage_sort_in_use(const Config& config, std::span<const MenuRootConfig> menu_configs) {
    if (config.sort == SortMode::usage) return true;
    for (const FolderFilter& rule : config.folder_filter) {
        if (rule.sort == SortMode::usage) return true;
    }
    return std::any_of(menu_configs.begin(), menu_configs.end(), [](const MenuRootConfig& menu) {
        return menu.config && menu.config->sort == SortMode::usage;
    });
}

IoResult<std::string> order_store_text(const ManualOrders& orders) {
    std::string text;
    for (const auto& [folder, list] : orders) {
        // TOML text must be UTF-8, so a folder with another path is left out and the rest can
        // still be saved. An error in a list, by contrast, fails the whole text.
        if (!is_valid_utf8(folder.str())) continue;
        auto array = order_list_text(list);
        if (!array) return std::unexpected(std::move(array.error()));
        text += toml_key(folder.str()) + " = " + *array + "\n";
    }
    return text;
}

std::string usage_store_text(const UsageCounts& counts) {
    std::string text;
    for (const auto& [path, count] : counts) {
        if (!is_valid_utf8(path.str())) continue;
        text += toml_key(path.str()) + " = " + std::to_string(count) + "\n";
    }
    return text;
}

// The text is complete before the file is touched, so a list that cannot be written leaves the old
// file in place.
IoResult<> write_order_toml(const ManualOrders& orders, const fs::path& path) {
    auto text = order_store_text(orders);
    if (!text) return std::unexpected(std::move(text.error()));
    return write_store_text(path, *text);
}

IoResult<> write_usage_counts(const UsageCounts& counts, const fs::path& path) {
    return write_store_text(path, usage_store_text(counts));
}

// The usage order comes first and the manual order is laid over it, so the manual one has the last
// word. Each read lock ends with its own block before the next is taken.
void sort_listing_from_stores(const OrderStores& stores, const Config& config, const fs::path& folder,
                              std::vector<MenuEntry>& entries) {
    std::span<MenuEntry> slice(entries);
    if (folder_sort_mode(config, folder) == SortMode::usage && entries.size() >= 2) {
        const auto locked = stores.usage_counts.read();
        const UsageCounts& counts = *locked;
        if (!counts.empty()) {
            apply_usage_order(slice, [&counts](const fs::path& entry) -> std::uint32_t {
                auto it = counts.find(PathKey(entry));
                // An entry that was never opened counts as 0.
                return it == counts.end() ? 0 : it->second;
            });
        }
    }
    if (config.manual_order && !entries.empty()) {
        const auto state = stores.manual_orders.read();
        auto it = state->orders.find(PathKey(folder));
        // An empty stored list leaves the listing in the order it has so far.
        if (it != state->orders.end() && !it->second.empty()) apply_manual_order(slice, it->second);
    }
}

}  // namespace kvn
