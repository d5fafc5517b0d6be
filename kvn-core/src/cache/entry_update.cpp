#include "sort/order_stores.h"
#include "cache/entry_update.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <string>

#include "cache/folder_cache.h"
#include "cache/insert_position.h"
#include "config/config.h"
#include "entry/entry_completion.h"
#include "entry/entry_details.h"
#include "entry/folder_read.h"
#include "filter/folder_rule.h"
#include "gitignore/gitignore.h"
#include "lib/path_key.h"
#include "lib/utf8.h"
#include "sort/menu_order.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t entry_change_log_capacity = 64;

// The folder and the raw last component of a changed path; none without a parent or
// without a plain name at the end.
struct SplitPath {
    fs::path parent;
    std::string raw_name;
};

std::optional<SplitPath> split_changed_path(const fs::path& path) {
    const PathKey key(path);
    const std::string& text = key.str();
    const std::size_t slash = text.rfind('/');
    if (slash == std::string::npos) return std::nullopt;
    std::string last = text.substr(slash + 1);
    if (last.empty() || last == "." || last == "..") return std::nullopt;
    return SplitPath{fs::path(slash == 0 ? std::string("/") : text.substr(0, slash)), std::move(last)};
}

bool item_shows_hidden(const Config& config) {
    switch (config.hidden_files) {
        case HiddenFiles::show: return true;
        case HiddenFiles::hide: return false;
        case HiddenFiles::system: return desktop_shows_hidden();
    }
    return false;
}

class ParentFd {
public:
    explicit ParentFd(int fd) : fd_(fd) {}
    ~ParentFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    ParentFd(const ParentFd&) = delete;
    ParentFd& operator=(const ParentFd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// What examining the item gave, as reading its folder would have given it.
struct ItemScan {
    std::optional<MenuEntry> entry;
    std::vector<std::string> hidden_names;
    std::vector<fs::path> timed_out;
};

// None when the folder itself cannot be opened: then only a full read can tell.
std::optional<ItemScan> scan_item(FolderCache& cache, const Config& config, const fs::path& parent,
                                  const std::string& raw_name) {
    const FolderFilters filters = apply_folder_filters(config, parent);
    std::optional<GitignoreRules> gitignore;
    if (config.hide_gitignored) gitignore = load_gitignore_rules(parent);

    ReadingContext context;
    context.parent = std::make_shared<const fs::path>(parent);
    context.config = &config;
    context.filters = &filters;
    context.gitignore = gitignore ? &*gitignore : nullptr;
    context.show_hidden = item_shows_hidden(config);
    context.platform = cache.platform.get();

    const ParentFd dir(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) return std::nullopt;

    std::vector<EntryScan> scans;
    struct stat st {};
    if (::fstatat(dir.get(), "desktop.ini", &st, AT_SYMLINK_NOFOLLOW) == 0) scans.emplace_back(DesktopIniSeen{});
    EntryScan scan = entry_details(context, DirItem{dir.get(), raw_name, DT_UNKNOWN});
    if (!std::holds_alternative<std::monostate>(scan)) scans.push_back(std::move(scan));

    CompletedEntries completed = localized_names(parent, config, *cache.platform, cache.probe_targets,
                                                 cache.timings.foreground_limit, filters, std::move(scans));
    ItemScan out;
    if (!completed.entries.empty()) out.entry = std::move(completed.entries.front());
    out.hidden_names = std::move(completed.hidden_desktop_names);
    out.timed_out = std::move(completed.unanswered_paths);
    return out;
}

// Whether the folder's listing carries a usage or manual order that a binary search in the
// sort mode's order would break.
bool needs_full_sort(const FolderCache& cache, const Config& config, const fs::path& parent, SortMode mode) {
    if (mode == SortMode::usage) {
        std::shared_lock lock(cache.usage_counts.lock);
        if (!cache.usage_counts.counts.empty()) return true;
    }
    if (config.manual_order) {
        std::shared_lock lock(cache.manual_orders.lock);
        auto it = cache.manual_orders.orders.find(PathKey(parent));
        if (it != cache.manual_orders.orders.end() && !it->second.empty()) return true;
    }
    return false;
}

// A link shown as a folder is what the link maps know about; once the link is deleted its
// target can no longer be resolved, so the entry itself has to tell.
bool is_linked_folder(const MenuEntry& entry) {
    return entry.is_link && entry.kind == DisplayKind::folder && !(entry.link && entry.link->link_target);
}

std::uint64_t patched_entry_total(std::uint64_t total, std::size_t old_length, std::size_t new_length) {
    if (new_length >= old_length) return total + (new_length - old_length);
    const std::uint64_t shrink = old_length - new_length;
    return total > shrink ? total - shrink : 0;
}

}  // namespace

std::optional<std::size_t> find_listed_entry(std::span<const MenuEntry> entries, std::string_view name,
                                             const fs::path& path) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The name first: it rules out nearly every entry without building a path.
        if (entries[i].name == name && entry_has_path(entries[i], path)) return i;
    }
    return std::nullopt;
}

