#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "entry/menu_entry.h"
#include "lib/path_key.h"
#include "search/search_query.h"

namespace kvn {

class EntryList;
struct EntryOverride;

// The caption of an entry drawn as a divider line ("10 --- Bilder" gives "Bilder", "-----"
// gives ""), or nothing when the entry is no divider. A view into `entry.name`.
std::optional<std::string_view> entry_separator_text(const MenuEntry& entry);

// The names given to single entries by the user (entry overrides), by full path.
class SearchOverrides {
public:
    SearchOverrides() = default;
    // The configured overrides (`entry_override`) in their order; empty names give no
    // override, and of two overrides of one path the first counts.
    explicit SearchOverrides(std::span<const EntryOverride> overrides);

    bool empty() const { return names_.empty(); }
    std::optional<std::string_view> name_for(const std::filesystem::path& path) const;
    // Looks the entry up by its full path; costs nothing while there are no overrides.
    std::optional<std::string_view> name_for(const MenuEntry& entry) const;

private:
    std::unordered_map<PathKey, std::string> names_;
};

// The rank of an entry, its texts folded on the way.
std::uint8_t entry_search_rank(const SearchQuery& query, const MenuEntry& entry,
                               std::optional<std::string_view> override_name);

// The folded names of a listing, one buffer for all: per entry the end of its first text and
// of its optional second text (present when beyond the first end).
struct SearchTexts {
    std::string text;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ends;
    // Per entry 1 for a divider line, which is never a hit; worked out once with the texts.
    std::vector<std::uint8_t> separator;

    std::size_t size() const { return ends.size(); }
};

// Appends the texts an entry is searched by (override name alone; else display name, then the
// shown name; else the shown name alone). False when the buffer is full (4 GiB): the entry
// then gets empty texts.
bool append_search_texts(SearchTexts& texts, const MenuEntry& entry, std::optional<std::string_view> override_name);

SearchTexts build_search_texts(std::span<const MenuEntry> entries, const SearchOverrides& overrides);
SearchTexts build_search_texts(const EntryList& entries, const SearchOverrides& overrides);
// The same, folded in parallel parts of at most `budget` threads for long listings.
SearchTexts build_search_texts(std::span<const MenuEntry> entries, const SearchOverrides& overrides,
                               std::size_t budget);
SearchTexts build_search_texts(const EntryList& entries, const SearchOverrides& overrides, std::size_t budget);

// The first text of entry `position` and its second text when present.
std::pair<std::string_view, std::optional<std::string_view>> char_boundary_slice(const SearchTexts& texts,
                                                                                 std::size_t position);

// The rank of entry `position` from its folded texts: the first text's, or the better of both
// when the first did not start with the prefix.
std::uint8_t texts_search_rank(const SearchQuery& query, const SearchTexts& texts, std::size_t position);

}  // namespace kvn
