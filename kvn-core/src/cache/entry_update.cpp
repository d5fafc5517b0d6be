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
#include "cache/folder_cache_state.h"
#include "cache/insert_position.h"
#include "config/config.h"
#include "filter/folder_rule.h"
#include "gitignore/gitignore.h"
#include "lib/parent_name.h"
#include "lib/path_key.h"
#include "lib/unique_fd.h"
#include "platform/platform.h"
#include "read/entry_completion.h"
#include "read/entry_details.h"
#include "read/folder_read.h"
#include "sort/menu_order.h"
#include "sort/order_stores.h"
#include "text/utf8.h"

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
    const auto split = split_parent_name(key.str());
    if (!split) return std::nullopt;
    return SplitPath{fs::path(split->parent), std::string(split->name)};
}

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
    context.show_hidden = shows_hidden_items(config);
    context.platform = cache.platform.get();

    const UniqueFd dir(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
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
        if (!cache.usage_counts.read()->empty()) return true;
    }
    if (config.manual_order) {
        const auto orders = cache.manual_orders.read();
        auto it = orders->orders.find(PathKey(parent));
        if (it != orders->orders.end() && !it->second.empty()) return true;
    }
    return false;
}

// A link shown as a folder is what the link maps know about; once the link is deleted its
// target can no longer be resolved, so the entry itself has to tell.
bool is_linked_folder(const MenuEntry& entry) {
    return entry.is_link && entry.kind == DisplayKind::folder && !entry.link_target();
}

// The listing's own folder path when the entry's is the same folder: entries of one folder
// that share it count as one folder's in their block, and keep one copy of the path.
void share_listed_parent(MenuEntry& entry, const EntryList& listed, std::optional<std::size_t> old) {
    if (!entry.parent || listed.empty()) return;
    for (const MenuEntry* near : {old ? &listed[*old] : nullptr, &listed.front()}) {
        if (!near || !near->parent || near->parent == entry.parent) continue;
        if (near->parent->native() == entry.parent->native()) {
            entry.parent = near->parent;
            return;
        }
    }
}

std::uint64_t patched_entry_total(std::uint64_t total, std::size_t old_length, std::size_t new_length) {
    if (new_length >= old_length) return total + (new_length - old_length);
    const std::uint64_t shrink = old_length - new_length;
    return total > shrink ? total - shrink : 0;
}

}  // namespace

std::optional<std::size_t> find_listed_entry(const EntryList& entries, std::string_view name,
                                             const fs::path& path) {
    return entries.find_named(name, [&path](const MenuEntry& entry) { return entry_has_path(entry, path); });
}

PatchedListing patch_listing(const EntryList& entries, std::optional<std::size_t> old_at,
                             std::optional<MenuEntry> new_entry, SortMode mode,
                             const std::function<void(std::vector<MenuEntry>&)>& full_sort) {
    PatchedListing out;
    out.patch.removed_at = old_at;
    if (new_entry && full_sort) {
        std::vector<MenuEntry> all = entries.copy_entries();
        if (old_at) all.erase(all.begin() + static_cast<std::ptrdiff_t>(*old_at));
        all.push_back(std::move(*new_entry));
        full_sort(all);
        out.entries = EntryList(std::move(all));
        return out;
    }
    if (!new_entry) {
        out.entries = entries.changed(old_at, std::nullopt, 0);
        return out;
    }
    // The listing is searched with the old entry still in it, which sorts before the new one
    // exactly when it stands before the found place.
    std::size_t place = sorted_insert_position(entries, *new_entry, mode);
    if (old_at && *old_at < place) --place;
    out.entries = entries.changed(old_at, std::move(new_entry), place);
    out.patch.inserted_at = place;
    return out;
}

namespace {

constexpr int patch_tries = 3;

// What a patch starts from: the slot's listing as it was published, taken under the read
// lock and used without any lock.
struct SlotSnapshot {
    SharedEntries entries;
    std::uint64_t version = 0;
    bool was_hidden = false;
};

std::optional<SlotSnapshot> snapshot_slot(FolderCache& cache, const PathKey& key, const std::string& name) {
    const MapsReader locked = FolderCacheState::maps(cache).read();
    auto it = locked->slots.find(key);
    if (it == locked->slots.end() || locked->in_flight.contains(key)) return std::nullopt;
    const CacheSlot& slot = it->second;
    SlotSnapshot snapshot;
    snapshot.entries = slot.entries ? slot.entries : make_shared_entries();
    snapshot.version = slot.version;
    snapshot.was_hidden = std::find(slot.hidden_desktop_names.begin(), slot.hidden_desktop_names.end(), name) !=
                          slot.hidden_desktop_names.end();
    return snapshot;
}

}  // namespace

