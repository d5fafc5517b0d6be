/*
 * Implements the Look and ColourPartNames globals and the colour arithmetic behind them. Both
 * objects keep a reference to the UiContext and pass its change signals on as their own, because
 * dark() and the translated lists are computed from the context at each call. The free functions
 * hold no state: relative_luminance() is the base for contrast_ratio() and accent_text_for(), and
 * fill_under_text() searches with contrast_ratio().
 */
#include "globals/look.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "config/colour.h"
#include "texts/text_ids.h"

namespace kvn {

namespace {

// The colour parts in the order of the colour settings, each described and labelled.
constexpr std::array colour_part_hints = {
    txt::colour_background_hint, txt::colour_text_hint, txt::colour_header_hint, txt::colour_header_text_hint,
    txt::colour_border_hint, txt::colour_separator_hint, txt::colour_open_folder_hint,
    txt::colour_folder_icons_hint, txt::colour_warnings_hint, txt::colour_click_border_hint,
    txt::colour_held_folder_hint, txt::colour_arrows_hint, txt::colour_arrow_pressed_hint,
    txt::colour_arrow_cell_pressed_hint, txt::colour_track_hint, txt::colour_thumb_hint,
    txt::colour_thumb_dragged_hint};
constexpr std::array colour_part_labels = {
    txt::colour_background, txt::colour_text, txt::colour_header, txt::colour_header_text, txt::colour_border,
    txt::separator, txt::colour_open_folder, txt::colour_folder_icons, txt::colour_warnings,
    txt::colour_click_border, txt::colour_held_folder, txt::colour_arrows, txt::colour_arrow_pressed,
    txt::colour_arrow_cell_pressed, txt::colour_track, txt::colour_thumb, txt::colour_thumb_dragged};
// Catches a part added to one table only. It can't see a different order, so entry i has to name
// the same part in both.
static_assert(colour_part_hints.size() == colour_part_labels.size());

}  // namespace

// The scheme signal is relayed as changed() because dark() depends on the context while
// colour_scheme_mode is 0.
Look::Look(UiContext& context, QObject* parent)
    : UiGlobal(parent), context_(context), accessibility_active_(QAccessible::isActive()) {
    connect(&context_, &UiContext::colour_scheme_changed, this, &Look::changed);
    QAccessible::installActivationObserver(&accessibility_follower_);
}

// Qt keeps a plain pointer to the observer, which is a member here, so it must be unregistered
// before the members are destroyed.
Look::~Look() {
    QAccessible::removeActivationObserver(&accessibility_follower_);
}

void Look::set_accessibility_active(bool active) {
    if (accessibility_active_ == active) return;
    accessibility_active_ = active;
    Q_EMIT accessibility_active_changed();
}

// An explicit mode wins over the desktop: mode 1 gives light even when the context reports scheme
// 1, which is dark.
bool Look::dark() const {
    if (colour_scheme_mode != 0) return colour_scheme_mode == 2;
    return context_.colour_scheme() == 1;
}

ColourPartNames::ColourPartNames(UiContext& context, QObject* parent) : UiGlobal(parent), context_(context) {
    connect(&context_, &UiContext::language_changed, this, &ColourPartNames::language_changed);
}

QStringList ColourPartNames::part_names() const {
    QStringList names;
    for (const TextId part : colour_part_hints) names.append(kvn::tr(context_, part));
    return names;
}

QStringList ColourPartNames::part_labels() const {
    QStringList labels;
    for (const TextId part : colour_part_labels) labels.append(kvn::tr(context_, part));
    return labels;
}

QStringList ColourPartNames::light_keys() const {
    QStringList keys;
    for (const ColourRoleKeyNames& names : colour_role_key_names()) keys.append(QString::fromUtf8(names.light));
    return keys;
}

QStringList ColourPartNames::dark_keys() const {
    QStringList keys;
    for (const ColourRoleKeyNames& names : colour_role_key_names()) keys.append(QString::fromUtf8(names.dark));
    return keys;
}

void ColourPartNames::set_pointed_part(int part) {
    if (part == pointed_part_) return;
    pointed_part_ = part;
    Q_EMIT pointed_part_changed();
}

// Ranges from 0 for black to 1 for white and ignores alpha. Channels are converted from sRGB to
// linear light first, so grey 128 gives about 0.216, not 0.5.
double relative_luminance(const QColor& colour) {
    auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) + 0.0722 * linear(colour.blue());
}

// The threshold is far higher than the one appearance.cpp uses for colour parts, so mid-tones keep
// white text: 0xff8080 has a luminance of about 0.38 and gets white here, but black there.
QColor accent_text_for(const QColor& accent) {
    return relative_luminance(accent) > 0.55 ? QColor(0, 0, 0) : QColor(0xff, 0xff, 0xff);
}

// The order of the arguments doesn't matter. Results run from 1 for equal luminance to 21 for
// black and white; the added 0.05 also avoids dividing by zero for black.
double contrast_ratio(const QColor& a, const QColor& b) {
    const double first = relative_luminance(a), second = relative_luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// Moves the fill's lightness away from the text in steps of 0.005 until the ratio is reached,
// keeping hue, saturation and alpha. White text on grey 128 has a ratio of about 3.95; for 4.5 the
// fill darkens in eight steps to grey 118. A fill that already suffices keeps its colour. At
// lightness 0 or 1 the search ends, even if the ratio is still lower than asked.
QColor fill_under_text(const QColor& fill, const QColor& text, double ratio) {
    const bool light_text = relative_luminance(text) > relative_luminance(fill);
    // Greys have no hue and report -1; 0 serves as well, since their saturation is 0.
    const float hue = std::max(fill.hslHueF(), 0.0f);
    const float saturation = fill.hslSaturationF();
    float lightness = fill.lightnessF();
    QColor result = fill.toRgb();
    while (contrast_ratio(result, text) < ratio && lightness > 0.0f && lightness < 1.0f) {
        lightness = std::clamp(lightness + (light_text ? -0.005f : 0.005f), 0.0f, 1.0f);
        result = QColor::fromHslF(hue, saturation, lightness, fill.alphaF()).toRgb();
    }
    return result;
}

// Only the part beyond the first pixel scales with size: width 3 at 200 percent gives 1 + 2 * 2 =
// 5, while width 1 or less stays 1 at any size.
double look_border_width(int size_percent, int border_width_pixels) {
    const double scale = std::clamp(size_percent, 50, 300) / 100.0;
    const int extra = border_width_pixels <= 1 ? 0 : std::min(border_width_pixels, 4) - 1;
    return std::round(1 + scale * extra);
}

// Uses the same limits as the glass radius in apply_look_settings(), so both scale alike: 150
// percent gives 1.5 here and 24 there.
double look_corner_factor(bool rounded_corners, int corner_radius_percent) {
    return rounded_corners ? std::clamp(corner_radius_percent, 25, 200) / 100.0 : 0.0;
}

}  // namespace kvn
