/*
 * Derives what a window's look needs from the configuration: language code, text direction, corner
 * factor and border width, and also the addresses of localized pages. The functions keep no state,
 * though an empty language setting makes the result depend on the process's environment.
 */
#include "window_look.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace kvn {

// An empty setting falls back to the first of the four variables that is set and not empty. With
// none of them set the result is empty.
std::string language_code(std::string_view setting) {
    std::string text(setting);
    if (text.empty()) {
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* value = std::getenv(name);
            if (value && *value) {
                text = value;
                break;
            }
        }
    }
    // Keeps what stands before the first separator: "de_AT.UTF-8" gives "de", and a list such as
    // "pt:en" gives "pt". Without a separator the whole text stays.
    text = text.substr(0, text.find_first_of(":_.@-"));
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool right_to_left_language(std::string_view setting) {
    const std::string code = language_code(setting);
    return code == "ar" || code == "fa" || code == "he";
}

float corner_radius_factor(const Config& config) {
    if (!config.rounded_corners) return 0.0f;
    // Percent to factor, within 0.25 to 2.0: a setting of 10 gives 0.25, and 150 gives 1.5.
    return static_cast<float>(std::clamp<std::uint32_t>(config.corner_radius_percent, 25, 200)) / 100.0f;
}

float border_width(const Config& config) {
    const std::uint32_t pixels = config.border_width_pixels;
    // The zero case comes first because 0 - 1 would wrap around in unsigned arithmetic.
    const std::uint32_t step = pixels == 0 ? 0 : std::min<std::uint32_t>(pixels, 4) - 1;
    const float size = static_cast<float>(std::clamp<std::uint32_t>(config.size_percent, 50, 300)) / 100.0f;
    // Only the part above the first pixel grows with the size: 3 pixels at 150 percent give
    // round(1.5 * 2) + 1 = 4. A setting of 0 or 1 stays at 1 at any size.
    return std::round(size * static_cast<float>(step)) + 1.0f;
}

WindowLookValues window_look_values(const Config& config, Appearance appearance, bool reduce_motion) {
    return WindowLookValues{appearance,
                            corner_radius_factor(config),
                            border_width(config),
                            right_to_left_language(config.language),
                            reduce_motion,
                            config.accent_color};
}

namespace {

// The setting exactly as the user wrote it; the desktop's language only when it is empty.
std::string page_language(std::string_view setting) {
    return setting.empty() ? language_code(setting) : std::string(setting);
}

}  // namespace

std::string localized_page_url(std::string_view base, std::string_view language_setting) {
    std::string url(base);
    // The bare base is the German page; any other language gets the English one.
    if (page_language(language_setting) != "de") url += "en.html";
    return url;
}

std::string help_page_url(std::string_view language_setting) {
    // Chinese has a page only in the help, so it is picked before the general rule.
    if (page_language(language_setting) == "zh") return std::string(help_page_base) + "zh.html";
    return localized_page_url(help_page_base, language_setting);
}

}  // namespace kvn
