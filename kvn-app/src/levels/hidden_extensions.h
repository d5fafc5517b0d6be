#pragma once

// Whether a level shows an entry's name without its extension: a folder rule, else the
// configuration that governs the entry's folder, else the start's value.

#include <filesystem>
#include <optional>

#include "entry/menu_entry.h"

namespace kvn {

class Levels;

bool hide_extension_for(const Levels& menu, const MenuEntry& entry);

// The same with a memo of the last folder asked (search hits of one folder come together).
struct HideExtensionMemo {
    std::optional<std::filesystem::path> folder;
    SharedPath shared_folder;  // the entries' shared parent `folder` came from, if any
    bool hidden = false;
};
bool hide_extension_cached(const Levels& menu, HideExtensionMemo& memo, const MenuEntry& entry);

}  // namespace kvn
