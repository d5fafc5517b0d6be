#pragma once

// The remembered state of position.toml: where the menus and windows were last placed, the
// folded inline folders, the folders of the link save dialog and a few answers. None of it is
// a setting.

#include <toml++/toml.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_read.h"
#include "config/salvage.h"

namespace kvn {

enum class SnapX : std::uint8_t { left, right };
enum class SnapY : std::uint8_t { top, bottom };

// One menu's remembered place, in the screen pixels the menu placement works in.
struct MenuPosition {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool from_bottom = false;  // y is the bottom edge, kept when the menu's height changes
    bool points = false;       // stored by the placement itself; false counts as unconfirmed
    std::optional<SnapX> snap_x;
    std::optional<SnapY> snap_y;

    bool operator==(const MenuPosition&) const = default;
};

struct SizePair {
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    bool operator==(const SizePair&) const = default;
};

// The place of a top-level window; the size in logical pixels.
struct WindowPlace {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::optional<SizePair> work;  // the work area under the window's top centre, when found

    bool operator==(const WindowPlace&) const = default;
};

// Paths ordered by their components, each compared byte by byte: "/a//b/" and "/a/b" are one
// key (as same_path says), and "/a/b" sorts before "/a-b".
struct PathLess {
    bool operator()(const std::filesystem::path& a, const std::filesystem::path& b) const;
};
using PathSet = std::set<std::filesystem::path, PathLess>;
template <class V>
using PathMap = std::map<std::filesystem::path, V, PathLess>;

struct Places {
    std::optional<MenuPosition> main_position;  // its keys stand at the top level of the file
    std::optional<std::filesystem::path> backup_folder;
    std::optional<bool> v1_offer;
    bool v1_look_done = false;
    PathSet folded;
    std::optional<SizePair> menu_size;  // taken over once into the settings, then removed
    std::vector<std::filesystem::path> link_recent;  // newest first
    std::string feedback_email;
    std::optional<WindowPlace> settings;
    std::optional<WindowPlace> feedback;
    PathMap<std::filesystem::path> link_targets;
    PathMap<MenuPosition> menus;
};

// The record of a parsed position.toml. Fails at the first field key whose value does not
// fit, naming the keys that lead to it; a bad or incomplete main position is dropped silently.
ConfigReadResult<Places> places_from_table(const toml::node& value);

// The tests of the salvage of a damaged position.toml.
void split_readable_entries(std::span<const TomlEntry> entries, toml::table& accepted,
                            std::vector<TomlEntry>& rejected);
bool entry_reads_alone(std::string_view key, const toml::node& value);
bool table_element_reads_alone(std::string_view key, const toml::table& table);
// The salvage procedure with these tests.
void salvage_places_values(const toml::table& table, toml::table& accepted, std::vector<std::string>& problems);

Places clone_places(const Places& places);
// Every field equal, paths compared by their components.
bool places_eq(const Places& a, const Places& b);
// A copy whose paths are their lossy UTF-8 texts; paths that become one are merged.
Places places_text_safe(const Places& places);

// Stores (or with nothing forgets) the position of the main menu (no path) or of the
// additional menu of `menu`.
void set_menu_position_in_places(Places& places, const std::optional<std::filesystem::path>& menu,
                                 const std::optional<MenuPosition>& position);

// Records that the link save dialog opened for `folder` saved into `chosen`.
void remember_link_target(Places& places, const std::filesystem::path& folder, const std::filesystem::path& chosen);

// How many chosen folders link_recent keeps.
inline constexpr std::size_t link_recent_limit = 5;

}  // namespace kvn
