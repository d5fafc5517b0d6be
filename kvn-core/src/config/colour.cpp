/*
 * Translates between the colour texts stored in a Config and 24-bit numbers, and writes whole
 * colour looks into a Config. A role is a position in colour_role_keys, which maps it to two
 * Config members, so reading, presets and the colour set can all loop over role positions.
 * Hexadecimal text comes in through parse_hex_colour and goes out through colour_text. An empty
 * text means that the role has no colour of its own. Apart from apply_colour_preset, which changes
 * the Config it is given, the public functions return new values.
 */
#include "config/colour.h"

#include <type_traits>

#include "text/utf8.h"

#include <fmt/format.h>

#include <utility>
#include <vector>

namespace kvn {

// The row position is the role number that Role, the preset colours and the list in
// config_with_colour_set also use, so a row added or moved here must be matched there. A missing
// row would still compile and leave null member pointers at the end of the array.
const std::array<ColourRoleKeys, colour_role_count> colour_role_keys = {{
    {&Config::color_background, &Config::color_dark_mode_background},
    {&Config::color_text, &Config::color_dark_mode_text},
    {&Config::color_header, &Config::color_dark_mode_header},
    {&Config::color_header_text, &Config::color_dark_mode_header_text},
    {&Config::color_background_border, &Config::color_dark_mode_background_border},
    {&Config::color_separator, &Config::color_dark_mode_separator},
    {&Config::color_open_folder, &Config::color_dark_mode_open_folder},
    {&Config::color_folder_icons, &Config::color_dark_mode_folder_icons},
    {&Config::color_warning, &Config::color_dark_mode_warning},
    {&Config::color_selected_item_border, &Config::color_dark_mode_selected_item_border},
    {&Config::color_open_folder_border, &Config::color_dark_mode_open_folder_border},
    {&Config::color_arrow, &Config::color_arrow_dark_mode},
    {&Config::color_arrow_click, &Config::color_arrow_click_dark_mode},
    {&Config::color_arrow_click_background, &Config::color_arrow_click_background_dark_mode},
    {&Config::color_scrollbar_background, &Config::color_scrollbar_background_dark_mode},
    {&Config::color_slider, &Config::color_slider_dark_mode},
    {&Config::color_slider_dragging, &Config::color_slider_dragging_dark_mode},
}};

namespace {

// The key table mixes field types, and pointers to members of different types cannot be compared.
// The constexpr branch drops the comparison for a field that is not a string, so the macro below
// can run over the whole table.
template <class T>
bool same_text_member(std::string Config::*member, T Config::*other) {
    if constexpr (std::is_same_v<T, std::string>) {
        return member == other;
    } else {
        return false;
    }
}

}  // namespace

std::array<ColourRoleKeyNames, colour_role_count> colour_role_key_names() {
    std::array<ColourRoleKeyNames, colour_role_count> names{};
    // Finds the name by comparing the member pointer with each key of the table. The result views
    // a string literal made by the macro, so it stays valid for the whole run of the program.
    const auto name_of = [](std::string Config::*member) {
        std::string_view found;
#define KVN_COLOUR_KEY_NAME(name, type, default_value, kind, group) \
    if (same_text_member(member, &Config::name)) found = #name;
        KVN_CONFIG_KEYS(KVN_COLOUR_KEY_NAME)
#undef KVN_COLOUR_KEY_NAME
        return found;
    };
    for (std::size_t i = 0; i < colour_role_count; ++i) {
        names[i] = {name_of(colour_role_keys[i].light), name_of(colour_role_keys[i].dark)};
    }
    return names;
}

namespace {

// Runs parallel to accent_colour_names: named_colour finds a position there and reads the pair
// here. Both lists must keep the same order, and the first pair doubles as the fallback.
constexpr std::array<ColourPair, 8> accent_colours = {{
    {0x007aff, 0x0a84ff},
    {0xaf52de, 0xbf5af2},
    {0xff2d55, 0xff375f},
    {0xff3b30, 0xff453a},
    {0xff9500, 0xff9f0a},
    {0xffcc00, 0xffd60a},
    {0x28cd41, 0x32d74b},
    {0x8e8e93, 0x98989d},
}};

// Left unscoped so that a role converts to an array index by itself. The order has to follow
// colour_role_keys row by row.
enum Role : std::size_t {
    background, text, header, header_text, background_border, separator, open_folder, folder_icons, warning,
    selected_item_border, open_folder_border, arrow, arrow_click, arrow_click_background, scrollbar_background,
    slider, slider_dragging,
};

struct PresetColour {
    Role role;
    std::string_view light;
    std::string_view dark;
};

// Roles not listed in `colours` end up as empty texts in the finished preset, and applying it
// clears them.
struct PresetDefinition {
    std::string_view accent;
    std::optional<MenuStyle> menu_style;
    std::vector<PresetColour> colours;
};

const std::array<PresetDefinition, colour_preset_count>& preset_definitions() {
    // Built on the first call and shared afterwards. The row position is the preset position that
    // callers pass to colour_preset.
    static const std::array<PresetDefinition, colour_preset_count> definitions = {{
        {"blue", std::nullopt, {}},
        {"#000080", MenuStyle::retro, {}},
        {"orange", std::nullopt,
         {{background, "#fbf6ea", "#2a251c"}, {header, "#efe6d2", "#353023"}, {folder_icons, "#c8963e", "#d9a54a"}}},
        {"green", std::nullopt,
         {{background, "#eef5ec", "#1b261d"}, {header, "#dcebd8", "#243327"}, {folder_icons, "#4f9a5b", "#6cbf78"}}},
        {"blue", std::nullopt,
         {{background, "#eaf3fb", "#14202e"}, {header, "#d5e6f5", "#1c2c3f"}, {folder_icons, "#3b82c4", "#64a8e8"}}},
        {"graphite", std::nullopt,
         {{background, "#f4f4f4", "#1e1e1e"}, {header, "#e4e4e4", "#2b2b2b"}, {folder_icons, "#8e8e93", "#98989d"}}},
        {"purple", std::nullopt,
         {{background, "#f6f3fc", "#1e1a27"},
          {text, "#2f2742", "#ece6f8"},
          {header, "#ebe4f8", "#2a2438"},
          {folder_icons, "#9a7bd6", "#b89cf2"}}},
        {"blue", std::nullopt,
         {{background, "#ffffff", "#000000"},
          {text, "#000000", "#ffffff"},
          {header, "#e6e6e6", "#1f1f1f"},
          {header_text, "#000000", "#ffffff"},
          {background_border, "#000000", "#ffffff"},
          {separator, "#000000", "#ffffff"},
          {folder_icons, "#000000", "#ffffff"},
          {warning, "#b00020", "#ffd60a"}}},
    }};
    return definitions;
}

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

std::string_view accent_colour_name_at(std::size_t position) {
    // Position 12, for example, is lowered to 7, the last name.
    return accent_colour_names[std::min(position, accent_colour_names.size() - 1)];
}

std::optional<Colour> parse_hex_colour(std::string_view text) {
    text = trim_unicode_space(text);
    if (text.empty()) return std::nullopt;
    if (text.front() == '#') text.remove_prefix(1);
    // Checked after one "#" has been removed, so "#12345" and "1234567" fail here. With six digits
    // the value stays within 24 bits.
    if (text.size() != 6) return std::nullopt;
    Colour value = 0;
    for (const char c : text) {
        if (!is_hex_digit(c)) return std::nullopt;
        // The digit test above leaves three character ranges, and only 0-9 sort at or below '9'.
        // Setting bit 0x20 turns upper case into lower case: 'F' (0x46) becomes 'f' (0x66), which
        // gives 5 + 10 = 15.
        const Colour digit = c <= '9' ? static_cast<Colour>(c - '0')
                                      : static_cast<Colour>((c | 0x20) - 'a' + 10);
        // Each digit shifts the earlier ones up by four bits: "ff" gives 15, then 15 * 16 + 15 =
        // 255.
        value = value * 16 + digit;
    }
    return value;
}

ColourPair named_colour(std::string_view text) {
    const std::string_view trimmed = trim_unicode_space(text);
    for (std::size_t i = 0; i < accent_colour_names.size(); ++i) {
        // Names are tried before hexadecimal digits, and only a name brings different light and
        // dark values. A hexadecimal colour is used for both sides.
        if (equal_ignoring_ascii_case(trimmed, accent_colour_names[i])) return accent_colours[i];
    }
    if (const auto colour = parse_hex_colour(trimmed)) return {*colour, *colour};
    return accent_colours[0];
}

// The mask drops the top byte, which would otherwise print more than six digits. Leading zeros are
// kept, so 0x80 becomes "#000080".
std::string colour_text(Colour colour) { return fmt::format("#{:06x}", colour & 0xFFFFFF); }

std::string normalise_colour_text(std::string_view previous, std::string_view typed) {
    const std::string_view trimmed = trim_unicode_space(typed);
    if (trimmed.empty()) return {};
    std::string_view digits = trimmed;
    if (digits.starts_with('#')) digits.remove_prefix(1);
    std::optional<Colour> parsed;
    // Three digits are doubled before parsing, since parse_hex_colour accepts only six. "#F80"
    // becomes "FF8800" and is stored as "#ff8800". Four digits go to the other branch, fail there
    // and give `previous` back.
    if (digits.size() == 3) {
        const std::string doubled{digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
        parsed = parse_hex_colour(doubled);
    } else {
        parsed = parse_hex_colour(trimmed);
    }
    return parsed ? colour_text(*parsed) : std::string(previous);
}

std::array<RoleColours, colour_role_count> config_colours(const Config& config) {
    std::array<RoleColours, colour_role_count> out;
    for (std::size_t role = 0; role < colour_role_count; ++role) {
        // An empty or invalid text becomes an absent side, so callers cannot tell the two apart
        // here.
        out[role].light = parse_hex_colour(config.*colour_role_keys[role].light);
        out[role].dark = parse_hex_colour(config.*colour_role_keys[role].dark);
    }
    return out;
}

std::optional<ColourPreset> colour_preset(std::size_t position) {
    if (position >= colour_preset_count) return std::nullopt;
    const PresetDefinition& definition = preset_definitions()[position];
    ColourPreset preset;
    preset.accent = std::string(definition.accent);
    preset.menu_style = definition.menu_style;
    for (const PresetColour& colour : definition.colours) {
        // Light and dark texts alternate: header is role 2, so its texts go to positions 4 and 5.
        // apply_colour_preset reads them back with the same arithmetic.
        preset.colours[2 * colour.role] = std::string(colour.light);
        preset.colours[2 * colour.role + 1] = std::string(colour.dark);
    }
    return preset;
}

void apply_colour_preset(Config& config, const ColourPreset& preset) {
    config.accent_color = preset.accent;
    for (std::size_t role = 0; role < colour_role_count; ++role) {
        // Empty texts are written as well, so colours left over from an earlier preset or set by
        // hand do not survive.
        config.*colour_role_keys[role].light = preset.colours[2 * role];
        config.*colour_role_keys[role].dark = preset.colours[2 * role + 1];
    }
    // A preset without a style leaves the current one, so going from a retro preset to one without
    // a style keeps retro.
    if (preset.menu_style) config.menu_style = *preset.menu_style;
}

std::optional<Config> config_with_colour_set(const Config& config, const ColourSet& set) {
    if (config.appearance != Appearance::automatic) return std::nullopt;
    Config out = config;
    // Which colour of the set each role takes; none clears the role.
    const std::array<std::optional<Colour>, colour_role_count> roles = {
        set.background, set.text,   set.header_background, set.header_text, set.text,   set.text,
        std::nullopt,   set.text,   set.warning,           std::nullopt,    std::nullopt, set.text,
        set.on_accent,  set.accent, std::nullopt,          set.text,        set.accent,
    };
    for (std::size_t role = 0; role < colour_role_count; ++role) {
        // Both sides get the same text, so the look does not depend on whether light or dark mode
        // is in effect. A role without a colour gets an empty text, which removes the user's own
        // colour from the copy.
        const std::string text = roles[role] ? colour_text(*roles[role]) : std::string();
        out.*colour_role_keys[role].light = text;
        out.*colour_role_keys[role].dark = text;
    }
    out.accent_color = colour_text(set.accent);
    out.menu_style = MenuStyle::glass;
    out.glass_style = GlassStyle::off;
    out.background_image.reset();
    // Below the lower limit of a read file on purpose: this look is never read back.
    out.transparency_percent = 0;
    return out;
}

}  // namespace kvn
