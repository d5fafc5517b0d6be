#pragma once

// What an app-menu request lists and where it opens: the items of the button menu, the part
// menus and the header-button menu, their rows, their shortcut letters and the window's place.

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app_commands/app_commands.h"
#include "x11/x11_workarea.h"
#include "placement/window_place.h"

namespace kvn {

struct Config;

// All coordinates in screen pixels.
struct ButtonMenuRequest {
    double x = 0, y = 0, width = 0, height = 0;  // the app-menu button
    std::optional<std::size_t> current_menu;     // none: the main menu
    bool operator==(const ButtonMenuRequest&) const = default;
};
struct PartMenuRequest {
    MenuPart part = MenuPart::title;
    bool title_options_allowed = false;
    bool size_reset_allowed = false;
    bool new_entries_allowed = false;
    std::uint64_t level = 0;
    std::optional<std::string> command_id;  // of the header button clicked
    double x = 0, y = 0;
    bool operator==(const PartMenuRequest&) const = default;
};
struct HeaderButtonMenuRequest {
    double x = 0, y = 0;
    std::string command_id;
    bool operator==(const HeaderButtonMenuRequest&) const = default;
};
using AppMenuRequest = std::variant<ButtonMenuRequest, PartMenuRequest, HeaderButtonMenuRequest>;

struct AppMenuRow {
    std::string key_text;
    std::string label;
    std::string icon;
    QImage image;
    std::int32_t index = 0;
    bool checked = false;
    bool separator_before = false;
    bool has_image = false;
    bool checkable = false;
};

// What the part menus ask of the rest of the program.
struct PartMenuFacts {
    // The desktop shows tray icons; asked only when it matters.
    std::function<bool()> tray_host_registered;
};

std::vector<AppMenuItem> app_menu_items(const AppMenuRequest& request, const Config& config,
                                        const PartMenuFacts& facts = {});

// The rows of the items; `pinned` checks the pin row, `modifier` is the name of Ctrl.
std::vector<AppMenuRow> app_menu_rows(const AppMenuRequest& request, const std::vector<AppMenuItem>& items,
                                      const Config& config, bool pinned, std::string_view modifier);

// The item's shortcut letter (the pin's and some commands'); empty for none.
std::string_view app_menu_item_letter(const AppMenuItem& item);

// The row whose shortcut letter the key text is (with Shift, ASCII case ignored; with Ctrl,
// the letter's control character); none for anything else.
std::optional<std::size_t> app_menu_letter_row(const std::vector<std::string>& letters, std::string_view text);
std::optional<std::size_t> app_menu_letter_row(const std::vector<AppMenuItem>& items, std::string_view text);

// The window's place in screen pixels; `width` and `height` logical. Flipped and clamped
// only with a work area.
WindowPoint app_menu_position(const AppMenuRequest& request, const std::optional<WorkArea>& work, double width,
                              double height, double scale, bool right_to_left);

}  // namespace kvn
