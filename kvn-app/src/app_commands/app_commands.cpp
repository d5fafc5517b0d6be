/*
 * Turns a configuration into the program's command rows and gives each row its id, letter, icon
 * and translated label. app_commands lists the commands that are not hidden,
 * split_app_menu_commands adds the pin and divides them between header and menu, and
 * header_button_rows makes buttons of the header's share. The words in tray_menu_hidden and
 * header_buttons tie these steps together: app_commands tests them as literals while
 * app_command_id returns them, so both places must spell a word alike. No state is kept between
 * calls; texts are looked up anew each time.
 */
#include "app_commands/app_commands.h"

#include <algorithm>

#include "config/config.h"
#include "lib/path_key.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"

namespace kvn {

namespace {

using Kind = InstanceRequest::Kind;
using ItemKind = AppMenuItem::Kind;

// Only an exact match counts, so a word in the list that no command uses has no effect.
bool app_command_listed(const TextList& list, std::string_view word) {
    return std::ranges::find(list, word) != list.end();
}

std::string app_command_text(TextId text, const QStringList& arguments = {}) {
    return tr(ui_context(), text, arguments).toStdString();
}

// The meaning of `value` depends on the kind. For title_mode, 0 is the path, 1 the folder name and
// 2 the custom name; a larger value such as 7 is clamped to 2, which keeps the array access in
// range. For the other kinds 0 is top and everything else bottom.
std::string app_option_label(ItemKind kind, std::uint8_t value) {
    if (kind == ItemKind::title_mode) {
        constexpr TextId names[] = {txt::path, txt::folder_name, txt::custom_name};
        return app_command_text(names[std::min<std::uint8_t>(value, 2)]);
    }
    return app_command_text(value == 0 ? txt::top : txt::bottom);
}

}  // namespace

// The order of the pushes is the order of the rows. Locked settings drop their row even when the
// word is not hidden.
std::vector<InstanceRequest> app_commands(const Config& config) {
    const TextList& hidden = config.tray_menu_hidden;
    std::vector<InstanceRequest> commands;
    if (!app_command_listed(hidden, "open_menu")) commands.push_back({Kind::menu, std::nullopt});
    if (!app_command_listed(hidden, "other_menus")) {
        // A menu_at request names its menu by position: two other roots give indices 0 and 1. The
        // requests therefore fit only the other_roots list they were built from.
        for (std::size_t i = 0; i < config.other_roots.size(); ++i) commands.push_back({Kind::menu_at, i});
    }
    if (!app_command_listed(hidden, "open_folder")) commands.push_back({Kind::folder, std::nullopt});
    if (!app_command_listed(hidden, "settings") && !config.settings_locked)
        commands.push_back({Kind::settings, std::nullopt});
    if (!app_command_listed(hidden, "reset_position")) commands.push_back({Kind::reset, std::nullopt});
    if (!app_command_listed(hidden, "feedback")) commands.push_back({Kind::feedback, std::nullopt});
    if (!app_command_listed(hidden, "restart")) commands.push_back({Kind::restart, std::nullopt});
    if (!app_command_listed(hidden, "quit")) commands.push_back({Kind::quit, std::nullopt});
    return commands;
}

// The menu-opening kinds have no id, which keeps them out of the header: a word in header_buttons
// can't match them.
std::optional<std::string_view> app_command_id(const InstanceRequest& request) {
    switch (request.kind) {
        case Kind::menu:
        case Kind::menu_at: return std::nullopt;
        case Kind::folder: return "open_folder";
        case Kind::settings: return "settings";
        case Kind::reset: return "reset_position";
        case Kind::feedback: return "feedback";
        case Kind::restart: return "restart";
        case Kind::quit: return "quit";
        case Kind::root_pinned: return std::nullopt;
    }
    return std::nullopt;
}

// An empty result means the command has no letter. "P" is used by the pin button in
// header_button_rows.
std::string_view app_command_letter(const InstanceRequest& request) {
    switch (request.kind) {
        case Kind::folder: return "O";
        case Kind::settings: return ",";
        case Kind::feedback: return "B";
        case Kind::restart: return "R";
        default: return {};
    }
}

std::string_view app_command_icon(const InstanceRequest& request) {
    switch (request.kind) {
        case Kind::menu: return app_icon::lines;
        case Kind::menu_at:
        case Kind::folder: return app_icon::folder;
        case Kind::settings: return app_icon::gear;
        case Kind::reset: return app_icon::cross_hair;
        case Kind::feedback: return app_icon::beetle;
        case Kind::restart: return app_icon::circular_arrow;
        case Kind::quit: return app_icon::power;
        case Kind::root_pinned: return {};
    }
    return {};
}

std::string app_command_label(const InstanceRequest& request, const std::vector<OtherRoot>& other_roots) {
    switch (request.kind) {
        case Kind::menu: return app_command_text(txt::open_menu);
        case Kind::menu_at: {
            std::string name;
            // An absent index, or one past the end of other_roots, leaves the name empty instead
            // of reading outside the list.
            if (request.index && *request.index < other_roots.size()) {
                name = other_root_display_name(other_roots[*request.index]);
            }
            return app_command_text(txt::open_named_menu, {QString::fromStdString(name)});
        }
        case Kind::folder: return app_command_text(txt::open_folder_in_file_manager);
        case Kind::settings: return app_command_text(txt::settings_ellipsis);
        case Kind::reset: return app_command_text(txt::reset_menu_position);
        case Kind::feedback: return app_command_text(txt::send_feedback_ellipsis);
        case Kind::restart: return app_command_text(txt::restart);
        case Kind::quit: return app_command_text(txt::quit);
        case Kind::root_pinned: return {};
    }
    return {};
}

// The pin is not an InstanceRequest, so its id comes from here; for the other items only commands
// can have one.
std::optional<std::string> app_menu_item_id(const AppMenuItem& item) {
    if (item.kind == ItemKind::pin_command) return "pin";
    if (item.kind != ItemKind::command) return std::nullopt;
    if (auto id = app_command_id(item.request)) return std::string(*id);
    return std::nullopt;
}

// The row that would open the menu already shown is left out. With current_menu 1 and three other
// roots, the menu rows are the main menu, 0 and 2; without a current menu the main menu's row is
// the one dropped.
AppCommandSplit split_app_menu_commands(const Config& config, std::optional<std::size_t> current_menu) {
    const InstanceRequest own_menu = current_menu ? InstanceRequest{Kind::menu_at, *current_menu}
                                                  : InstanceRequest{Kind::menu, std::nullopt};
    AppCommandSplit split;
    const auto place = [&](AppMenuItem item) {
        // An item goes to the header only when it has an id and header_buttons lists it; all
        // others land in the menu, in the order they are placed.
        const auto id = app_menu_item_id(item);
        (id && app_command_listed(config.header_buttons, *id) ? split.header : split.menu).push_back(std::move(item));
    };
    if (!app_command_listed(config.tray_menu_hidden, "pin")) place(AppMenuItem{ItemKind::pin_command, 0, {}, {}});
    for (InstanceRequest request : app_commands(config)) {
        if (request == own_menu) continue;
        // The folder row carries the index of the menu shown, or none for the main menu. `request`
        // is a copy made by the loop, so it can be changed here.
        if (request.kind == Kind::folder) request.index = current_menu;
        place(AppMenuItem{ItemKind::command, 0, request, {}});
    }
    return split;
}

// A part's own settings row counts as well as the general settings command.
bool app_menu_offers_settings(const std::vector<AppMenuItem>& items) {
    return std::ranges::any_of(items, [](const AppMenuItem& item) {
        return item.kind == ItemKind::part_settings ||
               (item.kind == ItemKind::command && item.request.kind == Kind::settings);
    });
}

std::vector<HeadButton> header_button_rows(const Config& config) {
    std::vector<HeadButton> rows;
    // Passing no current menu does not change the buttons: it affects only menu rows, which never
    // reach the header, and the folder's index, which its label ignores.
    for (const AppMenuItem& item : split_app_menu_commands(config, std::nullopt).header) {
        auto id = app_menu_item_id(item);
        if (!id) continue;
        if (item.kind == ItemKind::pin_command) {
            rows.push_back({*id, app_command_text(txt::pin), "P", std::string(app_icon::pin), true});
        } else {
            rows.push_back({*id, app_command_label(item.request, config.other_roots),
                            std::string(app_command_letter(item.request)), std::string(app_command_icon(item.request)),
                            false});
        }
    }
    return rows;
}

// Empty both for the main root and for a folder that is no root at all. The main root is tested
// first and so wins over another root with the same path; among duplicates the first index is
// returned.
std::optional<std::size_t> other_root_index(const Config& config, const std::filesystem::path& folder) {
    if (same_path(folder, config.root)) return std::nullopt;
    for (std::size_t i = 0; i < config.other_roots.size(); ++i) {
        if (same_path(folder, config.other_roots[i].path)) return i;
    }
    return std::nullopt;
}

std::string part_name_text(MenuPart part) {
    switch (part) {
        case MenuPart::search: return app_command_text(txt::search);
        case MenuPart::count_below: return app_command_text(txt::count_at_bottom);
        case MenuPart::function_buttons: return app_command_text(txt::function_buttons);
        case MenuPart::position_and_size: return app_command_text(txt::position_and_size);
        // Leaves the switch for the title text below, which also serves a value outside the
        // enumerators, since app_menu_item_label casts the payload unchecked.
        case MenuPart::title: break;
    }
    return app_command_text(txt::title);
}

// The payload is read according to the kind: an option value, a MenuPart, or for header_button 1
// for showing the button and anything else for hiding it.
std::string app_menu_item_label(const AppMenuItem& item, const std::vector<OtherRoot>& other_roots) {
    switch (item.kind) {
        case ItemKind::title_mode:
        case ItemKind::search_bar_position:
        case ItemKind::function_keys_position: return app_option_label(item.kind, item.payload);
        case ItemKind::hide_part: return app_command_text(txt::hide);
        case ItemKind::reset_size: return app_command_text(txt::reset_size);
        case ItemKind::new_folder: return app_command_text(txt::new_folder);
        case ItemKind::new_separator: return app_command_text(txt::new_separator);
        case ItemKind::part_settings:
            return app_command_text(txt::settings_for_part,
                                    {QString::fromStdString(part_name_text(static_cast<MenuPart>(item.payload)))});
        case ItemKind::header_button: return app_command_text(item.payload == 1 ? txt::as_button_in_header : txt::hide);
        case ItemKind::pin_command: return app_command_text(txt::pin);
        case ItemKind::command: return app_command_label(item.request, other_roots);
    }
    return {};
}

std::string_view app_menu_item_icon(const AppMenuItem& item) {
    switch (item.kind) {
        case ItemKind::title_mode:
        case ItemKind::search_bar_position:
        case ItemKind::function_keys_position: return app_icon::dot;
        case ItemKind::hide_part: return app_icon::eye_struck;
        case ItemKind::reset_size: return app_icon::diagonal_arrows;
        case ItemKind::new_folder: return app_icon::folder;
        case ItemKind::new_separator: return app_icon::line;
        case ItemKind::part_settings: return app_icon::gear;
        // Follows the same payload test as the label, so text and icon have to change together.
        case ItemKind::header_button: return item.payload == 1 ? app_icon::arrow_to_top : app_icon::eye_struck;
        case ItemKind::pin_command: return app_icon::pin;
        case ItemKind::command: return app_command_icon(item.request);
    }
    return {};
}

}  // namespace kvn
