#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "filter/name_pattern.h"

namespace kvn {

// A folder path in the form rules compare with: text (bad bytes as U+FFFD), lower-cased per
// character, "\" as "/". A trailing "/" stays.
std::u32string folder_match_form(const std::filesystem::path& folder);

// How specific `rule` is for the folder (the length of its path), or nothing when the rule
// does not cover it. The rule's path matches the folder or one of its parents at a "/".
std::optional<std::size_t> folder_filter_matches(std::u32string_view folder, const FolderFilter& rule);

// The most specific rule for the folder; of equally specific rules the later one.
const FolderFilter* find_folder_rule(const std::vector<FolderFilter>& rules, const std::filesystem::path& folder);

// Per-folder options: the most specific rule that sets the option, else the global value.
bool folder_search_fuzzy(const Config& config, const std::filesystem::path& folder);
bool folder_search_subfolders(const Config& config, const std::filesystem::path& folder);
// Nothing when no rule sets it: the caller has its own fallback.
std::optional<bool> folder_hide_extensions(const std::vector<FolderFilter>& rules,
                                           const std::filesystem::path& folder);
SortMode folder_sort_mode(const Config& config, const std::filesystem::path& folder);
// "show" when no rule sets it.
WithoutIcon folder_without_icon(const std::vector<FolderFilter>& rules, const std::filesystem::path& folder);

// The first rule whose path is the folder itself (case-insensitive, trailing "/" ignored).
std::optional<std::size_t> find_rule_index(const std::vector<FolderFilter>& rules,
                                           const std::filesystem::path& folder);

// Takes back a hide entry (every entry equal to `pattern` after trimming) or, with
// `whole_rule`, the whole rule of `folder`. Rule paths written relative to the configuration
// folder or with "~" count as the absolute paths they stand for. True when `config` changed;
// the caller saves it.
bool remove_rule_entry(Config& config, const std::filesystem::path& config_folder,
                       const std::filesystem::path& folder, std::string_view pattern, bool whole_rule);

// The show and hide patterns of a folder: the rule's `show` (even an empty one) or else
// `search_pattern`; the hide texts of `exclude` and then of the rule, each sorted into name
// or path patterns.
FolderFilters apply_folder_filters(const Config& config, const std::filesystem::path& folder);

}  // namespace kvn
