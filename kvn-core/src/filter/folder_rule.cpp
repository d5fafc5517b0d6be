/*
 * Works out which settings and which show and hide patterns apply to a folder. Paths are brought
 * to one lower-cased form, and of the rules that set the wanted option and cover the folder, the
 * one with the longest path wins. The option getters share this search and fall back to a global
 * or fixed value, except the hide-extensions one, which passes on that nothing is set. Collecting
 * patterns picks one whole rule the same way and combines it with the global exclude texts. Only
 * remove_rule_entry changes the configuration it is given.
 */
#include "filter/folder_rule.h"

#include <unistd.h>

#include <cstdlib>

#include "config/locations.h"
#include "lib/home_folder.h"
#include "text/lowercase.h"
#include "text/utf8.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// The rule's path in match form without trailing "/".
std::u32string rule_match_form(const fs::path& path) {
    // A rule for "/" ends up empty here: its length is 0, and it still covers folders that start
    // with "/".
    std::u32string form = lowercase_chars(path.native());
    while (!form.empty() && form.back() == U'/') form.pop_back();
    return form;
}

// Walks the rules that set an option (`has` says which) and keeps the most specific match;
// a later match of equal length replaces an earlier one.
template <class Has>
const FolderFilter* most_specific_rule(const std::vector<FolderFilter>& rules, const fs::path& folder, Has has) {
    // Points into `rules`, so the result holds only while that vector lives unchanged.
    const FolderFilter* best = nullptr;
    std::size_t best_length = 0;
    std::u32string form;
    bool form_made = false;
    for (const auto& rule : rules) {
        if (!has(rule)) continue;
        // The folder is converted once, and not at all when no rule sets the option.
        if (!form_made) {
            form = folder_match_form(folder);
            form_made = true;
        }
        const auto length = folder_filter_matches(form, rule);
        // `length` is tested as an optional: a match of length 0 (the root rule) still counts.
        if (length && (!best || *length >= best_length)) {
            best = &rule;
            best_length = *length;
        }
    }
    return best;
}

// Each option is searched for on its own, so a folder can take its sort mode from a parent's rule
// while a closer rule, silent on sorting, supplies another option.
template <class T>
std::optional<T> folder_option(const std::vector<FolderFilter>& rules, const fs::path& folder,
                               std::optional<T> FolderFilter::*option) {
    const FolderFilter* rule =
        most_specific_rule(rules, folder, [option](const FolderFilter& r) { return (r.*option).has_value(); });
    if (!rule) return std::nullopt;
    return rule->*option;
}

void add_hide_text(std::string_view raw, FolderFilters& filters) {
    const std::string_view text = trim_space(raw);
    if (text.empty()) return;
    if (starts_with_re_prefix(text)) {
        auto pattern = compile_name_pattern(text);
        // An invalid expression has a null regex and would hide nothing, so it is dropped.
        if (!pattern || !pattern->regex) return;
        // A "/" after the prefix makes it a path pattern: "re:^/srv/" is tested against paths,
        // "re:^tmp" against names. A backslash does not count, as it is an escape in expressions.
        auto& list = text.substr(3).find('/') != std::string_view::npos ? filters.hide_path_patterns
                                                                         : filters.hide_name_patterns;
        list.push_back(std::move(*pattern));
        return;
    }
    if (text.find_first_of("/\\") == std::string_view::npos) {
        if (auto pattern = compile_name_pattern(text)) filters.hide_name_patterns.push_back(std::move(*pattern));
        return;
    }
    std::string_view stripped = text;
    while (!stripped.empty() && (stripped.back() == '/' || stripped.back() == '\\')) stripped.remove_suffix(1);
    std::string path(stripped);
    // Only "~" alone or before a separator is the home folder: with home "/home/a", "~/tmp"
    // becomes "/home/a/tmp", while "~b/tmp" stays as written. Without a known home the "~" stays
    // too.
    if (!path.empty() && path[0] == '~' && (path.size() == 1 || path[1] == '/' || path[1] == '\\')) {
        if (auto home = home_folder()) path = home->native() + path.substr(1);
    }
    // The wildcard has to cover the entire path, which is why trailing separators were cut; its
    // "*" also runs across "/".
    filters.hide_path_patterns.push_back(wildcard_pattern(path));
}

}  // namespace

