#include "globals/window_look.h"

#include "http/service_settings.h"
#include "log/log.h"
#include "texts/ui_language.h"

#include <algorithm>
#include <cmath>

namespace kvn {

bool right_to_left_language(std::string_view setting) {
    const std::string code = supported_language(std::string(setting));
    return code == "ar" || code == "fa" || code == "he";
}

float corner_radius_factor(const Config& config) {
    if (!config.rounded_corners) return 0.0f;
    return static_cast<float>(std::clamp<std::uint32_t>(config.corner_radius_percent, 25, 200)) / 100.0f;
}

float border_width(const Config& config) {
    const std::uint32_t pixels = config.border_width_pixels;
    const std::uint32_t step = pixels == 0 ? 0 : std::min<std::uint32_t>(pixels, 4) - 1;
    const float size = static_cast<float>(std::clamp<std::uint32_t>(config.size_percent, 50, 300)) / 100.0f;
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

std::string localized_page_url(std::string_view base, std::string_view language_setting) {
    std::string url(base);
    if (language_code(std::string(language_setting)) != "de") url += "en.html";
    return url;
}

std::optional<std::string> site_page_base(std::string_view path) {
    const auto& site = services().web_site;
    if (!site) {
        log_line("Seite nicht geöffnet, keine https-Adresse der Website gebaut: {}", path);
        return std::nullopt;
    }
    return *site + std::string(path);
}

std::string help_page_url(std::string_view base, std::string_view language_setting) {
    if (language_code(std::string(language_setting)) == "zh") return std::string(base) + "zh.html";
    return localized_page_url(base, language_setting);
}

}  // namespace kvn