bool update_cached_entry(FolderCache& cache, const fs::path& path) {
    std::optional<SplitPath> split = split_changed_path(path);
    if (!split) return false;
    const fs::path& parent = split->parent;
    const PathKey parent_key(parent);

    {
        const MapsReader locked = FolderCacheState::maps(cache).read();
        if (!locked->slots.contains(parent_key) || locked->in_flight.contains(parent_key)) return false;
    }

    const std::shared_ptr<const Config> config = config_for_path(cache, parent);
    if (!config || !cache.platform || split_zip_path(parent)) return false;

    const std::string name = lossy_utf8(split->raw_name);
    if (name == "desktop.ini" || (config->hide_gitignored && name == ".gitignore")) return false;

    std::optional<ItemScan> scan = scan_item(cache, *config, parent, split->raw_name);
    if (!scan) return false;

    const SortMode mode = folder_sort_mode(*config, parent);
    const bool full_sort = needs_full_sort(cache, *config, parent, mode);
    std::function<void(std::vector<MenuEntry>&)> sort_all;
    if (full_sort) {
        sort_all = [&](std::vector<MenuEntry>& all) {
            sort_entries_by_key(std::span<MenuEntry>(all), mode);
            if (cache.sort_listing) cache.sort_listing(*config, parent, all);
        };
    }

    std::optional<fs::path> new_target;
    if (scan->entry) new_target = canonical_entry_target(*scan->entry);

    // A link to a folder pointed elsewhere may list as the same entry; its target still changed.
    bool target_changed = false;
    {
        const auto links = cache.links.read();
        const auto known = links->canonical_paths.find(PathKey(path));
        if (known == links->canonical_paths.end()) {
            target_changed = new_target.has_value();
        } else {
            target_changed = !new_target || !same_path(known->second, *new_target);
        }
    }

    bool old_linked_folder = false;
    bool stored = false;
    // The listing that was replaced: its last holder may be this thread, and freeing it
    // waits until the lock is given back.
    SharedEntries replaced;
    for (int attempt = 0; attempt < patch_tries && !stored; ++attempt) {
        std::optional<SlotSnapshot> start = snapshot_slot(cache, parent_key, name);
        if (!start) return false;
        const EntryList& listed = *start->entries;

        const std::optional<std::size_t> old = find_listed_entry(listed, name, path);
        const bool entry_unchanged = old ? scan->entry && same_entry(listed[*old], *scan->entry) : !scan->entry;
        if (entry_unchanged && !target_changed && start->was_hidden == !scan->hidden_names.empty() &&
            scan->timed_out.empty())
            return true;
        old_linked_folder = old && is_linked_folder(listed[*old]);

        std::optional<MenuEntry> added;
        if (scan->entry) {
            added = clone_entry_record(*scan->entry);
            share_listed_parent(*added, listed, old);
        }
        PatchedListing patched = patch_listing(listed, old, std::move(added), mode, sort_all);
        auto entries = std::make_shared<const EntryList>(std::move(patched.entries));

        MapsWriter locked = FolderCacheState::maps(cache).write();
        CacheMaps& maps = *locked;
        auto it = maps.slots.find(parent_key);
        if (it == maps.slots.end() || maps.in_flight.contains(parent_key)) return false;
        CacheSlot& slot = it->second;
        // Replaced or re-read meanwhile: patch the listing that is there now.
        if (slot.version != start->version) continue;

        if (full_sort) {
            slot.change_log.clear();
        } else {
            EntryChange change;
            change.base_version = slot.version;
            change.removed_at = patched.patch.removed_at;
            if (const auto at = patched.patch.inserted_at)
                change.inserted = EntryChange::Inserted{*at, clone_entry_record((*entries)[*at])};
            if (slot.change_log.size() >= entry_change_log_capacity) slot.change_log.erase(slot.change_log.begin());
            slot.change_log.push_back(std::move(change));
        }

        ++maps.change_counter;
        slot.version = maps.change_counter;

        std::erase(slot.hidden_desktop_names, name);
        for (auto& hidden : scan->hidden_names) slot.hidden_desktop_names.push_back(std::move(hidden));
        for (auto& timed_out : scan->timed_out) {
            const PathKey key(timed_out);
            const bool known = std::any_of(slot.timed_out.begin(), slot.timed_out.end(),
                                           [&](const fs::path& p) { return PathKey(p) == key; });
            if (!known) slot.timed_out.push_back(std::move(timed_out));
        }

        maps.total_entries = patched_entry_total(maps.total_entries, listed.size(), entries->size());
        replaced = std::exchange(slot.entries, std::move(entries));
        stored = true;
    }
    if (!stored) return false;

    if (new_target || old_linked_folder) {
        LinksWriter locked = cache.links.write();
        FolderLinks& links = *locked;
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