ListingPatch patch_listing(std::vector<MenuEntry>& entries, std::optional<std::size_t> old_at,
                           std::optional<MenuEntry> new_entry, SortMode mode,
                           const std::function<void(std::vector<MenuEntry>&)>& full_sort) {
    ListingPatch patch;
    patch.removed_at = old_at;
    const auto at = [&entries](std::size_t index) { return entries.begin() + static_cast<std::ptrdiff_t>(index); };
    if (full_sort || !new_entry || !old_at) {
        if (old_at) entries.erase(at(*old_at));
        if (!new_entry) return patch;
        if (full_sort) {
            entries.push_back(std::move(*new_entry));
            full_sort(entries);
            return patch;
        }
        const std::size_t place = sorted_insert_position(entries, *new_entry, mode);
        entries.insert(at(place), std::move(*new_entry));
        patch.inserted_at = place;
        return patch;
    }
    // Replaced: the listing is searched with the old entry still in it, which sorts before
    // the new one exactly when it stands before the found place. Only the entries between
    // the two places move.
    const std::size_t old_index = *old_at;
    std::size_t place = sorted_insert_position(entries, *new_entry, mode);
    if (old_index < place) --place;
    entries[old_index] = std::move(*new_entry);
    if (place < old_index) {
        std::rotate(at(place), at(old_index), at(old_index + 1));
    } else if (place > old_index) {
        std::rotate(at(old_index), at(old_index + 1), at(place + 1));
    }
    patch.inserted_at = place;
    return patch;
}

