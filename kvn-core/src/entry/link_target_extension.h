#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kvn {

struct MenuEntry;

// For a ".lnk" or ".desktop" entry (`extension` without the dot) with a known link target:
// the lower-cased extension of the target's file name. None for every other entry, and
// when the target's last component is not a normal name or has no extension.
std::optional<std::string> link_target_extension(std::string_view extension,
                                                 const std::optional<std::filesystem::path>& link_target);

// The same for a listed entry: its extension and its link target.
std::optional<std::string> link_target_extension(const MenuEntry& entry);

}  // namespace kvn
