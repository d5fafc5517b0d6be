#pragma once

// Editing one additional menu in the settings window. The window always shows one ordinary
// record; while an additional menu is edited, that record is the menu's view (the main values
// with the menu's own laid over them), and the complete record of all menus is held aside. The
// menu's own values are folded back into its settings table as they differ from the main ones.

#include "config/config.h"
#include "config/policy.h"
#include "lib/result.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvn {

// The additional menu being edited and the complete record held aside meanwhile.
struct EditedMenuSlot {
    std::size_t index = 0;
    Config complete;
};

// A key list as the window's rows search it: each key as " key " (blank, key, blank).
std::string key_list_text(std::span<const std::string_view> keys);
std::string key_list_text(std::span<const std::string> keys);
// The policy's pinned keys in that form, in the policy's key order.
std::string policy_key_list_text(const Policy& policy);
// The policy's pinned keys, sorted.
std::vector<std::string> policy_keys(const Policy& policy);
// The keys the window keeps fixed, sorted: the policy's, and while an additional menu is edited
// under a policy that pins the menus themselves, every per-menu key as well: that menu's own
// values are part of the pinned list and could never be saved.
std::vector<std::string> locked_keys(const Policy& policy, bool editing_other_menu);

// The record the window shows for additional menu `index` of `complete`: its own values over
// the main ones, the pinned keys left out; the main values when it has none of its own.
Config menu_edited_config(const Config& complete, std::size_t index, const Policy& policy);

// The complete record the window's values amount to. Without a slot, `edited` itself. With one:
// a per-menu key goes into the menu's own table when it differs from the main value (and out of
// it when it is equal or unset), never into the main value; a key the policy pins keeps what
// the table held; every other key changes the main record. Fails, naming why, when a record
// cannot become a table or the folded table no longer reads: the window's values are then not
// to be taken for saved.
Result<Config> effective_settings(const Config& edited, const std::optional<EditedMenuSlot>& slot,
                                  const Policy& policy);

// The keys the menu at `index` sets itself and the policy does not pin, as a key list; empty for
// an index outside the menus.
std::string menu_own_keys(const Config& complete, std::size_t index, const Policy& policy);

// The menu chooser's rows: `main_menu` and the name of every additional menu; empty when there is
// none.
std::vector<std::string> menu_choice_names(const Config& source, std::string_view main_menu);

// Where the menu at `index` of `before` stands in `after`, a record read anew: found by its
// folder, as a removed or added menu shifts the others; at the same place when only its folder
// changed (the list as long as before); none when it is gone.
std::optional<std::size_t> same_menu_in(const Config& before, std::size_t index, const Config& after);

// Removes `key` from the own table of the menu at `index`; false when there is no such menu.
bool remove_menu_setting(Config& complete, std::size_t index, std::string_view key);

}  // namespace kvn
