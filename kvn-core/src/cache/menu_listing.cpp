/*
 * Builds the listings a menu shows when they are more than one folder's content: the root with its
 * extra paths and drives, or several folders merged into one. A reader function supplies each
 * folder, so the same merging code works on cached listings alone or on listings fetched on
 * demand. MergeState carries the result and two indexes into it from folder to folder, which is
 * how later duplicates find the entry already kept. The last two functions tell whether changed
 * paths concern a menu, and must follow the same choice of folders as the listings.
 */
#include "cache/menu_listing.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "config/config.h"
#include "filter/folder_rule.h"
#include "lib/parent_name.h"
#include "lib/siphash.h"
#include "platform/platform.h"
#include "read/entry_details.h"
#include "read/step_marker.h"
#include "sort/menu_order.h"
#include "text/utf8.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// Sorts a combined listing the way a read sorts a folder: mode order, then usage and the
// manual order of the folder it is shown for.
void sort_combined(FolderCache& cache, const Config& current, const fs::path& folder,
                   std::vector<MenuEntry>& entries) {
    sort_entries_by_key(std::span<MenuEntry>(entries), folder_sort_mode(current, folder));
    if (cache.sort_listing) {
        // Without a governing configuration the plain mode order above stands.
        const auto governing = config_for_path(cache, folder);
        if (governing) cache.sort_listing(*governing, folder, entries);
    }
}

void combine_search_only(MenuEntry& kept, bool search_only) {
    // The mark survives only while each further find is search-only as well. One ordinary find
    // clears it, and a later search-only find does not set it again.
    kept.only_in_search = (kept.only_in_search != 0 && search_only) ? 1 : 0;
}

// The text a drive entry is shown with.
std::string drive_name(const fs::path& drive) {
    const PathKey key(drive);
    // A drive at /media/usb is shown as "usb". A path without such a component falls back to its
    // whole text without trailing separators.
    if (const auto last = last_normal_component(key.str())) return lossy_utf8(*last);
    std::string whole = lossy_utf8(drive.native());
    while (!whole.empty() && (whole.back() == '/' || whole.back() == '\\')) whole.pop_back();
    return whole;
}

}  // namespace

// Answers with a listing or NotCached, not with an error. The reader refers to the cache, which
// must outlive it.
ListingReader cached_listing_reader(FolderCache& cache) {
    return [&cache](const fs::path& folder) -> ReaderAnswer {
        if (auto listing = cache.cached_folder_listing(folder)) return std::move(*listing);
        return NotCached{};
    };
}

// Answers with a listing or an error and not with NotCached, so a merge that uses it is not cut
// short for lack of a cached folder.
ListingReader listing_job_reader(FolderCache& cache) {
    return [&cache](const fs::path& folder) -> ReaderAnswer {
        auto listing = cache.cached_listing_job(folder);
        if (!listing) return std::move(listing.error());
        return std::move(*listing);
    };
}

std::uint64_t entry_merge_key(const MenuEntry& entry) {
    std::string bytes = entry.name.str();
    // The byte 0xFF does not occur in valid UTF-8, so it keeps the name and the path apart: "ab"
    // with "c" and "a" with "bc" give different bytes. Different entries can still share a hash,
    // so users of the key compare the entries too.
    bytes.push_back('\xFF');
    bytes += PathKey(entry_effective_path(entry)).str();
    return siphash13(bytes);
}

std::optional<SharedEntries> listing_for_path(FolderCache& cache, const fs::path& menu_path) {
    const auto current = cache.current_config();
    if (current && same_path(menu_path, current->root)) {
        auto root = root_listing_with_extras(cache, cached_listing_reader(cache));
        // A read error and a folder that is not cached look the same to the caller here: no
        // listing.
        if (!root || !*root) return std::nullopt;
        return std::move(**root);
    }
    if (!cache.merged_folders.empty() && same_path(menu_path, cache.merged_folders.front()))
        return merged_folders_listing(cache, cached_listing_reader(cache));
    return cache.lookup_cached_folder(menu_path);
}

