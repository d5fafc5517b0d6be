/*
 * Works out a menu's colours and lengths at each call from the stored inputs and the Look, caching
 * nothing. dark() picks the scheme and with it the override and contrast lists, background_dark()
 * and header_dark() then judge the surface that is really drawn, and by_dark() chooses between two
 * fixed colours. A getter for a customisable part looks for its override first, so an override
 * beats the style rules. Part numbers index the override lists, and part_colours returns its
 * entries in that same numbering.
 */
#include "globals/theme.h"

#include "globals/look.h"

#include <algorithm>
#include <cmath>

namespace kvn {
namespace {

QColor rgba(const char* name, int alpha = 255) {
    QColor colour(name);
    colour.setAlpha(alpha);
    return colour;
}

// A missing entry reads as transparent black, so short or empty lists need no special case: is_set
// sees alpha 0 and light() sees a dark colour.
QColor row(const QVariantList& model, int part) {
    if (part < 0 || part >= model.size()) return QColor(0, 0, 0, 0);
    return model[part].value<QColor>();
}

// Red alone decides: 128 and up is light, so #ffffff passes and #000000 does not. A saturated blue
// counts as dark.
bool light(const QColor& colour) { return colour.red() >= 128; }

}  // namespace

QColor mix_colours(const QColor& c1, const QColor& c2, double weight) {
    const double a1 = c1.alphaF(), a2 = c2.alphaF();
    const double w = 2 * weight - 1;
    const double a = a1 - a2;
    // The weight shifts towards the more opaque colour. With equal alphas w1 is simply the weight;
    // with c1 opaque, c2 transparent and weight 0.5, w is 0, a is 1 and w1 becomes 1, so the hue
    // is all c1 while the alpha is 128. When w * a is -1 the divisor would be zero, hence the
    // separate branch.
    const double w1 = ((w * a == -1 ? w : (w + a) / (1 + w * a)) + 1) / 2;
    const double w2 = 1 - w1;
    auto channel = [&](int x, int y) { return static_cast<int>(std::lround(x * w1 + y * w2)); };
    return QColor(channel(c1.red(), c2.red()), channel(c1.green(), c2.green()), channel(c1.blue(), c2.blue()),
                  static_cast<int>(std::lround((a1 * weight + a2 * (1 - weight)) * 255)));
}

QColor with_alpha(const QColor& colour, double alpha) {
    QColor out = colour;
    out.setAlpha(static_cast<int>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255)));
    return out;
}

Theme::Theme(Look& look, QObject* parent) : UiGlobal(parent), look_(look) {
    connect(&look_, &Look::changed, this, &Theme::changed);
}

QColor Theme::override_colour(int part) const { return row(colour_overrides(), part); }
bool Theme::is_set(int part) const {
    const auto model = colour_overrides();
    // Alpha 0 means no override, so a fully transparent colour cannot be chosen for a part.
    return part < model.size() && row(model, part).alpha() > 0;
}

// "Dark" in the colour rules is the background's darkness.
QColor Theme::by_dark(const char* dark_name, const char* light_name) const {
    // A light scheme with a dark custom background takes dark_name here, while accent() still
    // follows the scheme and uses the light accent.
    return QColor(background_dark() ? dark_name : light_name);
}
QColor Theme::by_dark(const char* dark_name, const char* light_name, double alpha) const {
    return with_alpha(by_dark(dark_name, light_name), alpha);
}

bool Theme::dark() const {
    // The scheme asked for by part_colours_of comes before the mode. Mode 0 follows the Look, 2 is
    // dark and any other value is light.
    if (dark_asked_) return *dark_asked_;
    return colour_scheme_mode_ != 0 ? colour_scheme_mode_ == 2 : look_.dark();
}
QVariantList Theme::colour_overrides() const { return dark() ? colour_overrides_dark_ : colour_overrides_light_; }
QVariantList Theme::contrast_texts() const { return dark() ? contrast_texts_dark_ : contrast_texts_light_; }
bool Theme::custom_background() const { return is_set(0); }
bool Theme::custom_text() const { return is_set(1); }
bool Theme::custom_header() const { return is_set(2); }
bool Theme::custom_header_text() const { return is_set(3); }
bool Theme::custom_border() const { return is_set(4); }
bool Theme::custom_open_folder() const { return is_set(6); }
bool Theme::custom_click_border() const { return is_set(9); }
// A light contrast text implies a dark background. If the background is custom but its contrast
// entry is missing, row gives black and the background counts as light.
bool Theme::background_dark() const { return custom_background() ? light(row(contrast_texts(), 0)) : dark(); }
bool Theme::header_dark() const { return custom_header() ? light(row(contrast_texts(), 2)) : background_dark(); }
QColor Theme::accent() const { return dark() ? look_.accent_dark : look_.accent_light; }
QColor Theme::accent_text() const { return dark() ? look_.accent_text_dark : look_.accent_text_light; }
bool Theme::tinted_selection() const { return solid_style_ && !retro_style_; }
bool Theme::classic_plain() const { return classic_style_ && !custom_background(); }

