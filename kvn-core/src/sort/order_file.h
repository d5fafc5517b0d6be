#pragma once

// The manual order file ".kvn-reihenfolge.toml" that a menu folder may keep for itself and
// every folder below it, and the forgiving reading that the central order and usage files
// share with it.

#include <toml++/toml.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "io/io_error.h"
#include "sort/order_maps.h"

namespace kvn {

inline constexpr std::string_view order_file_name = ".kvn-reihenfolge.toml";

// What a read of an order file yields: the lists by key (a folder relative to the menu
// folder, "" for the menu folder itself) and every other top-level entry, which is written
// back untouched.
struct OrderFileContents {
    std::map<std::string, OrderList> lists;
    toml::table foreign_entries;
};

// The rule for one kind of store file: which top-level values belong to it, and whether a
// file holding other values was written that way on purpose (kept for other programs or
// versions) or is damaged.
struct StoreFileRule {
    std::function<bool(const toml::node&)> is_own_value;
    bool keeps_other_values = false;
    bool follow_links = true;
};

// Reads a store file. Not there: nothing. A file that is not UTF-8 or not valid TOML, or
// that holds values it may not keep, is damaged: its bytes go to a ".fehlerhaft" copy and
// whatever can be read of it statement by statement is returned (nothing when that is
// nothing at all). Any other failure to read is returned, also a file over
// `order_file_max_bytes`: it is never copied, salvaged or written over.
IoResult<std::optional<toml::table>> read_store_table(const std::filesystem::path& path, const StoreFileRule& rule);

// An array holding only strings; an empty array counts.
bool is_order_list_value(const toml::node& node);

// The order file of a menu folder. It is read without following a link: the folder may be
// writable by others, and the file's bytes may end up in a ".fehlerhaft" copy beside it.
IoResult<std::optional<OrderFileContents>> read_order_file(const std::filesystem::path& path);

// Absolute folders for the keys; a key with a ".." segment is dropped, so a file can never
// name a folder outside its menu folder.
ManualOrders resolve_order_keys(const std::filesystem::path& menu_folder,
                                const std::map<std::string, OrderList>& lists);

// The menu folder's own lists, or nothing when its file is missing, unreadable or holds
// nothing readable.
std::optional<ManualOrders> load_folder_order(const std::filesystem::path& menu_folder);

// The text of a menu folder's file: the lists of `orders` at or below the menu folder by
// relative key and the `foreign_entries` (a list replaces a foreign entry of its key), one
// line per key in key order.
IoResult<std::string> order_file_text(const ManualOrders& orders, const std::filesystem::path& menu_folder,
                                      const toml::table& foreign_entries);

// Writes the menu folder's file from `orders` (any folders; only those at or below the menu
// folder are written) and `foreign_entries`, atomically and synced.
IoResult<> write_order_file(const ManualOrders& orders, const std::filesystem::path& menu_folder,
                            const toml::table& foreign_entries);

// Keeps the bytes of a damaged file in "<path>.fehlerhaft" and logs it, once per content.
void keep_damaged_order_copy(const std::filesystem::path& path, std::string_view bytes);

// Keeps every statement of a damaged text that parses by itself; nothing when none does.
std::optional<toml::table> parse_order_toml_lenient(std::string_view text);

// The lists of a table in key order; every other entry moves into `foreign_entries`.
std::vector<std::pair<std::string, OrderList>> order_entries_from_table(toml::table table,
                                                                        toml::table& foreign_entries);

// One list as the order files write it: "[]", "[\"a\"]", or one name per line.
IoResult<std::string> order_list_text(const OrderList& list);

}  // namespace kvn
