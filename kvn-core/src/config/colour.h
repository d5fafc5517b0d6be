#pragma once

// Colour values of the configuration: hexadecimal texts, the named accent colours, the
// presets of the settings window and the look derived from a set of seven colours.

#include "config/config.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kvn {

// 24-bit RGB as 0x00RRGGBB.
using Colour = std::uint32_t;

struct ColourPair {
    Colour light = 0;
    Colour dark = 0;
    bool operator==(const ColourPair&) const = default;
};

// A role's colours; a side is absent when its key holds no valid colour.
struct RoleColours {
    std::optional<Colour> light;
    std::optional<Colour> dark;
    bool operator==(const RoleColours&) const = default;
};

inline constexpr std::size_t colour_role_count = 17;

// The light-mode and dark-mode key of each role, in role order.
struct ColourRoleKeys {
    std::string Config::*light;
    std::string Config::*dark;
};
extern const std::array<ColourRoleKeys, colour_role_count> colour_role_keys;

// The names of those keys in config.toml.
struct ColourRoleKeyNames {
    std::string_view light;
    std::string_view dark;
};
std::array<ColourRoleKeyNames, colour_role_count> colour_role_key_names();

// The eight accent names in the order the settings window offers them.
inline constexpr std::array<std::string_view, 8> accent_colour_names = {
    "blue", "purple", "pink", "red", "orange", "yellow", "green", "graphite"};
// The name stored for a chosen position; past the end, "graphite".
std::string_view accent_colour_name_at(std::size_t position);

// Six hexadecimal digits, with or without "#", white space around allowed.
std::optional<Colour> parse_hex_colour(std::string_view text);
// A name (any ASCII case) or a hexadecimal colour; anything else gives blue.
ColourPair named_colour(std::string_view text);
// "#" and six lower-case digits.
std::string colour_text(Colour colour);
// A colour code the user typed, as stored: trimmed, three digits doubled ("#abc" gives
// "#aabbcc"), "#" and six lower-case digits; empty stays empty (the key's default); anything
// else gives `previous` back.
std::string normalise_colour_text(std::string_view previous, std::string_view typed);
// The 17 roles of a configuration, in role order.
std::array<RoleColours, colour_role_count> config_colours(const Config& config);

struct ColourPreset {
    std::string accent;
    std::array<std::string, 2 * colour_role_count> colours;  // light, dark per role; empty clears
    std::optional<MenuStyle> menu_style;                     // none: unchanged
};
inline constexpr std::size_t colour_preset_count = 8;
// The preset at a position 0..7; nothing past the end.
std::optional<ColourPreset> colour_preset(std::size_t position);
void apply_colour_preset(Config& config, const ColourPreset& preset);

// Seven colours the look code may hold; applied only while `appearance` is auto.
struct ColourSet {
    Colour background = 0;
    Colour text = 0;
    Colour accent = 0;
    Colour on_accent = 0;  // drawn on the accent
    Colour header_background = 0;
    Colour header_text = 0;
    Colour warning = 0;
};
// A copy for the look only (never saved); nothing when `appearance` is not auto.
std::optional<Config> config_with_colour_set(const Config& config, const ColourSet& set);

}  // namespace kvn