// Retro outranks classic and classic outranks solid, so several style flags may be on at once;
// with none on, the last pair applies.
QColor Theme::background() const {
    if (custom_background()) return override_colour(0);
    if (retro_style_) return by_dark("#2d2d2d", "#c0c0c0");
    if (classic_style_) return by_dark("#202020", "#ffffff");
    if (solid_style_) return by_dark("#26282d", "#ffffff");
    return by_dark("#1c1c1e", "#f2f2f7");
}

QColor Theme::text() const { return custom_text() ? override_colour(1) : by_dark("#ffffff", "#000000"); }
QColor Theme::secondary_text() const {
    return custom_text() ? with_alpha(override_colour(1), 0.6) : rgba(background_dark() ? "#ebebf5" : "#3c3c43", 0x99);
}
double Theme::effective_opacity() const { return opacity_ + opacity_lift_ * (1 - opacity_); }
QColor Theme::window_background() const {
    return paint_transparency_ ? with_alpha(background(), effective_opacity()) : background();
}
QColor Theme::window_background_soft() const { return with_alpha(window_background(), 0.7); }
bool Theme::transparent_window() const { return paint_transparency_ || compositor_; }
std::optional<std::uint32_t> Theme::window_fill() const {
    if (transparent_window()) return std::nullopt;
    return static_cast<std::uint32_t>(window_background().rgb()) & 0xFFFFFFu;
}
QColor Theme::shade() const { return mix_colours(background(), QColor(0, 0, 0), 0.667); }
QColor Theme::highlight_strong() const {
    return background_dark() ? mix_colours(background(), QColor(255, 255, 255), 0.6) : QColor(255, 255, 255);
}
QColor Theme::highlight_soft() const {
    return mix_colours(background(), QColor(255, 255, 255), background_dark() ? 0.8 : 0.5);
}

QColor Theme::header() const {
    if (custom_header())
        return paint_transparency_ ? with_alpha(override_colour(2), effective_opacity()) : override_colour(2);
    // Only the plain solid style tints its header. A white custom background with black text gives
    // 255 * 0.94, so #f0f0f0; otherwise the header is transparent and the window background shows.
    if (solid_style_ && !classic_style_ && !retro_style_)
        return custom_background() ? mix_colours(background(), text(), 0.94) : by_dark("#31343a", "#eef0f3");
    return QColor(0, 0, 0, 0);
}
QColor Theme::header_text() const {
    if (custom_header_text()) return override_colour(3);
    if (custom_header()) return header_dark() ? QColor(255, 255, 255) : QColor(0, 0, 0);
    return text();
}
QColor Theme::header_secondary_text() const {
    if (custom_header_text() || (custom_text() && !custom_header())) return with_alpha(header_text(), 0.6);
    return rgba(header_dark() ? "#ebebf5" : "#3c3c43", 0x99);
}
QColor Theme::header_fill() const { return rgba("#767680", header_dark() ? 0x3D : 0x1F); }

QColor Theme::border() const {
    if (custom_border()) return override_colour(4);
    if (background_dark()) return rgba("#ffffff", paint_transparency_ ? 0x26 : 0x1F);
    return paint_transparency_ ? rgba("#ffffff", 0x99) : rgba("#000000", 0x40);
}
// An opaque window draws its levels' edges too: without them the levels run into each other
// and into whatever lies behind the window.
double Theme::border_width() const {
    return custom_border() || !retro_style_ ? look_.border_width : 0;
}
double Theme::border_extra_width() const { return look_.border_width - 1; }
QColor Theme::separator() const {
    return is_set(5) ? override_colour(5) : rgba(background_dark() ? "#ffffff" : "#3c3c43", 0x1F);
}
double Theme::bevel_width() const { return retro_style_ ? 2 : 0; }
double Theme::spacing_length() const { return retro_style_ ? 3 : 6; }
double Theme::inset_length() const { return retro_style_ ? 0 : 8; }
double Theme::window_corner_radius() const {
    if (retro_style_) return 0;
    // Solid windows round only with a compositor: radius 12 at a corner factor of 0.5 gives 6. The
    // glass radius below is not scaled by that factor.
    if (solid_style_) return (compositor_ ? (classic_style_ ? 8 : cards_radius_) : 0) * look_.corner_factor;
    return transparent_window() ? glass_radius_ : 0;
}

