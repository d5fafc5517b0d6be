#pragma once

// The look values each top-level window takes from the settings, and the addresses of the
// program's pages on its web site in the user's language.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/config.h"

namespace kvn {

struct WindowLookValues {
    Appearance appearance = Appearance::automatic;
    float corner_factor = 1.0f;
    float border_width = 1.0f;
    bool right_to_left = false;
    bool reduce_motion = false;
    std::string accent_color;
};

// Arabic, Persian and Hebrew are written from the right.
bool right_to_left_language(std::string_view setting);

float corner_radius_factor(const Config& config);
float border_width(const Config& config);

// The values of the table the window's Look global receives, in the order it receives them.
WindowLookValues window_look_values(const Config& config, Appearance appearance, bool reduce_motion);

// The pages' folders on the maker's site.
inline constexpr std::string_view help_page_path = "/korvelin/hilfe/";
inline constexpr std::string_view whats_new_page_path = "/korvelin/neu/";
inline constexpr std::string_view rating_page_path = "/korvelin/bewerten/";

// The folder's address on the site the build names (KVN_WEB_SITE); none, logged, when the
// build's address was refused.
std::optional<std::string> site_page_base(std::string_view path);

// The base for German, else its English page.
std::string localized_page_url(std::string_view base, std::string_view language_setting);
// The help page: Chinese has one of its own.
std::string help_page_url(std::string_view base, std::string_view language_setting);

}  // namespace kvn
