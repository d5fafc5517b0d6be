#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/sort_mode.h"

namespace kvn {

struct Config;
struct MenuEntry;

// The use count of an entry by its full path; 0 for a path never opened.
using UsageLookup = std::function<std::uint32_t(const std::filesystem::path& entry_path)>;

// Most used first; equal counts keep their current order. For a slice in "usage" mode order.
void apply_usage_order(std::span<MenuEntry> entries, const UsageLookup& usage_count);

// Brings the entries named in `order` (file names, first occurrence counts) into that order.
// The longest run of them that is already in that order stays in place, and every entry the
// list does not name stays right after the nearest such entry before it (or before the first).
void apply_manual_order(std::span<MenuEntry> entries, std::span<const std::string> order);

// The two adjustments on top of a slice already in `mode` order: the usage order for "usage"
// (when `usage_count` is set), then the manual order when `manual_order` is given.
void sort_listing(std::span<MenuEntry> entries, SortMode mode, const UsageLookup& usage_count,
                  const std::vector<std::string>* manual_order);

// Moves item `from` into the gap `to` (0 … size, the gap before item `to`). False, and the
// list unchanged, when the move is out of range or lands where the item already is.
bool move_order_item(std::vector<std::string>& list, std::size_t from, std::size_t to);

// `shown` (the names a level shows, after `moved` was moved among them) with the names of
// `stored` that are not shown (entries hidden for now) put back: each right after the shown
// name it followed in `stored`, skipping `moved`, or in front when none did. So an entry that
// is hidden while others are reordered keeps its place once it shows again.
std::vector<std::string> keep_unshown_names(std::vector<std::string> shown, std::span<const std::string> stored,
                                            std::string_view moved);

// Rewrites `path` by the first (from, to) pair whose `from` holds it by whole components;
// the path unchanged when none does.
std::filesystem::path remap_path_prefix(
    std::span<const std::pair<std::filesystem::path, std::filesystem::path>> pairs,
    const std::filesystem::path& path);

// True when `path` is configured only as an extra path of the main menu, without its
// subfolders: not recursive in any of its entries, and not a menu folder itself.
bool is_flat_extra_path(const Config& config, const std::filesystem::path& path);

}  // namespace kvn