std::u32string folder_match_form(const fs::path& folder) {
    return lowercase_chars(folder.native());
}

// `folder` must already be in match form. A rule for "/home/Anna/" gives "/home/anna", length 10:
// "/home/anna/docs" has "/" at index 10 and matches, "/home/annabel" has "b" there and does not.
std::optional<std::size_t> folder_filter_matches(std::u32string_view folder, const FolderFilter& rule) {
    const std::u32string path = rule_match_form(rule.path);
    const std::size_t length = path.size();
    if (length > folder.size()) return std::nullopt;
    if (folder.compare(0, length, path) != 0) return std::nullopt;
    if (folder.size() != length && folder[length] != U'/') return std::nullopt;
    return length;
}

const FolderFilter* find_folder_rule(const std::vector<FolderFilter>& rules, const fs::path& folder) {
    return most_specific_rule(rules, folder, [](const FolderFilter&) { return true; });
}

bool folder_search_fuzzy(const Config& config, const fs::path& folder) {
    return folder_option(config.folder_filter, folder, &FolderFilter::search_fuzzy).value_or(config.search_fuzzy);
}

bool folder_search_subfolders(const Config& config, const fs::path& folder) {
    return folder_option(config.folder_filter, folder, &FolderFilter::search_subfolders)
        .value_or(config.search_subfolders);
}

std::optional<bool> folder_hide_extensions(const std::vector<FolderFilter>& rules, const fs::path& folder) {
    return folder_option(rules, folder, &FolderFilter::hide_extensions);
}

SortMode folder_sort_mode(const Config& config, const fs::path& folder) {
    if (config.folder_filter.empty()) return config.sort;
    return folder_option(config.folder_filter, folder, &FolderFilter::sort).value_or(config.sort);
}

WithoutIcon folder_without_icon(const std::vector<FolderFilter>& rules, const fs::path& folder) {
    return folder_option(rules, folder, &FolderFilter::without_icon).value_or(WithoutIcon::show);
}

std::optional<std::size_t> find_rule_index(const std::vector<FolderFilter>& rules, const fs::path& folder) {
    std::u32string form = folder_match_form(folder);
    while (!form.empty() && form.back() == U'/') form.pop_back();
    for (std::size_t i = 0; i < rules.size(); ++i) {
        if (rule_match_form(rules[i].path) == form) return i;
    }
    return std::nullopt;
}

bool remove_rule_entry(Config& config, const fs::path& config_folder, const fs::path& folder,
                       std::string_view pattern, bool whole_rule) {
    // The resolved copy serves only to find the index; the edit goes to `config`, so its paths
    // stay as written. This relies on both lists having the same rules in the same order.
    const Config resolved = resolve_config_paths(clone_config_core(config), config_folder);
    const auto index = find_rule_index(resolved.folder_filter, folder);
    if (!index) return false;
    auto& rules = config.folder_filter;
    if (whole_rule) {
        rules.erase(rules.begin() + static_cast<std::ptrdiff_t>(*index));
        return true;
    }
    auto& hide = rules[*index].hide;
    const auto before = hide.size();
    // Only the stored item is trimmed, so `pattern` must come without outer spaces; the comparison
    // is case-sensitive.
    std::erase_if(hide, [pattern](const std::string& item) { return trim_space(item) == pattern; });
    return hide.size() != before;
}

FolderFilters apply_folder_filters(const Config& config, const fs::path& folder) {
    FolderFilters filters;
    // Rules do not add up: once a closer rule matches, the show and hide texts of a parent's rule
    // have no effect.
    const FolderFilter* rule = find_folder_rule(config.folder_filter, folder);

    std::string_view show = rule ? std::string_view(rule->show) : std::string_view(config.search_pattern);
    while (auto piece = next_pattern(show)) {
        // An invalid expression is kept here, unlike in add_hide_text: it matches nothing but
        // keeps the list from being empty, which name_matches_rule would take as "show
        // everything".
        if (auto pattern = compile_name_pattern(*piece)) filters.show_patterns.push_back(std::move(*pattern));
    }

    for (const auto& text : config.exclude) add_hide_text(text, filters);
    if (rule) {
        for (const auto& text : rule->hide) add_hide_text(text, filters);
    }
    return filters;
}

}  // namespace kvn