std::expected<std::optional<SharedEntries>, FolderReadError> root_listing_with_extras(FolderCache& cache,
                                                                                     const ListingReader& reader) {
    // This copy of the pointer keeps the configuration alive to the end, since `root` and the
    // extra paths are references into it.
    const std::shared_ptr<const Config> current = cache.current_config();
    if (!current) return std::optional<SharedEntries>();
    const fs::path& root = current->root;

    ReaderAnswer answer = reader(root);
    if (std::holds_alternative<NotCached>(answer)) return std::optional<SharedEntries>();
    if (auto* error = std::get_if<FolderReadError>(&answer)) return std::unexpected(std::move(*error));
    FolderListing& listing = std::get<FolderListing>(answer);

    // With nothing to add, the folder's shared listing goes out as it is, neither copied nor
    // sorted again.
    if (current->extra_paths.empty() && !current->generate_shortcuts_to_drives)
        return std::optional<SharedEntries>(std::move(listing.entries));

    MergeState state;
    const EntryList& root_entries = *listing.entries;
    state.result.reserve(root_entries.size());
    for (std::size_t i = 0; i < root_entries.size(); ++i) {
        // Copied because the source listing is shared, while merging changes entries and sorting
        // moves them. The positions stay the same, so `i` is valid in the result as well.
        state.result.push_back(clone_entry_record(root_entries[i]));
        state.key_index[entry_merge_key(root_entries[i])] = i;
    }
    // A hidden name claims its identifier with no entry behind it, which keeps a launcher of that
    // name in an extra path out of the menu. The root's visible entries come second and take their
    // identifiers back.
    for (const auto& name : listing.hidden_desktop_names) state.identifiers[lossy_utf8(name)] = std::nullopt;
    for (std::size_t i = 0; i < root_entries.size(); ++i) {
        if (root_entries[i].is_desktop_entry) state.identifiers[root_entries[i].name.str()] = i;
    }

    for (const auto& extra : current->extra_paths) {
        // One uncached folder gives up the whole listing, so that a partial menu is not taken for
        // a full one.
        if (!merge_folder_entries(cache, extra, reader, state)) return std::optional<SharedEntries>();
    }

    if (current->generate_shortcuts_to_drives) {
        mark_read_step(ReadStep::drives, root);
        const std::vector<fs::path> drives =
            cache.platform ? cache.platform->list_drive_folders() : std::vector<fs::path>();
        for (const auto& drive : drives) {
            const PathKey key(drive);
            bool present = false;
            // The search covers drives added in earlier rounds, so a drive reported twice is shown
            // once, and one that already has an entry gets no second.
            for (const auto& entry : state.result) {
                if (PathKey(entry_effective_path(entry)) == key) {
                    present = true;
                    break;
                }
            }
            if (present) continue;
            MenuEntry entry = entry_from_path(drive_name(drive), drive);
            entry.kind = DisplayKind::folder;
            entry.own_icon_flag = 1;
            state.result.push_back(std::move(entry));
        }
    }

    // Sorting must come last: the indexes in `state` hold positions, which it makes invalid.
    sort_combined(cache, *current, root, state.result);
    return std::optional<SharedEntries>(make_shared_entries(std::move(state.result)));
}

std::optional<SharedEntries> merged_folders_listing(FolderCache& cache, const ListingReader& reader) {
    if (cache.merged_folders.empty()) return std::nullopt;
    MergeState state;
    for (const auto& folder : cache.merged_folders) {
        ExtraPath extra;
        extra.path = folder;
        extra.recursive = true;
        // Subfolders are walked for their files but are not listed themselves.
        extra.only_files = true;
        extra.search_only = false;
        if (!merge_folder_entries(cache, extra, reader, state)) return std::nullopt;
    }
    // The desktop keeps its MIME caches, lists and editors' backups beside the launchers.
    std::erase_if(state.result, [](const MenuEntry& entry) { return !entry.is_desktop_entry; });
    const fs::path& first = cache.merged_folders.front();
    const auto governing = config_for_path(cache, first);
    // Without a governing configuration the entries keep the order in which they were found.
    if (governing) sort_combined(cache, *governing, first, state.result);
    return make_shared_entries(std::move(state.result));
}

