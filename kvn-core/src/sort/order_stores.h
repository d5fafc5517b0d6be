#pragma once

// Every folder's manual order and every entry's use count in memory, their central files
// "reihenfolge.toml" and "haeufigkeit.toml" beside config.toml, and the operations that
// change them and keep the menu folders' own order files in step.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "io/io_error.h"
#include "lib/guarded.h"
#include "sort/order_lock.h"
#include "sort/order_maps.h"

namespace kvn {

struct Config;
struct MenuEntry;
struct MenuRootConfig;

inline constexpr std::string_view order_store_file_name = "reihenfolge.toml";
inline constexpr std::string_view usage_store_file_name = "haeufigkeit.toml";

// A path that is set at most once (a store file, once it could be read at start).
class StoreFilePath {
public:
    // False when a path was set before; the first one stays.
    bool set(std::filesystem::path path);
    std::optional<std::filesystem::path> get() const;

private:
    mutable std::mutex mutex_;
    std::optional<std::filesystem::path> path_;
};

// What the stores need of the folder cache that holds them.
struct OrderStoreHooks {
    // The menu folders that keep their order in the folder, fewest components first, taken
    // afresh from the current configuration. None: no menu folder does.
    std::function<std::vector<std::filesystem::path>()> order_file_roots;
    // Re-sorts the folder's cached listing after its order or counts changed. None: nothing
    // is cached.
    std::function<void(const std::filesystem::path& folder)> resort_cached_folder;
};

// Every folder's manual order, with a generation that rises with every change.
struct ManualOrderState {
    ManualOrders orders;
    std::uint64_t generation = 0;
};

// The two stores. `manual_orders` and `usage_counts` share a lock rank, so they are never
// locked together; sorting takes each read lock in turn. Neither lock is held while a file
// is read or written: files are written from a snapshot.
struct OrderStores {
    OrderStores() = default;
    OrderStores(const OrderStores&) = delete;
    OrderStores& operator=(const OrderStores&) = delete;
    // Waits for the usage file writes still queued for these stores.
    ~OrderStores();

    Guarded<ManualOrderState, LockRank::order_stores> manual_orders;
    StoreFilePath order_store_path;

    Guarded<UsageCounts, LockRank::order_stores> usage_counts;
    StoreFilePath usage_store_path;

    OrderStoreHooks order_hooks;
    OrderLockTimings order_lock_timings;
};

// Fills the stores from the central files beside `config_file` and the order files of the
// menu folders that keep one; once, at start, before the first folder is read.
void load_order_stores(OrderStores& stores, const std::filesystem::path& config_file);

// The manual orders as they are now, to write files from with no lock held.
struct OrdersSnapshot {
    ManualOrders orders;
    std::uint64_t generation = 0;
};
OrdersSnapshot snapshot_manual_orders(const OrderStores& stores);

// Lets the files read from the menu folders (each root with its lists) decide every list at
// and below their folders. Returns the folders whose order changed, in path order.
std::vector<std::filesystem::path> merge_order_files(
    OrderStores& stores, const std::vector<std::pair<std::filesystem::path, ManualOrders>>& loaded);

// Removes the folder's manual order; false when it had none.
bool remove_manual_order(OrderStores& stores, const std::filesystem::path& folder);

// Lets the menu folder's file decide every list at and below it. Returns the folders whose
// order changed, in path order.
std::vector<std::filesystem::path> merge_menu_folder_orders(ManualOrders& orders,
                                                            const std::filesystem::path& menu_folder,
                                                            const ManualOrders& file_orders);

// True when a list (an empty one too) is stored for the folder.
bool has_manual_order(const OrderStores& stores, const std::filesystem::path& folder);
// The folder's stored list as it is now; none when it has none.
std::optional<OrderList> manual_order_of(const OrderStores& stores, const std::filesystem::path& folder);

// Stores the folder's new order, re-sorts its listing and rewrites the order files of the
// menu folders at and above it and the central file. The first I/O error is returned; the
// order stays in effect in memory either way. `in_effect`, when given, runs once the order is
// in effect in memory, before the files are written.
IoResult<> store_manual_order(OrderStores& stores, const std::filesystem::path& folder, OrderList list,
                              const std::function<void()>& in_effect = {});
// As store_manual_order, with the list made from the folder's stored list as it is at that
// moment (none when it has none), so that two changes at once each keep what the other
// stored. `change` runs under the stores' lock: it only computes.
IoResult<> update_manual_order(OrderStores& stores, const std::filesystem::path& folder,
                               const std::function<OrderList(std::optional<OrderList>)>& change,
                               const std::function<void()>& in_effect = {});

// After an entry was renamed or moved from `old_path` to `new_path`: its name in its
// folder's list, the lists at and below it and the counts at and below it follow it, and the
// files are rewritten. Failures are logged.
void rename_in_stores(OrderStores& stores, const std::filesystem::path& old_path,
                      const std::filesystem::path& new_path);

bool rename_in_orders(ManualOrders& orders, const std::filesystem::path& old_path,
                      const std::filesystem::path& new_path);
bool rename_in_usage_counts(UsageCounts& counts, const std::filesystem::path& old_path,
                            const std::filesystem::path& new_path);

// Counts one use of the entry at `entry_path` and re-sorts its folder. The usage file is
// written on the "settings-save" thread, never under a lock that sorting takes.
void count_use(OrderStores& stores, const std::filesystem::path& entry_path);

// Whether the sort mode "usage" is in use anywhere, so that opening an entry counts a use.
bool usage_sort_in_use(const Config& config, std::span<const MenuRootConfig> menu_configs);

// The central files' texts and their writers (the parent folder is created first).
IoResult<std::string> order_store_text(const ManualOrders& orders);
std::string usage_store_text(const UsageCounts& counts);
IoResult<> write_order_toml(const ManualOrders& orders, const std::filesystem::path& path);
IoResult<> write_usage_counts(const UsageCounts& counts, const std::filesystem::path& path);

// The central files as read at start: nothing when missing or holding nothing readable.
IoResult<std::optional<ManualOrders>> read_order_store(const std::filesystem::path& path);
IoResult<std::optional<UsageCounts>> read_usage_store(const std::filesystem::path& path);

// The menu folders that keep their order in the folder and hold `path` (at or above it).
std::vector<std::filesystem::path> order_file_roots_holding(const OrderStores& stores,
                                                            const std::filesystem::path& path);

// Changes the order file of each of `roots` in turn (locked, read, `change` applied to the
// file's own lists, written back with its other entries; a missing or unreadable-as-TOML
// file is written from `held` instead), then the central file, with no lock of the stores
// held: `held` is a snapshot taken after the caller's change. The central file is written
// again from a newer snapshot when the orders changed meanwhile, so the last write leaves
// the newest orders. The first error is returned; the roots after a failing one are not
// touched, the central file is written anyway.
using OrderFileChange = std::function<void(const std::filesystem::path& root, ManualOrders& file_orders)>;
IoResult<> rewrite_order_files(const OrderStores& stores, const OrdersSnapshot& held,
                               std::span<const std::filesystem::path> roots, const OrderFileChange& change);

// The usage and manual order of the stores laid over a listing already in its sort mode's
// order (what a folder read and a re-sort plug in as their SortListing).
void sort_listing_from_stores(const OrderStores& stores, const Config& config, const std::filesystem::path& folder,
                              std::vector<MenuEntry>& entries);

}  // namespace kvn
