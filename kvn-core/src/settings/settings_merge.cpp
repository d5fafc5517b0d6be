/*
 * Merges three records as TOML tables: keys the window unset or changed against the base are
 * applied to the file's table, which is then read back into a record.
 */
#include "settings/settings_merge.h"

#include "config/config_read.h"
#include "config/config_table.h"
#include "config/file_extras.h"

#include <toml++/toml.h>

#include <string>
#include <vector>

namespace kvn {

std::optional<Config> merge_settings(const Config& file, const Config& base, const Config& window) {
    auto f = table_of_config(file);
    auto b = table_of_config(base);
    auto w = table_of_config(window);
    if (!f || !b || !w) return std::nullopt;

    std::vector<std::string> unset;
    for (const auto& [key, value] : *b) {
        if (!w->contains(key.str())) unset.emplace_back(key.str());
    }
    for (const std::string& key : unset) f->erase(key);
    for (const auto& [key, value] : *w) {
        // With base 100, file 120 and window 100 the file's 120 stays; with window 150 the result
        // is 150. A key the base lacks counts as changed.
        const toml::node* before = b->get(key.str());
        if (before && toml_values_equal(*before, value)) continue;
        f->insert_or_assign(key, value);
    }

    auto merged = config_from_table(*f);
    if (!merged) return std::nullopt;
    // Exact path bytes where the merged text is the same: the window's first, then the file's.
    restore_non_utf8_paths(*merged, window);
    restore_non_utf8_paths(*merged, file);
    merged->scale_factor = file.scale_factor;
    return std::move(*merged);
}

}  // namespace kvn
