/*
 * Rearranges a listing that is already sorted, and edits the name lists and paths that go with it.
 * The two ordering functions never compare names alphabetically: each collects old listing indices
 * in their new sequence and hands them to apply_permutation, so the entries stay put until the
 * full sequence is known. sort_listing chains the two, usage first and manual second. The
 * remaining functions stand apart from these: two work on plain lists of names and two compare
 * paths through PathKey. Nothing here keeps state between calls.
 */
#include "sort/listing_order.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "config/config.h"
#include "entry/menu_entry.h"
#include "lib/path_key.h"
#include "lib/permutation.h"

namespace kvn {

void apply_usage_order(std::span<MenuEntry> entries, const UsageLookup& usage_count) {
    if (entries.size() < 2 || !usage_count) return;
    // Each count is looked up once and kept with its index, so the comparator never calls
    // usage_count and sees the same number throughout the sort.
    std::vector<std::pair<std::uint32_t, std::size_t>> counted;
    counted.reserve(entries.size());
    bool any = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::uint32_t count = usage_count(entry_path(entries[i]));
        any = any || count != 0;
        counted.emplace_back(count, i);
    }
    if (!any) return;
    // The index breaks ties, which keeps equal counts in listing order although std::sort is not
    // stable: counts 0, 5, 0, 5 give the indices 1, 3, 0, 2.
    std::sort(counted.begin(), counted.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    std::vector<std::size_t> order;
    order.reserve(counted.size());
    for (const auto& [count, index] : counted) order.push_back(index);
    apply_permutation(entries, std::span(order));
}

void apply_manual_order(std::span<MenuEntry> entries, std::span<const std::string> order) {
    if (entries.empty() || order.empty()) return;
    std::unordered_map<std::string_view, std::size_t> place;
    place.reserve(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) place.try_emplace(order[i], i);

    // (place in the list, listing index) of every named entry, in the user's order.
    std::vector<std::pair<std::size_t, std::size_t>> listed;
    std::vector<bool> is_listed(entries.size(), false);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto it = place.find(entries[i].name);
        if (it == place.end()) continue;
        listed.emplace_back(it->second, i);
        is_listed[i] = true;
    }
    if (listed.empty()) return;
    // Entries that share a name have the same place, and the pair comparison then keeps them in
    // listing order.
    std::sort(listed.begin(), listed.end());
    std::vector<std::size_t> wanted;
    wanted.reserve(listed.size());
    for (const auto& [p, index] : listed) wanted.push_back(index);

    // Anchors: a longest run of `wanted` whose listing indices increase (patience method).
    std::vector<std::size_t> tails;  // positions in `wanted`
    std::vector<std::size_t> before(wanted.size(), SIZE_MAX);
    // tails[n] is the position of the smallest index that can end an increasing run of n + 1
    // items, so the indices behind tails increase and partition_point may search them. before
    // links each item to its predecessor in such a run. For entries a, x, b, c and the order c, a,
    // b, wanted is 3, 0, 2: 0 replaces 3 in tails, 2 extends the run, and the anchors are a and b.
    for (std::size_t k = 0; k < wanted.size(); ++k) {
        auto at = std::partition_point(tails.begin(), tails.end(),
                                       [&](std::size_t t) { return wanted[t] < wanted[k]; });
        if (at != tails.begin()) before[k] = *(at - 1);
        if (at == tails.end()) {
            tails.push_back(k);
        } else {
            *at = k;
        }
    }
    std::vector<bool> is_anchor(entries.size(), false);
    // tails has a last element because listed is not empty; SIZE_MAX marks the start of the run
    // and ends the walk.
    for (std::size_t k = tails.back(); k != SIZE_MAX; k = before[k]) is_anchor[wanted[k]] = true;

    // Every unnamed entry follows the nearest anchor before it; those before every anchor
    // form the front group.
    std::vector<std::size_t> front;
    std::vector<std::vector<std::size_t>> followers(entries.size());
    std::size_t last_anchor = SIZE_MAX;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (is_anchor[i]) {
            last_anchor = i;
        } else if (!is_listed[i]) {
            (last_anchor == SIZE_MAX ? front : followers[last_anchor]).push_back(i);
        }
    }

    std::vector<std::size_t> result;
    result.reserve(entries.size());
    bool first_anchor = true;
    // Named entries that are no anchors go where the list puts them and take no followers along.
    // In the example x follows a, so the result is 3, 0, 1, 2, which reads c, a, x, b.
    for (std::size_t index : wanted) {
        if (!is_anchor[index]) {
            result.push_back(index);
            continue;
        }
        // wanted holds at least one anchor, so the front group is always written and result stays
        // a full permutation.
        if (first_anchor) {
            result.insert(result.end(), front.begin(), front.end());
            first_anchor = false;
        }
        result.push_back(index);
        result.insert(result.end(), followers[index].begin(), followers[index].end());
    }
    apply_permutation(entries, std::span(result));
}