bool merge_folder_entries(FolderCache& cache, const ExtraPath& extra, const ListingReader& reader,
                          MergeState& state) {
    const auto current = cache.current_config();
    const std::uint64_t limit = current ? current->preload_max_entries : 0;
    // With no configuration or a limit of zero nothing is merged, which counts as success and not
    // as an uncached folder.
    if (limit == 0) return true;

    std::uint64_t considered = 0;
    // A folder reached by two ways, or by a link back to one of its parents, is read once, so the
    // walk comes to an end.
    std::unordered_set<PathKey> visited;
    // The folders are walked level by level, each with the prefix its launchers' identifiers get.
    // An entry "edit" in the subfolder "office" becomes "office-edit".
    std::vector<std::pair<fs::path, std::string>> level{{extra.path, std::string()}};
    while (!level.empty()) {
        std::vector<std::pair<fs::path, std::string>> next;
        for (const auto& [folder, prefix] : level) {
            if (!visited.insert(PathKey(folder)).second) continue;
            ReaderAnswer answer = reader(folder);
            if (std::holds_alternative<NotCached>(answer)) return false;
            // An unreadable folder costs the menu its own entries only, unlike an uncached one,
            // which ends the merge.
            if (std::holds_alternative<FolderReadError>(answer)) continue;
            const FolderListing& listing = std::get<FolderListing>(answer);

            for (const auto& name : listing.hidden_desktop_names)
                state.identifiers.try_emplace(prefix + lossy_utf8(name), std::nullopt);

            for (const MenuEntry& entry : *listing.entries) {
                const bool is_folder = entry.kind == DisplayKind::folder;
                // Queued before the test for only_files, which would otherwise keep the walk out
                // of the subfolders.
                if (extra.recursive && is_folder) next.emplace_back(entry_effective_path(entry), prefix + entry.name.str() + "-");
                if (extra.only_files && is_folder) continue;
                // Duplicates dropped further down count towards the limit too, since it bounds the
                // work and not the size of the result.
                ++considered;
                const bool search_only = extra.search_only || entry.only_in_search;

                std::optional<std::string> identifier;
                if (entry.is_desktop_entry) {
                    std::string id = prefix + entry.name.str();
                    if (auto it = state.identifiers.find(id); it != state.identifiers.end()) {
                        // The first owner of an identifier wins. If that is a visible entry, it
                        // can only lose its search-only mark here; if it is a hidden name, there
                        // is nothing to update.
                        if (it->second) combine_search_only(state.result[*it->second], search_only);
                        continue;
                    }
                    identifier = std::move(id);
                }

                const std::uint64_t key = entry_merge_key(entry);
                if (auto it = state.key_index.find(key); it != state.key_index.end()) {
                    MenuEntry& kept = state.result[it->second];
                    // The hash only finds a candidate. If name or path differ, the entry is added
                    // below as a new one and takes over the key's index slot.
                    if (kept.name == entry.name &&
                        same_path(entry_effective_path(kept), entry_effective_path(entry))) {
                        combine_search_only(kept, search_only);
                        // The same launcher was reached under another identifier, which now leads
                        // to the entry already kept.
                        if (identifier) state.identifiers[*identifier] = it->second;
                        continue;
                    }
                }

                const std::size_t position = state.result.size();
                MenuEntry copy = clone_entry_record(entry);
                if (extra.search_only) copy.only_in_search = 1;
                state.result.push_back(std::move(copy));
                state.key_index[key] = position;
                if (identifier) state.identifiers[*identifier] = position;
            }
        }
        // The limit is tested between levels, so a level once begun is finished. With a limit of
        // 1000 and levels of 900 and 500 entries, both are taken, 1400 in all, and the third is
        // not read.
        if (!extra.recursive || next.empty() || considered >= limit) break;
        level = std::move(next);
    }
    return true;
}

bool paths_share_menu_root(const FolderCache& cache, const fs::path& menu_path, const fs::path& path) {
    const PathKey p(menu_path);
    const PathKey q(path);
    const std::shared_ptr<const Config> current = cache.current_config();
    // The tests run in the order of listing_for_path: the configured root first, then the merged
    // folders, then a plain folder, which only its own path concerns.
    if (current && p == PathKey(current->root)) {
        if (q == p) return true;
        for (const auto& extra : current->extra_paths) {
            const PathKey item(extra.path);
            // A recursive extra path /x covers /x/a/b as well; one that is not recursive covers /x
            // alone.
            if (extra.recursive ? q.is_at_or_below(item) : q == item) return true;
        }
        return false;
    }
    if (!cache.merged_folders.empty() && p == PathKey(cache.merged_folders.front())) {
        for (const auto& merged : cache.merged_folders) {
            if (q.is_at_or_below(PathKey(merged))) return true;
        }
        return false;
    }
    return p == q;
}

bool any_path_shares_menu_root(const FolderCache& cache, const fs::path& menu_path, const std::vector<PathKey>& paths) {
    if (paths.empty()) return false;
    const PathKey p(menu_path);
    const std::shared_ptr<const Config> current = cache.current_config();
    if (current && p == PathKey(current->root)) {
        // The keys are built once for all the changed paths. The rules must stay the same as in
        // paths_share_menu_root, or the two would disagree about one path.
        std::vector<std::pair<PathKey, bool>> extras;
        for (const auto& extra : current->extra_paths) extras.emplace_back(PathKey(extra.path), extra.recursive);
        return std::any_of(paths.begin(), paths.end(), [&](const PathKey& q) {
            if (q == p) return true;
            return std::any_of(extras.begin(), extras.end(), [&](const auto& item) {
                return item.second ? q.is_at_or_below(item.first) : q == item.first;
            });
        });
    }
    if (!cache.merged_folders.empty() && p == PathKey(cache.merged_folders.front())) {
        std::vector<PathKey> merged;
        for (const auto& folder : cache.merged_folders) merged.emplace_back(folder);
        return std::any_of(paths.begin(), paths.end(), [&](const PathKey& q) {
            return std::any_of(merged.begin(), merged.end(), [&](const PathKey& m) { return q.is_at_or_below(m); });
        });
    }
    return std::find(paths.begin(), paths.end(), p) != paths.end();
}

}  // namespace kvn
