#include "globals/look.h"

#include <algorithm>
#include <cmath>

namespace kvn {

Look::Look(UiContext& context, QObject* parent) : UiGlobal(parent), context_(context) {
    connect(&context_, &UiContext::colour_scheme_changed, this, &Look::changed);
}

bool Look::dark() const {
    if (colour_scheme_mode != 0) return colour_scheme_mode == 2;
    return context_.colour_scheme() == 1;
}

ColourPartNames::ColourPartNames(UiContext& context, QObject* parent) : UiGlobal(parent), context_(context) {
    connect(&context_, &UiContext::language_changed, this, &ColourPartNames::language_changed);
}

QStringList ColourPartNames::part_names() const {
    QStringList names;
    for (std::uint32_t number = 0; number < 17; ++number) names.append(kvn::tr(context_, number));
    return names;
}

QStringList ColourPartNames::part_labels() const {
    QStringList labels;
    for (std::uint32_t number = 17; number < 34; ++number) labels.append(kvn::tr(context_, number));
    return labels;
}

void ColourPartNames::set_pointed_part(int part) {
    if (part == pointed_part_) return;
    pointed_part_ = part;
    Q_EMIT pointed_part_changed();
}

double relative_luminance(const QColor& colour) {
    auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) + 0.0722 * linear(colour.blue());
}

QColor accent_text_for(const QColor& accent) {
    return relative_luminance(accent) > 0.55 ? QColor(0, 0, 0) : QColor(0xff, 0xff, 0xff);
}

double look_border_width(int size_percent, int border_width_pixels) {
    const double scale = std::clamp(size_percent, 50, 300) / 100.0;
    const int extra = border_width_pixels <= 1 ? 0 : std::min(border_width_pixels, 4) - 1;
    return std::round(1 + scale * extra);
}

double look_corner_factor(bool rounded_corners, int corner_radius_percent) {
    return rounded_corners ? std::clamp(corner_radius_percent, 25, 200) / 100.0 : 0.0;
}

}  // namespace kvn
