/*
 * Matches menu entries to marked paths without building a path for an ordinary entry. A lookup
 * takes the entry's folder key and name and probes a hash table of the marks' names; an entry that
 * cannot be split so is sought in the set by its whole key. Both ways end in a number into the
 * same list of marks. The views handed out point into the entry and into a cached folder key, so
 * they must be used before the next entry is asked about.
 */
#include "levels/entry_marks.h"

#include "entry/menu_entry.h"
#include "lib/parent_name.h"

namespace kvn {

std::optional<std::pair<std::string_view, std::string_view>> EntryKeys::folder_and_name(const MenuEntry& entry) {
    if (entry.full_path() || !entry.parent) return std::nullopt;
    const std::string_view name = entry.name.view();
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos) return std::nullopt;
    // Entries that share a parent object reuse its key. Only the address is compared, so the path
    // behind it must not change meanwhile.
    if (entry.parent.get() != folder_) {
        folder_ = entry.parent.get();
        folder_key_ = PathKey(*entry.parent).str();
    }
    // Joined with "", the name alone would be a relative path of one component.
    if (folder_key_.empty()) return std::nullopt;
    return std::pair<std::string_view, std::string_view>(folder_key_, name);
}

PathKey EntryKeys::key(const MenuEntry& entry) {
    const auto split = folder_and_name(entry);
    if (!split) return PathKey(entry_path(entry));
    joined_.assign(split->first);
    if (joined_.back() != '/') joined_.push_back('/');
    joined_.append(split->second);
    return PathKey(std::string_view(joined_));
}

MarkLookup::MarkLookup(const std::unordered_set<PathKey>& marks) : set_(marks) {
    marks_.reserve(marks.size());
    std::size_t named = 0;
    for (const PathKey& key : marks) {
        const auto split = split_parent_name(key.str());
        if (split) ++named;
        marks_.push_back(split ? Mark{split->parent, split->name, &key} : Mark{{}, {}, &key});
    }
    if (named == 0) return;
    // A power of two lets the mask replace a modulo, and at most half the slots fill, so each
    // probe reaches a 0. Nine names give 32 slots, as 16 is less than 18.
    std::size_t size = 16;
    while (size < named * 2) size *= 2;
    by_name_.assign(size, 0);
    for (std::size_t n = 0; n < marks_.size(); ++n) {
        if (marks_[n].name.empty()) continue;
        std::size_t at = std::hash<std::string_view>{}(marks_[n].name) & (size - 1);
        while (by_name_[at] != 0) at = (at + 1) & (size - 1);
        by_name_[at] = static_cast<std::uint32_t>(n + 1);
    }
}

std::optional<std::size_t> MarkLookup::find(const MenuEntry& entry) {
    if (const auto split = keys_.folder_and_name(entry)) {
        // The key of a folder and a plain name splits back into just these two.
        if (by_name_.empty()) return std::nullopt;
        const std::size_t mask = by_name_.size() - 1;
        for (std::size_t at = std::hash<std::string_view>{}(split->second) & mask; by_name_[at] != 0;
             at = (at + 1) & mask) {
            const Mark& mark = marks_[by_name_[at] - 1];
            if (mark.name == split->second && mark.folder == split->first) return by_name_[at] - 1;
        }
        return std::nullopt;
    }
    const auto found = set_.find(keys_.key(entry));
    if (found == set_.end()) return std::nullopt;
    if (by_key_.empty()) {
        by_key_.reserve(marks_.size());
        // The keys' addresses in the set identify the marks, which holds only while the set is
        // unchanged.
        for (std::size_t n = 0; n < marks_.size(); ++n) by_key_.emplace(marks_[n].key, n);
    }
    return by_key_.at(&*found);
}

}  // namespace kvn
