/*
 * Builds what an app menu offers and where its window goes, from values passed in and without
 * keeping state between calls. A request becomes a list of items, that list becomes display rows,
 * and a typed letter is turned back into a position in it. Rows refer to items by position, so a
 * caller has to keep the item list unchanged and in order for as long as its rows are shown.
 * Placement is separate and needs only the request, the window's size and scale, and the work
 * area.
 */
#include "app_menu/app_menu_rows.h"

#include <algorithm>
#include <cmath>

#include "config/config.h"

namespace kvn {

namespace {

using ItemKind = AppMenuItem::Kind;
using Kind = InstanceRequest::Kind;

// For kinds that need at most a small number. Items carrying a command or an id are built in place
// instead.
AppMenuItem app_menu_plain_item(ItemKind kind, std::uint8_t payload = 0) {
    return AppMenuItem{kind, payload, {}, {}};
}

// An explicit setting wins; without one the mode is 2 if a root name is configured, else 0. The
// result is compared with the payloads of the title_mode items, so the setting's numeric values
// have to stay in step with them.
std::uint8_t app_menu_title_mode(const Config& config) {
    if (config.title_mode) return static_cast<std::uint8_t>(*config.title_mode);
    return config.root_name.empty() ? 0 : 2;
}

// A position that is neither top nor bottom checks no row.
bool app_menu_position_is(BarPosition position, std::uint8_t payload) {
    return (position == BarPosition::top && payload == 0) || (position == BarPosition::bottom && payload == 1);
}

// The numbers only tell neighbours apart: a change between two adjacent items draws a separator.
// They do not sort, so items of one group must already stand together.
int app_menu_row_group(const AppMenuItem& item, bool part_menu) {
    switch (item.kind) {
        case ItemKind::pin_command:
        case ItemKind::new_folder:
        case ItemKind::new_separator: return 0;
        case ItemKind::command:
            if (item.request.kind == Kind::restart || item.request.kind == Kind::quit) return 2;
            // In a part menu, reset joins the rows about hiding and sizing; in the button menu it
            // stays among the ordinary commands.
            if (item.request.kind == Kind::reset && part_menu) return 4;
            return 1;
        case ItemKind::title_mode:
        case ItemKind::search_bar_position:
        case ItemKind::function_keys_position: return 3;
        case ItemKind::hide_part:
        case ItemKind::reset_size:
        case ItemKind::header_button: return 4;
        case ItemKind::part_settings: return 5;
    }
    return 1;
}

char app_menu_ascii_upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

double app_menu_round(double v) {
    return std::round(v);  // halves away from zero
}

}  // namespace

std::string_view app_menu_item_letter(const AppMenuItem& item) {
    if (item.kind == ItemKind::pin_command) return "P";
    if (item.kind == ItemKind::command) return app_command_letter(item.request);
    return {};
}

std::vector<AppMenuItem> app_menu_items(const AppMenuRequest& request, const Config& config,
                                        const PartMenuFacts& facts) {
    if (const auto* button = std::get_if<ButtonMenuRequest>(&request)) {
        return split_app_menu_commands(config, button->current_menu).menu;
    }
    if (const auto* header = std::get_if<HeaderButtonMenuRequest>(&request)) {
        // Payload 1 here, whereas a part menu adds the same kind with payload 0, which keeps the
        // two distinguishable.
        return {AppMenuItem{ItemKind::header_button, 1, {}, header->command_id}};
    }
    // The other two alternatives have returned by now. A fourth one added to the variant would
    // make this throw std::bad_variant_access until it gets its own branch.
    const auto& part_menu = std::get<PartMenuRequest>(request);
    const auto part = static_cast<std::uint8_t>(part_menu.part);
    const bool new_separators = config.separators != Separators::off;
    std::vector<AppMenuItem> items;
    // Shared by the two parts that can offer new entries; it adds nothing when the request
    // disallows them, and leaves out the separator entry when separators are off.
    const auto new_entries = [&] {
        if (!part_menu.new_entries_allowed) return;
        items.push_back(app_menu_plain_item(ItemKind::new_folder));
        if (new_separators) items.push_back(app_menu_plain_item(ItemKind::new_separator));
    };
    switch (part_menu.part) {
        case MenuPart::title:
            if (part_menu.title_options_allowed) {
                items.push_back(app_menu_plain_item(ItemKind::title_mode, 0));
                items.push_back(app_menu_plain_item(ItemKind::title_mode, 1));
                // Offered under the same condition that makes 2 the default mode, so the default
                // always has a row to check.
                if (!config.root_name.empty()) items.push_back(app_menu_plain_item(ItemKind::title_mode, 2));
            }
            items.push_back(app_menu_plain_item(ItemKind::hide_part, part));
            break;
        case MenuPart::search:
            items.push_back(app_menu_plain_item(ItemKind::search_bar_position, 0));
            items.push_back(app_menu_plain_item(ItemKind::search_bar_position, 1));
            items.push_back(app_menu_plain_item(ItemKind::hide_part, part));
            break;
        case MenuPart::count_below:
            new_entries();
            items.push_back(app_menu_plain_item(ItemKind::hide_part, part));
            break;
        case MenuPart::function_buttons: {
            items.push_back(app_menu_plain_item(ItemKind::function_keys_position, 0));
            items.push_back(app_menu_plain_item(ItemKind::function_keys_position, 1));
            // On the main menu's first level the buttons are the only way back from a hidden
            // tray icon: hidden only while a tray icon stands in.
            const bool hideable =
                !part_menu.command_id &&
                (part_menu.level != 0 || (part_menu.title_options_allowed && config.show_tray_icon &&
                                          facts.tray_host_registered && facts.tray_host_registered()));
            // With a command id the row is never offered. Without one, level 1 gets it at once,
            // while level 0 needs all the tray conditions. The callback stands last so that it
            // runs only when the rest holds, and an empty one counts as no tray.
            if (hideable) items.push_back(app_menu_plain_item(ItemKind::hide_part, part));
            break;
        }
        case MenuPart::position_and_size:
            new_entries();
            if (part_menu.size_reset_allowed) items.push_back(app_menu_plain_item(ItemKind::reset_size));
            break;
    }
    if (part_menu.command_id) items.push_back(AppMenuItem{ItemKind::header_button, 0, {}, *part_menu.command_id});
    if (part_menu.part == MenuPart::position_and_size) {
        items.push_back(AppMenuItem{ItemKind::command, 0, InstanceRequest{Kind::reset, std::nullopt}, {}});
    }
    // Added for every part, so a part menu's list is never empty and ends with its settings.
    items.push_back(app_menu_plain_item(ItemKind::part_settings, part));
    return items;
}

std::vector<AppMenuRow> app_menu_rows(const AppMenuRequest& request, const std::vector<AppMenuItem>& items,
                                      const Config& config, bool pinned, std::string_view modifier) {
    const bool button_menu = std::holds_alternative<ButtonMenuRequest>(request);
    const bool part_menu = std::holds_alternative<PartMenuRequest>(request);
    std::vector<AppMenuRow> rows;
    rows.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const AppMenuItem& item = items[i];
        AppMenuRow row;
        // The position in the item list, by which a chosen row leads back to its item.
        row.index = static_cast<std::int32_t>(i);
        row.label = app_menu_item_label(item, config.other_roots);
        row.icon = std::string(app_menu_item_icon(item));
        // Letters are shown in the button menu only: with the modifier "Ctrl" the pin row reads
        // "Ctrl+P".
        if (const auto letter = app_menu_item_letter(item); button_menu && !letter.empty()) {
            row.key_text = std::string(modifier) + "+" + std::string(letter);
        }
        switch (item.kind) {
            case ItemKind::pin_command: row.checked = pinned; break;
            case ItemKind::title_mode: row.checked = item.payload == app_menu_title_mode(config); break;
            case ItemKind::search_bar_position: row.checked = app_menu_position_is(config.search_bar_position, item.payload); break;
            case ItemKind::function_keys_position:
                row.checked = app_menu_position_is(config.function_keys_position, item.payload);
                break;
            default: break;
        }
        row.checkable = item.kind == ItemKind::pin_command || item.kind == ItemKind::title_mode ||
                        item.kind == ItemKind::search_bar_position || item.kind == ItemKind::function_keys_position;
        // For example new_folder, new_separator, hide_part and part_settings have groups 0, 0, 4
        // and 5, so separators come before the third and the fourth. The first row never gets one.
        row.separator_before = i > 0 && app_menu_row_group(item, part_menu) != app_menu_row_group(items[i - 1], part_menu);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Compares single bytes: empty text, longer text and UTF-8 characters outside ASCII match nothing.
// Entries without a letter are skipped but still counted, and the first match wins if a letter
// occurs twice.
std::optional<std::size_t> app_menu_letter_row(const std::vector<std::string>& letters, std::string_view text) {
    if (text.size() != 1) return std::nullopt;
    const char typed = text.front();
    for (std::size_t i = 0; i < letters.size(); ++i) {
        const std::string_view letter = letters[i];
        if (letter.size() != 1) continue;
        const char own = letter.front();
        if (app_menu_ascii_upper(typed) == app_menu_ascii_upper(own)) return i;
        // Ctrl with a letter arrives as its control character: 'P' is 0x50, and 0x50 & 0x1F gives
        // 0x10. This applies only to letters stored in upper case.
        if (own >= 'A' && own <= 'Z' && typed == (own & 0x1F)) return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> app_menu_letter_row(const std::vector<AppMenuItem>& items, std::string_view text) {
    std::vector<std::string> letters;
    letters.reserve(items.size());
    // Items without a letter add an empty string, so the index found is also the item's index.
    for (const AppMenuItem& item : items) letters.emplace_back(app_menu_item_letter(item));
    return app_menu_letter_row(letters, text);
}

WindowPoint app_menu_position(const AppMenuRequest& request, const std::optional<WorkArea>& work, double width,
                              double height, double scale, bool right_to_left) {
    const double w = width * scale;
    const double h = height * scale;
    double x = 0;
    double y = 0;
    if (const auto* button = std::get_if<ButtonMenuRequest>(&request)) {
        // Lines up the right edges, or the left edges when right to left. A button at x 500, 40
        // wide, with a 300 pixel window gives 240, so both end at 540.
        x = right_to_left ? button->x : button->x + button->width - w;
        y = button->y + button->height;
        // Opens above the button only if it overflows below and fits above. In a work area from 0
        // to 1000, a button at y 900, 40 high, and a window 200 high would end at 1140, so y
        // becomes 700. If neither side fits, the clamp below decides.
        if (work && work->y + work->height < y + h && button->y - h >= work->y) y = button->y - h;
    } else {
        const auto [ax, ay] = std::visit(
            [](const auto& r) -> std::pair<double, double> {
                // Never taken at run time, but std::visit needs the lambda to compile for every
                // alternative with one return type.
                if constexpr (std::is_same_v<std::decay_t<decltype(r)>, ButtonMenuRequest>) {
                    return {0, 0};
                } else {
                    return {r.x, r.y};
                }
            },
            request);
        x = right_to_left ? ax - w : ax;
        y = ay;
        if (work) {
            // At the pointer the window flips to the other side without checking for room there;
            // the clamp catches what then sticks out.
            if (!right_to_left && x + w > work->x + work->width) x = ax - w;
            if (right_to_left && x < work->x) x = ax;
            if (y + h > work->y + work->height) y = ay - h;
        }
    }
    if (work) {
        // The lower bound is applied last, so a window larger than the work area keeps its left
        // and top edges visible: 1000 wide in an area from 0 to 800 gives at most -200, then 0.
        x = std::max<double>(work->x, std::min<double>(x, work->x + work->width - w));
        y = std::max<double>(work->y, std::min<double>(y, work->y + work->height - h));
    }
    return WindowPoint{static_cast<std::int32_t>(app_menu_round(x)), static_cast<std::int32_t>(app_menu_round(y))};
}

}  // namespace kvn