void sort_listing(std::span<MenuEntry> entries, SortMode mode, const UsageLookup& usage_count,
                  const std::vector<std::string>* manual_order) {
    if (mode == SortMode::usage) apply_usage_order(entries, usage_count);
    // The manual order goes last because it takes its anchors from the listing as it stands; a
    // usage sort after it would undo it.
    if (manual_order != nullptr) apply_manual_order(entries, *manual_order);
}

bool move_order_item(std::vector<std::string>& list, std::size_t from, std::size_t to) {
    const std::size_t n = list.size();
    // The gaps from and from + 1 both border the item itself, so neither would move it.
    if (from >= n || to > n || to == from || to == from + 1) return false;
    std::string item = std::move(list[from]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
    // Erasing shifts the later gaps down by one: in a, b, c, d a move from 1 to 3 erases b and
    // inserts it at 2, giving a, c, b, d.
    std::size_t at = to > from ? to - 1 : to;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
    return true;
}

std::vector<std::string> keep_unshown_names(std::vector<std::string> shown, std::span<const std::string> stored,
                                            std::string_view moved) {
    // Keys and values view the strings of stored, not of shown, so they stay valid while shown is
    // emptied into out below. on_show does view shown, and its scope ends before that.
    std::unordered_map<std::string_view, std::vector<std::string_view>> after_name;
    {
        const std::unordered_set<std::string_view> on_show(shown.begin(), shown.end());
        std::unordered_set<std::string_view> kept;
        std::string_view anchor;  // empty: the front
        for (const std::string& name : stored) {
            if (on_show.contains(name)) {
                // With stored a, b, h, c and b moved to the end, h is filed under a instead of
                // travelling with b, and the result is a, h, c, b.
                if (name != moved) anchor = name;
            } else if (kept.insert(name).second) {
                after_name[anchor].push_back(name);
            }
        }
    }
    if (after_name.empty()) return shown;
    std::vector<std::string> out;
    out.reserve(shown.size() + stored.size());
    const auto put_after = [&](std::string_view name) {
        const auto found = after_name.find(name);
        if (found != after_name.end()) out.insert(out.end(), found->second.begin(), found->second.end());
    };
    put_after({});
    for (std::string& name : shown) {
        out.push_back(std::move(name));
        put_after(out.back());
    }
    return out;
}

std::filesystem::path remap_path_prefix(
    std::span<const std::pair<std::filesystem::path, std::filesystem::path>> pairs,
    const std::filesystem::path& path) {
    const PathKey key(path);
    for (const auto& [from, to] : pairs) {
        const PathKey prefix(from);
        if (!key.is_at_or_below(prefix)) continue;
        // The cut is made in the key's text, not in that of path, because the prefix length is
        // measured there too. Leading slashes have to go, since joining a path that starts with
        // one would discard the left side: /a/b with the pair /a, /x leaves b and gives /x/b.
        std::string_view rest(key.str());
        rest.remove_prefix(prefix.str().size());
        while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
        if (rest.empty()) return to;
        return to / std::filesystem::path(rest);
    }
    return path;
}

bool is_flat_extra_path(const Config& config, const std::filesystem::path& path) {
    const PathKey key(path);
    const auto same = [&](const std::filesystem::path& other) { return PathKey(other) == key; };
    auto first = std::find_if(config.extra_paths.begin(), config.extra_paths.end(),
                              [&](const ExtraPath& extra) { return same(extra.path); });
    if (first == config.extra_paths.end()) return false;
    // Nothing before first matches, so the scan can start there; one recursive duplicate is enough
    // for a false.
    for (auto it = first; it != config.extra_paths.end(); ++it) {
        if (it->recursive && same(it->path)) return false;
    }
    if (same(config.root)) return false;
    return std::none_of(config.other_roots.begin(), config.other_roots.end(),
                        [&](const OtherRoot& other) { return same(other.path); });
}

}  // namespace kvn
