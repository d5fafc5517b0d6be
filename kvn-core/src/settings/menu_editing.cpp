/*
 * Moves settings between the one record the window edits and the complete record of all menus, and
 * builds the key lists for pinned settings and for a menu's own. menu_edited_config lays one
 * menu's values over the main ones for display; effective_settings goes the other way through TOML
 * tables, so that it can compare and move values key by key without naming fields. The folded
 * table is read back into a record, after which path bytes and the scale factor are put back.
 * same_menu_in finds the edited menu again in a record read anew. The functions share no state:
 * what they need comes in as arguments.
 */
#include "settings/menu_editing.h"

#include "config/config_read.h"
#include "config/config_table.h"
#include "config/file_extras.h"
#include "config/menu_settings.h"

#include <toml++/toml.h>

#include <algorithm>
#include <memory>

namespace kvn {

namespace {

template <class Text>
std::string joined_keys(std::span<const Text> keys) {
    // The keys a and b give " a  b ". The blanks on both sides let a search for " a " match a
    // whole key and not a part of a longer one.
    std::string text;
    for (const auto& key : keys) {
        text += ' ';
        text += key;
        text += ' ';
    }
    return text;
}

}  // namespace

std::string key_list_text(std::span<const std::string_view> keys) { return joined_keys(keys); }
std::string key_list_text(std::span<const std::string> keys) { return joined_keys(keys); }

std::vector<std::string> policy_keys(const Policy& policy) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : policy) keys.emplace_back(key.str());
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::vector<std::string> locked_keys(const Policy& policy, bool editing_other_menu) {
    std::vector<std::string> keys = policy_keys(policy);
    if (!editing_other_menu || !policy.contains("other_roots")) return keys;
    for (const std::string_view key : menu_setting_keys()) keys.emplace_back(key);
    std::sort(keys.begin(), keys.end());
    // unique drops only neighbours, so the sort above has to come first: a per-menu key that the
    // policy also pins is in the list twice.
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

std::string policy_key_list_text(const Policy& policy) {
    const std::vector<std::string> keys = policy_keys(policy);
    return key_list_text(std::span<const std::string>(keys));
}

Config menu_edited_config(const Config& complete, std::size_t index, const Policy& policy) {
    if (auto own = apply_menu_settings(complete, index, policy)) return std::move(*own);
    return clone_config(complete);
}

Result<Config> effective_settings(const Config& edited, const std::optional<EditedMenuSlot>& slot,
                                  const Policy& policy) {
    if (!slot) return clone_config(edited);
    const Config& complete = slot->complete;
    auto window = table_of_config(edited);
    if (!window) return fail(window.error());
    auto held = table_of_config(complete);
    if (!held) return fail(held.error());

    const bool known = slot->index < complete.other_roots.size();
    toml::table own = known ? complete.other_roots[slot->index].settings.table() : toml::table{};
    // The window's table becomes the new main record, and own the menu's table. With a main value
    // of 100, a shown 120 goes into own and 100 returns to the main record; a shown 100 removes
    // the key from own. A value shown where the main record has none is stored in own.
    for (const std::string_view key : menu_setting_keys()) {
        std::unique_ptr<toml::node> shown;
        // Cloned because the erase below destroys the node that value points to. The erase also
        // leaves the key unset in the main record when that had no value for it.
        if (const toml::node* value = window->get(key)) shown = clone_toml_node(*value);
        window->erase(key);
        const toml::node* main_value = held->get(key);
        if (!policy.contains(key)) {
            if (!shown || (main_value && toml_values_equal(*shown, *main_value))) {
                own.erase(key);
            } else {
                own.insert_or_assign(key, *shown);
            }
        }
        // The main menu's own value of the key stays what it was.
        if (main_value) window->insert_or_assign(key, *main_value);
    }

    auto folded = config_from_table(*window);
    if (!folded) {
        std::string why = folded.error().text();
        while (why.ends_with('\n')) why.pop_back();
        return fail(std::move(why));
    }
    restore_non_utf8_paths(*folded, edited);
    restore_non_utf8_paths(*folded, complete);
    // Taken from the complete record and not from the trip through the table.
    folded->scale_factor = complete.scale_factor;
    if (slot->index < folded->other_roots.size()) folded->other_roots[slot->index].settings = MenuSettings(std::move(own));
    return std::move(*folded);
}

std::string menu_own_keys(const Config& complete, std::size_t index, const Policy& policy) {
    if (index >= complete.other_roots.size()) return {};
    std::vector<std::string> keys;
    const MenuSettings& settings = complete.other_roots[index].settings;
    if (settings.empty()) return {};
    for (const auto& [key, value] : settings.table()) {
        const std::string_view name = key.str();
        if (is_menu_setting_key(name) && !policy.contains(name)) keys.emplace_back(name);
    }
    std::sort(keys.begin(), keys.end());
    return key_list_text(std::span<const std::string>(keys));
}

std::vector<std::string> menu_choice_names(const Config& source, std::string_view main_menu) {
    std::vector<std::string> names;
    if (source.other_roots.empty()) return names;
    names.emplace_back(main_menu);
    for (const OtherRoot& root : source.other_roots) names.push_back(other_root_display_name(root));
    return names;
}

std::optional<std::size_t> same_menu_in(const Config& before, std::size_t index, const Config& after) {
    if (index >= before.other_roots.size()) return std::nullopt;
    const std::filesystem::path& folder = before.other_roots[index].path;
    const auto& menus = after.other_roots;
    // The old place is tried before the search, so with two menus on the same folder the one at
    // the same index wins.
    if (index < menus.size() && menus[index].path == folder) return index;
    const auto found = std::find_if(menus.begin(), menus.end(), [&](const OtherRoot& m) { return m.path == folder; });
    if (found != menus.end()) return static_cast<std::size_t>(found - menus.begin());
    // Reached when no menu has the folder any more. With three menus before and three after, index
    // 1 counts as the same menu with a changed folder; with two after, it counts as removed.
    if (menus.size() == before.other_roots.size()) return index;
    return std::nullopt;
}

bool remove_menu_setting(Config& complete, std::size_t index, std::string_view key) {
    if (index >= complete.other_roots.size()) return false;
    MenuSettings& settings = complete.other_roots[index].settings;
    if (settings.contains(key)) settings.table().erase(key);
    return true;
}

}  // namespace kvn