QColor Theme::selected_background() const {
    return tinted_selection() ? with_alpha(accent(), background_dark() ? 0.32 : 0.18) : accent();
}
QColor Theme::selected_text() const { return tinted_selection() ? text() : accent_text(); }
QColor Theme::selection_accent() const { return tinted_selection() ? accent() : accent_text(); }
QColor Theme::open_folder() const {
    if (custom_open_folder()) return override_colour(6);
    const bool tinted = tinted_selection();
    const double alpha = background_dark() ? (tinted ? 0.16 : 0.36) : (tinted ? 0.09 : 0.24);
    return with_alpha(accent(), alpha);
}
QColor Theme::hover_background() const {
    if (custom_open_folder()) return override_colour(6);
    return background_dark() ? rgba("#ffffff", 0x1F) : rgba("#787880", 0x29);
}
QColor Theme::click_border_accent() const { return custom_click_border() ? override_colour(9) : accent(); }
// Differs from click_border_accent on an untinted selection, where the accent is already the fill
// and the border falls back to the accent text to stand out.
QColor Theme::click_border() const { return custom_click_border() ? override_colour(9) : selection_accent(); }
QColor Theme::held_folder() const { return is_set(10) ? override_colour(10) : text(); }
QColor Theme::folder_icon_custom() const { return row(colour_overrides(), 7); }
QColor Theme::folder_icon() const {
    const QColor custom = folder_icon_custom();
    return custom.alpha() > 0 ? custom : by_dark("#64d2ff", "#4fb4f5");
}
QColor Theme::warning() const { return is_set(8) ? override_colour(8) : by_dark("#ff9f0a", "#c93400"); }

QColor Theme::scroll_track() const {
    // The scroll bar getters share this order: override, then the fixed classic pair, then a shade
    // of the text colours. A custom background ends classic_plain, so the bar then adapts to it.
    if (is_set(14)) return override_colour(14);
    return classic_plain() ? by_dark("#171717", "#f0f0f0") : with_alpha(text(), 0.06);
}
QColor Theme::scroll_arrow() const {
    if (is_set(11)) return override_colour(11);
    return classic_plain() ? by_dark("#676767", "#606060") : secondary_text();
}
QColor Theme::scroll_arrow_pressed() const {
    if (is_set(12)) return override_colour(12);
    return classic_plain() ? by_dark("#171717", "#ffffff") : secondary_text();
}
QColor Theme::scroll_arrow_cell_pressed() const {
    if (is_set(13)) return override_colour(13);
    return classic_plain() ? by_dark("#a6a6a6", "#606060") : with_alpha(text(), 0.2);
}
QColor Theme::scroll_thumb() const {
    if (is_set(15)) return override_colour(15);
    return classic_plain() ? by_dark("#7a7a7a", "#a6a6a6") : with_alpha(text(), 0.45);
}
QColor Theme::scroll_thumb_dragged() const {
    if (is_set(16)) return override_colour(16);
    return classic_plain() ? by_dark("#a6a6a6", "#606060") : with_alpha(text(), 0.6);
}

QVariantList Theme::part_colours() const {
    // The position is the part number that is_set takes, so reordering this list breaks the match
    // with the overrides. The header entry is the raw override, without the opacity header() may
    // add.
    return {background(), text(), custom_header() ? override_colour(2) : header(), header_text(), border(),
            separator(), open_folder(), folder_icon(), warning(), click_border(), held_folder(), scroll_arrow(),
            scroll_arrow_pressed(), scroll_arrow_cell_pressed(), scroll_track(), scroll_thumb(),
            scroll_thumb_dragged()};
}

QVariantList Theme::part_colours_of(bool dark) const {
    // The getters reach the scheme through dark(), so this one field switches them all without
    // touching the mode or raising changed. It must be cleared before returning, or later reads
    // would stay on the asked scheme.
    dark_asked_ = dark;
    QVariantList colours = part_colours();
    dark_asked_.reset();
    return colours;
}

}  // namespace kvn
