#pragma once

// The program-wide commands the menu window offers besides its entries (pin, open menus, the
// folder, settings, reset position, feedback, restart, quit), each either as a header button
// or as a row of the app menu; the entries of every app-menu list.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "run/instance_request.h"

namespace kvn {

struct Config;
struct OtherRoot;

// The part of a menu level a part menu is about.
enum class MenuPart : std::uint8_t { title = 0, search = 1, count_below = 2, function_buttons = 3, position_and_size = 4 };

// One entry of an app-menu list before it is drawn.
struct AppMenuItem {
    enum class Kind : std::uint8_t {
        title_mode = 0,
        search_bar_position = 1,
        function_keys_position = 2,
        hide_part = 3,
        reset_size = 4,
        new_folder = 5,
        new_separator = 6,
        part_settings = 7,
        header_button = 8,
        pin_command = 9,
        command = 10,
    };
    Kind kind = Kind::command;
    // The option's value, the part (hide, part settings), or 1 into / 0 out of the header.
    std::uint8_t payload = 0;
    InstanceRequest request;  // of a command
    std::string id;           // the command id of a header-button item

    bool operator==(const AppMenuItem&) const = default;
};

// One app command as a button of the menu window's header.
struct HeadButton {
    std::string id;
    std::string label;
    std::string key;   // the shortcut letter; empty for none
    std::string icon;  // SVG path data, 14 × 14
    bool is_pin = false;

    bool operator==(const HeadButton&) const = default;
};

namespace app_icon {
inline constexpr std::string_view pin = "M 4.5 1.5 L 9.5 1.5 M 5.5 1.5 L 5.5 5.5 L 3.5 8 L 10.5 8 L 8.5 5.5 L 8.5 1.5 Z M 7 8 L 7 12.5";
inline constexpr std::string_view lines = "M 2 3.5 L 12 3.5 M 2 7 L 12 7 M 2 10.5 L 12 10.5";
inline constexpr std::string_view folder =
    "M 1.5 3.5 Q 1.5 2.5 2.5 2.5 L 5.5 2.5 L 7 4 L 11.5 4 Q 12.5 4 12.5 5 L 12.5 11 Q 12.5 12 11.5 12 L 2.5 12 Q 1.5 12 "
    "1.5 11 Z M 1.5 6 L 12.5 6";
inline constexpr std::string_view gear =
    "M 3.43 4.11 L 2.73 2.5 L 5.24 1.06 L 6.28 2.46 L 7.72 2.46 L 8.76 1.06 L 11.27 2.5 L 10.57 4.11 L 11.29 5.35 L "
    "13.03 5.55 L 13.03 8.45 L 11.29 8.65 L 10.57 9.89 L 11.27 11.5 L 8.76 12.94 L 7.72 11.54 L 6.28 11.54 L 5.24 12.94 "
    "L 2.73 11.5 L 3.43 9.89 L 2.71 8.65 L 0.97 8.45 L 0.97 5.55 L 2.71 5.35 Z M 7 5 A 2 2 0 1 0 7 9 A 2 2 0 1 0 7 5 Z";
inline constexpr std::string_view cross_hair =
    "M 7 1.5 L 7 4 M 7 10 L 7 12.5 M 1.5 7 L 4 7 M 10 7 L 12.5 7 M 7 4.5 A 2.5 2.5 0 1 0 7 9.5 A 2.5 2.5 0 1 0 7 4.5 Z";
inline constexpr std::string_view beetle =
    "M 7 4.5 A 3 3.5 0 1 0 7 11.5 A 3 3.5 0 1 0 7 4.5 Z M 5.2 3.6 A 1.8 1.6 0 0 1 8.8 3.6 M 7 6 L 7 11.5 M 4 7 L 1.5 6 "
    "M 10 7 L 12.5 6 M 4 9 L 1.5 9 M 10 9 L 12.5 9 M 4.4 10.8 L 2.5 12.5 M 9.6 10.8 L 11.5 12.5";
inline constexpr std::string_view circular_arrow = "M 11.8 7 A 4.8 4.8 0 1 1 10.4 3.6 M 10.6 1.2 L 10.4 3.6 L 8 3.4";
inline constexpr std::string_view power = "M 7 1.5 L 7 6.5 M 4.2 3.4 A 4.8 4.8 0 1 0 9.8 3.4";
inline constexpr std::string_view dot = "M 7 4.5 A 2.5 2.5 0 1 0 7 9.5 A 2.5 2.5 0 1 0 7 4.5 Z";
inline constexpr std::string_view eye_struck =
    "M 1.5 7 Q 7 1.5 12.5 7 Q 7 12.5 1.5 7 Z M 7 5.2 A 1.8 1.8 0 1 0 7 8.8 A 1.8 1.8 0 1 0 7 5.2 Z M 2.5 11.5 L 11.5 2.5";
inline constexpr std::string_view diagonal_arrows = "M 2 12 L 12 2 M 2 12 L 2 8 M 2 12 L 6 12 M 12 2 L 8 2 M 12 2 L 12 6";
inline constexpr std::string_view line = "M 1.5 7 L 12.5 7";
inline constexpr std::string_view arrow_to_top = "M 2 2 L 12 2 M 7 12.5 L 7 5 M 4 8 L 7 5 L 10 8";
}  // namespace app_icon

// The commands the configuration allows, in the app menu's order.
std::vector<InstanceRequest> app_commands(const Config& config);

// The command's id in `header_buttons` ("settings", ...); none for Menu and MenuAt.
std::optional<std::string_view> app_command_id(const InstanceRequest& request);
// The shortcut letter; empty for none.
std::string_view app_command_letter(const InstanceRequest& request);
std::string_view app_command_icon(const InstanceRequest& request);
std::string app_command_label(const InstanceRequest& request, const std::vector<OtherRoot>& other_roots);

// The entries of the header and of the app menu for the current menu (none: the main menu).
struct AppCommandSplit {
    std::vector<AppMenuItem> header;
    std::vector<AppMenuItem> menu;
};
AppCommandSplit split_app_menu_commands(const Config& config, std::optional<std::size_t> current_menu);

// Whether an app-menu list offers settings: it and the button that opens it are named by this.
bool app_menu_offers_settings(const std::vector<AppMenuItem>& items);

// The id of a pin or command item; none for Menu and MenuAt and the other kinds.
std::optional<std::string> app_menu_item_id(const AppMenuItem& item);

// The header's buttons: the header entries for the main menu.
std::vector<HeadButton> header_button_rows(const Config& config);

// The additional menu whose folder `folder` is; none for the main menu's and any other.
std::optional<std::size_t> other_root_index(const Config& config, const std::filesystem::path& folder);

std::string part_name_text(MenuPart part);

// The label and icon of an item as the app menu draws it.
std::string app_menu_item_label(const AppMenuItem& item, const std::vector<OtherRoot>& other_roots);
std::string_view app_menu_item_icon(const AppMenuItem& item);

}  // namespace kvn
