#pragma once

// Marks matched to a level's entries by folder and name: a level of tens of thousands of marked
// rows is walked at each refill, mark and trash, where making each row's path and its key cost
// two allocations a row.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "lib/path_key.h"

namespace kvn {

struct MenuEntry;

// The keys of entries (`PathKey(entry_path(entry))`), an entry of a read made from its folder's
// key and its name.
class EntryKeys {
public:
    PathKey key(const MenuEntry& entry);
    // The folder key and name whose joining is the entry's key, or none where the entry's path
    // is not its folder's and a plain name (a stored path, an odd name).
    std::optional<std::pair<std::string_view, std::string_view>> folder_and_name(const MenuEntry& entry);

private:
    const void* folder_ = nullptr;
    std::string folder_key_;
    std::string joined_;
};

// Finds an entry's mark among `marks`, which must outlive it unchanged.
class MarkLookup {
public:
    explicit MarkLookup(const std::unordered_set<PathKey>& marks);

    // The number of the entry's mark (below size()), or none.
    std::optional<std::size_t> find(const MenuEntry& entry);
    const PathKey& mark(std::size_t n) const { return *marks_[n].key; }
    std::size_t size() const { return marks_.size(); }

private:
    struct Mark {
        std::string_view folder;
        std::string_view name;
        const PathKey* key;
    };
    const std::unordered_set<PathKey>& set_;
    std::vector<Mark> marks_;
    // The marks of a folder and a name by the name's hash, open addressed (number + 1, 0 for
    // none): made in one allocation at each refill, where a node a mark took as long as the walk.
    std::vector<std::uint32_t> by_name_;
    // Made at the first entry looked up by its whole key.
    std::unordered_map<const PathKey*, std::size_t> by_key_;
    EntryKeys keys_;
};

}  // namespace kvn