bool update_cached_entry(FolderCache& cache, const fs::path& path) {
    // 1.
    std::optional<SplitPath> split = split_changed_path(path);
    if (!split) return false;
    const fs::path& parent = split->parent;
    const PathKey parent_key(parent);

    // 2.
    {
        std::shared_lock lock(cache.maps_lock);
        if (!cache.maps.slots.contains(parent_key) || cache.maps.in_flight.contains(parent_key)) return false;
    }

    // 3.
    const std::shared_ptr<const Config> config = config_for_path(cache, parent);
    if (!config || !cache.platform || split_zip_path(parent)) return false;

    // 4.
    const std::string name = lossy_utf8(split->raw_name);
    if (name == "desktop.ini" || (config->hide_gitignored && name == ".gitignore")) return false;

    // 5. and 6.
    std::optional<ItemScan> scan = scan_item(cache, *config, parent, split->raw_name);
    if (!scan) return false;

    // 7.
    const SortMode mode = folder_sort_mode(*config, parent);
    const bool full_sort = needs_full_sort(cache, *config, parent, mode);

    // 8.
    std::optional<fs::path> new_target;
    if (scan->entry) new_target = canonical_entry_target(*scan->entry);

    bool old_linked_folder = false;
    {
        // 9.
        std::unique_lock lock(cache.maps_lock);
        CacheMaps& maps = cache.maps;
        auto it = maps.slots.find(parent_key);
        if (it == maps.slots.end() || maps.in_flight.contains(parent_key)) return false;
        CacheSlot& slot = it->second;
        if (!slot.entries) slot.entries = std::make_shared<std::vector<MenuEntry>>();

        // 10.
        const std::optional<std::size_t> old = find_listed_entry(*slot.entries, name, path);
        const bool was_hidden = std::find(slot.hidden_desktop_names.begin(), slot.hidden_desktop_names.end(),
                                          name) != slot.hidden_desktop_names.end();

        // 11.
        const bool entry_unchanged = old ? scan->entry && same_entry((*slot.entries)[*old], *scan->entry)
                                         : !scan->entry;
        if (entry_unchanged && was_hidden == !scan->hidden_names.empty() && scan->timed_out.empty()) return true;
        if (old) old_linked_folder = is_linked_folder((*slot.entries)[*old]);

        // 12. Holders of the listing keep theirs unchanged.
        if (slot.entries.use_count() > 1) slot.entries = std::make_shared<std::vector<MenuEntry>>(*slot.entries);
        std::vector<MenuEntry>& entries = *slot.entries;
        const std::size_t old_length = entries.size();

        // 13. and 14.
        std::function<void(std::vector<MenuEntry>&)> sort_all;
        if (full_sort) {
            sort_all = [&](std::vector<MenuEntry>& all) {
                sort_entries_by_key(std::span<MenuEntry>(all), mode);
                sort_listing_from_stores(cache, *config, parent, all);
            };
        }
        std::optional<MenuEntry> inserted_copy;
        if (scan->entry && !full_sort) inserted_copy = clone_entry_record(*scan->entry);
        const ListingPatch patch = patch_listing(entries, old, std::move(scan->entry), mode, sort_all);

        // 15.
        if (full_sort) {
            slot.change_log.clear();
        } else {
            EntryChange change;
            change.base_version = slot.version;
            change.removed_at = patch.removed_at;
            if (patch.inserted_at) change.inserted = EntryChange::Inserted{*patch.inserted_at, std::move(*inserted_copy)};
            if (slot.change_log.size() >= entry_change_log_capacity) slot.change_log.pop_front();
            slot.change_log.push_back(std::move(change));
        }

        // 16.
        ++maps.change_counter;
        slot.version = maps.change_counter;

        // 17.
        std::erase(slot.hidden_desktop_names, name);
        for (auto& hidden : scan->hidden_names) slot.hidden_desktop_names.push_back(std::move(hidden));
        for (auto& timed_out : scan->timed_out) {
            const PathKey key(timed_out);
            const bool known = std::any_of(slot.timed_out.begin(), slot.timed_out.end(),
                                           [&](const fs::path& p) { return PathKey(p) == key; });
            if (!known) slot.timed_out.push_back(std::move(timed_out));
        }

        // 18.
        maps.total_entries = patched_entry_total(maps.total_entries, old_length, entries.size());
    }

    // 19.
    if (new_target || old_linked_folder) {
        std::unique_lock lock(cache.links.lock);
        FolderLinks& links = cache.links;
        std::vector<fs::path> list;
        if (auto it = links.link_entries.find(parent_key); it != links.link_entries.end()) {
            list = std::move(it->second);
            links.link_entries.erase(it);
        }
        const PathKey item_key(path);
        std::erase_if(list, [&](const fs::path& p) { return PathKey(p) == item_key; });
        links.canonical_paths.erase(item_key);
        if (new_target) {
            list.push_back(path);
            links.canonical_paths[item_key] = std::move(*new_target);
        }
        if (!list.empty()) links.link_entries[parent_key] = std::move(list);
        ++links.link_generation;
    }
    return true;
}

}  // namespace kvn
