#pragma once

// What a row tells about its entry beyond its name: where it lies (and where a link leads),
// whether it comes from a folder other than the level's own, and a launcher's comment. What
// needs the disk (a link to read, a launcher's file) is done on a worker: the UI thread only
// gathers what it knows in a plan.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvn {

struct MenuEntry;
class Levels;

// The folder an entry merged into the main menu comes from: the main menu's other root or
// one of its extra folders. None for an entry of the level's own folder, and in every level
// that does not show the main menu folder.
std::optional<std::filesystem::path> foreign_parent_folder(const Levels& menu,
                                                           const std::filesystem::path& level_folder,
                                                           const MenuEntry& entry);

// The entry at (level, row); null when either is out of range. A level below 0 is level 0.
const MenuEntry* callback_entry(const Levels& menu, std::int32_t level, std::int32_t row);

bool entry_from_other_folder(const Levels& menu, std::int32_t level, std::int32_t row);

// The location of an entry as far as the UI thread knows it.
struct LocationPlan {
    std::filesystem::path entry;
    std::filesystem::path parent;
    std::optional<std::filesystem::path> foreign_folder;
    std::optional<std::filesystem::path> link_target;  // resolved already
    bool is_link = false;
};

std::optional<LocationPlan> entry_location_plan(const Levels& menu, std::int32_t level, std::int32_t row);

// The location lines: the parent folder, or for a symbolic link the foreign folder (when
// there is one) and "→ " with its target. A link without a resolved target is read from the
// disk when `read_links` is set; a relative target is joined to the parent as it is.
std::string entry_location_text(const LocationPlan& plan, bool read_links = true);

// A file name of a desktop entry: ends in ".desktop" with something before it.
bool is_desktop_file_name(std::string_view name);

// How much of a desktop entry a tooltip reads: its comment sits near the top.
inline constexpr std::size_t tooltip_read_bytes = std::size_t{32} << 10;

// The first of `comment_keys` (Comment[de_DE], ..., Comment) with a non-empty value in the
// first `tooltip_read_bytes` of the regular file, escapes undone; empty for anything else (a
// pipe, a device, a folder, an unreadable file). Never waits for a writer.
std::string read_desktop_comment(const std::filesystem::path& path, std::span<const std::string> comment_keys);

}  // namespace kvn
