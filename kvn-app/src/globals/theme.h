/*
 * Declares an object whose writable properties hold the style choices and whose read-only ones are
 * mostly computed from them at each read. A setter stores a value that differs and raises changed;
 * bindings then call the getters again, which work out their answers from the new state. As one
 * signal serves every property, a getter may depend on any input without announcing it. Overrides
 * and contrast texts come as a light and a dark list, and dark() decides which of the two is in
 * force.
 */
#pragma once
// The concrete colours and lengths a menu draws with, derived from a few inputs that the
// appearance code writes and from the window's Look. One per window, so the settings
// stage can show another scheme than the menu.
#include <QColor>
#include <QImage>
#include <QObject>
#include <QVariantList>

#include <cstdint>
#include <optional>

#include "globals/window_globals.h"

namespace kvn {

// Only a reference to it is kept here, so the declaration is enough; theme.cpp includes the full
// type.
class Look;

// Sass's weighted mix: `weight` of c1, corrected by the alpha difference.
QColor mix_colours(const QColor& c1, const QColor& c2, double weight);
// Replaces the alpha instead of scaling it: a colour at 0.5 asked for 0.7 comes back at 0.7.
// Values outside 0 to 1 are clamped.
QColor with_alpha(const QColor& colour, double alpha);

// A new input needs a field, a setter that goes through set_and_notify and a property notifying
// changed. A new derived value needs only a getter and a property, provided that whatever it reads
// raises changed too; otherwise bindings on it keep showing the old result.
class Theme : public kvn::UiGlobal {
    Q_OBJECT
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    Q_PROPERTY(QImage background_image READ background_image WRITE set_background_image NOTIFY changed)
    // The markup cannot read a picture's size: a QImage reaches it as an opaque value.
    Q_PROPERTY(bool has_background_image READ has_background_image NOTIFY changed)
    Q_PROPERTY(QColor scroll_track READ scroll_track NOTIFY changed)
    Q_PROPERTY(QColor scroll_arrow READ scroll_arrow NOTIFY changed)
    Q_PROPERTY(QColor scroll_arrow_pressed READ scroll_arrow_pressed NOTIFY changed)
    Q_PROPERTY(QColor scroll_arrow_cell_pressed READ scroll_arrow_cell_pressed NOTIFY changed)
    Q_PROPERTY(QColor scroll_thumb READ scroll_thumb NOTIFY changed)
    Q_PROPERTY(QColor scroll_thumb_dragged READ scroll_thumb_dragged NOTIFY changed)
    Q_PROPERTY(QColor background READ background NOTIFY changed)
    Q_PROPERTY(QColor shade READ shade NOTIFY changed)
    Q_PROPERTY(QColor dark_edge READ dark_edge WRITE set_dark_edge NOTIFY changed)
    Q_PROPERTY(QColor highlight_strong READ highlight_strong NOTIFY changed)
    Q_PROPERTY(QColor highlight_soft READ highlight_soft NOTIFY changed)
    Q_PROPERTY(double bevel_width READ bevel_width NOTIFY changed)
    Q_PROPERTY(bool sample_switch READ sample_switch WRITE set_sample_switch NOTIFY changed)
    Q_PROPERTY(double cards_radius READ cards_radius WRITE set_cards_radius NOTIFY changed)
    Q_PROPERTY(bool solid_style READ solid_style WRITE set_solid_style NOTIFY changed)
    Q_PROPERTY(bool classic_style READ classic_style WRITE set_classic_style NOTIFY changed)
    Q_PROPERTY(bool compositor READ compositor WRITE set_compositor NOTIFY changed)
    Q_PROPERTY(bool background_dark READ background_dark NOTIFY changed)
    Q_PROPERTY(QVariantList part_colours READ part_colours NOTIFY changed)
    Q_PROPERTY(double opacity_lift READ opacity_lift WRITE set_opacity_lift NOTIFY changed)
    Q_PROPERTY(QColor folder_icon READ folder_icon NOTIFY changed)
    Q_PROPERTY(QColor folder_icon_custom READ folder_icon_custom NOTIFY changed)
    Q_PROPERTY(bool paint_transparency READ paint_transparency WRITE set_paint_transparency NOTIFY changed)
    Q_PROPERTY(double glass_radius READ glass_radius WRITE set_glass_radius NOTIFY changed)
    Q_PROPERTY(double scroll_bar_gap READ scroll_bar_gap WRITE set_scroll_bar_gap NOTIFY changed)
    Q_PROPERTY(QColor header READ header NOTIFY changed)
    Q_PROPERTY(bool header_dark READ header_dark NOTIFY changed)
    Q_PROPERTY(QColor header_fill READ header_fill NOTIFY changed)
    Q_PROPERTY(QColor header_text READ header_text NOTIFY changed)
    Q_PROPERTY(QColor header_secondary_text READ header_secondary_text NOTIFY changed)
    Q_PROPERTY(QColor held_folder READ held_folder NOTIFY changed)
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(QColor accent_text READ accent_text NOTIFY changed)
    Q_PROPERTY(QVariantList contrast_texts READ contrast_texts NOTIFY changed)
    Q_PROPERTY(QVariantList contrast_texts_dark READ contrast_texts_dark WRITE set_contrast_texts_dark NOTIFY changed)
    Q_PROPERTY(QVariantList contrast_texts_light READ contrast_texts_light WRITE set_contrast_texts_light NOTIFY changed)
    Q_PROPERTY(QColor selected_text READ selected_text NOTIFY changed)
    Q_PROPERTY(QColor hover_background READ hover_background NOTIFY changed)
    Q_PROPERTY(QVariantList colour_overrides READ colour_overrides NOTIFY changed)
    Q_PROPERTY(bool custom_background READ custom_background NOTIFY changed)
    Q_PROPERTY(bool custom_border READ custom_border NOTIFY changed)
    Q_PROPERTY(QVariantList colour_overrides_dark READ colour_overrides_dark WRITE set_colour_overrides_dark NOTIFY changed)
    Q_PROPERTY(bool custom_header READ custom_header NOTIFY changed)
    Q_PROPERTY(bool custom_header_text READ custom_header_text NOTIFY changed)
    Q_PROPERTY(QVariantList colour_overrides_light READ colour_overrides_light WRITE set_colour_overrides_light NOTIFY changed)
    Q_PROPERTY(bool custom_open_folder READ custom_open_folder NOTIFY changed)
    Q_PROPERTY(bool custom_click_border READ custom_click_border NOTIFY changed)
    Q_PROPERTY(bool custom_text READ custom_text NOTIFY changed)
    Q_PROPERTY(QColor window_background_soft READ window_background_soft NOTIFY changed)
    Q_PROPERTY(bool tinted_selection READ tinted_selection NOTIFY changed)
    Q_PROPERTY(double spacing_length READ spacing_length NOTIFY changed)
    Q_PROPERTY(QColor click_border_accent READ click_border_accent NOTIFY changed)
    Q_PROPERTY(QColor click_border READ click_border NOTIFY changed)
    Q_PROPERTY(double window_corner_radius READ window_corner_radius NOTIFY changed)
    Q_PROPERTY(bool retro_style READ retro_style WRITE set_retro_style NOTIFY changed)
    Q_PROPERTY(QColor border READ border NOTIFY changed)
    Q_PROPERTY(double border_extra_width READ border_extra_width NOTIFY changed)
    Q_PROPERTY(double border_width READ border_width NOTIFY changed)
    Q_PROPERTY(bool transparent_window READ transparent_window NOTIFY changed)
    Q_PROPERTY(QColor selected_background READ selected_background NOTIFY changed)
    Q_PROPERTY(QColor selection_accent READ selection_accent NOTIFY changed)
    Q_PROPERTY(QColor open_folder READ open_folder NOTIFY changed)
    Q_PROPERTY(double inset_length READ inset_length NOTIFY changed)
    Q_PROPERTY(QColor separator READ separator NOTIFY changed)
    Q_PROPERTY(int colour_scheme_mode READ colour_scheme_mode WRITE set_colour_scheme_mode NOTIFY changed)
    Q_PROPERTY(QColor window_background READ window_background NOTIFY changed)
    Q_PROPERTY(QColor text READ text NOTIFY changed)
    Q_PROPERTY(QColor secondary_text READ secondary_text NOTIFY changed)
    Q_PROPERTY(double opacity READ opacity WRITE set_opacity NOTIFY changed)
    Q_PROPERTY(bool classic_plain READ classic_plain NOTIFY changed)
    Q_PROPERTY(double effective_opacity READ effective_opacity NOTIFY changed)
    Q_PROPERTY(QColor warning READ warning NOTIFY changed)

public:
    // The Look is neither copied nor owned and must outlive the theme, as the getters read it at
    // each call.
    explicit Theme(Look& look, QObject* parent = nullptr);

    QColor accent() const;
    QImage background_image() const { return background_image_; }
    // Another picture is news even with the same pixels: its address in the markup is its key.
    void set_background_image(const QImage& value) {
        // Copies of a QImage share the key until one of them is altered, so writing back the
        // current picture stays silent and costs no comparison of pixels.
        if (value.cacheKey() == background_image_.cacheKey()) return;
        background_image_ = value;
        Q_EMIT changed();
    }
    // A null picture has width 0, so writing an empty QImage is how the picture is taken away.
    bool has_background_image() const { return background_image_.width() > 0; }
    QColor scroll_track() const;
    QColor scroll_arrow() const;
    QColor scroll_arrow_pressed() const;
    QColor scroll_arrow_cell_pressed() const;
    QColor scroll_thumb() const;
    QColor scroll_thumb_dragged() const;
    // The plain colour without the menu's opacity; window_background is the one that adds it. The
    // mixes for shade and highlights start from this one.
    QColor background() const;
    QColor shade() const;
    // Handed out as written: unlike shade and the highlights it is not derived from the
    // background.
    QColor dark_edge() const { return dark_edge_; }
    void set_dark_edge(const QColor& value) { set_and_notify(dark_edge_, value); }
    QColor highlight_strong() const;
    QColor highlight_soft() const;
    double bevel_width() const;
    bool sample_switch() const { return sample_switch_; }
    void set_sample_switch(const bool& value) { set_and_notify(sample_switch_, value); }
    double cards_radius() const { return cards_radius_; }
    void set_cards_radius(const double& value) { set_and_notify(cards_radius_, value); }
    bool solid_style() const { return solid_style_; }
    void set_solid_style(const bool& value) { set_and_notify(solid_style_, value); }
    bool classic_style() const { return classic_style_; }
    void set_classic_style(const bool& value) { set_and_notify(classic_style_, value); }
    bool compositor() const { return compositor_; }
    void set_compositor(const bool& value) { set_and_notify(compositor_, value); }
    // Tells how dark the drawn background is, which parts from dark() once a custom background is
    // set: a black one in the light scheme is dark here and light there.
    bool background_dark() const;
    // Gives the colours in force, overridden or not, with entry n belonging to part n of the
    // override lists.
    QVariantList part_colours() const;
    // The part colours of the light or the dark look, whichever this theme shows now: the
    // colour picker keeps to the look it was opened for while the desktop switches.
    Q_INVOKABLE QVariantList part_colours_of(bool dark) const;
    double opacity_lift() const { return opacity_lift_; }
    void set_opacity_lift(const double& value) { set_and_notify(opacity_lift_, value); }
    QColor folder_icon() const;
    // Transparent when no override is set, so a caller can tell a chosen colour from the default
    // that folder_icon falls back to.
    QColor folder_icon_custom() const;
    bool paint_transparency() const { return paint_transparency_; }
    void set_paint_transparency(const bool& value) { set_and_notify(paint_transparency_, value); }
    double glass_radius() const { return glass_radius_; }
    void set_glass_radius(const double& value) { set_and_notify(glass_radius_, value); }
    double scroll_bar_gap() const { return scroll_bar_gap_; }
    void set_scroll_bar_gap(const double& value) { set_and_notify(scroll_bar_gap_, value); }
    // May be fully transparent, which means the header has no colour of its own and the window
    // background shows there.
    QColor header() const;
    bool header_dark() const;
    QColor header_fill() const;
    QColor header_text() const;
    QColor header_secondary_text() const;
    QColor held_folder() const;
    bool dark() const;
    QColor accent_text() const;
    // Entry n is the text colour that goes with overridden part n; entries 0 and 2 are read to
    // judge how dark a custom background and header are. The lists have to be kept in step with
    // the overrides: a dark custom background without its contrast entry counts as light and gets
    // dark default text.
    QVariantList contrast_texts() const;
    QVariantList contrast_texts_dark() const { return contrast_texts_dark_; }
    void set_contrast_texts_dark(const QVariantList& value) { set_and_notify(contrast_texts_dark_, value); }
    QVariantList contrast_texts_light() const { return contrast_texts_light_; }
    void set_contrast_texts_light(const QVariantList& value) { set_and_notify(contrast_texts_light_, value); }
    QColor selected_text() const;
    QColor hover_background() const;
    // The list of the scheme in force. An entry that is missing or has alpha 0 leaves its part to
    // the style rules.
    QVariantList colour_overrides() const;
    bool custom_background() const;
    bool custom_border() const;
    QVariantList colour_overrides_dark() const { return colour_overrides_dark_; }
    // Raises changed even while the light scheme is showing, because the setter does not ask which
    // list is in force.
    void set_colour_overrides_dark(const QVariantList& value) { set_and_notify(colour_overrides_dark_, value); }
    bool custom_header() const;
    bool custom_header_text() const;
    QVariantList colour_overrides_light() const { return colour_overrides_light_; }
    void set_colour_overrides_light(const QVariantList& value) { set_and_notify(colour_overrides_light_, value); }
    bool custom_open_folder() const;
    bool custom_click_border() const;
    bool custom_text() const;
    QColor window_background_soft() const;
    // When true, selected rows get a translucent accent and keep the normal text colour; when
    // false, they get the full accent with the accent text on it.
    bool tinted_selection() const;
    double spacing_length() const;
    QColor click_border_accent() const;
    QColor click_border() const;
    double window_corner_radius() const;
    bool retro_style() const { return retro_style_; }
    void set_retro_style(const bool& value) { set_and_notify(retro_style_, value); }
    QColor border() const;
    double border_extra_width() const;
    double border_width() const;
    // True with a compositor even if the background is painted opaque, since a solid window then
    // has rounded corners that must stay clear. window_fill gives no colour in that case, or the
    // corners would be filled.
    bool transparent_window() const;
    // What the window system fills the menu window with where it has not drawn: the menu's
    // own colour (0xRRGGBB), none while the window is drawn see-through.
    std::optional<std::uint32_t> window_fill() const;
    QColor selected_background() const;
    QColor selection_accent() const;
    QColor open_folder() const;
    double inset_length() const;
    QColor separator() const;
    // 0 follows the Look, 2 forces dark and any other value forces light.
    int colour_scheme_mode() const { return colour_scheme_mode_; }
    void set_colour_scheme_mode(const int& value) { set_and_notify(colour_scheme_mode_, value); }
    QColor window_background() const;
    QColor text() const;
    QColor secondary_text() const;
    double opacity() const { return opacity_; }
    void set_opacity(const double& value) { set_and_notify(opacity_, value); }
    bool classic_plain() const;
    double effective_opacity() const;
    QColor warning() const;

Q_SIGNALS:
    // Carries no hint of what changed, so listeners read again whatever they use. It is also
    // raised when the Look changes, with no setter called.
    void changed();

private:
    // Every binding on the theme hangs on its one signal: only a new value may raise it, or
    // each write re-evaluates the whole look of the window.
    template <typename T>
    void set_and_notify(T& member, const T& value) {
        if (member == value) return;
        // Stored before the signal, because bindings call the getters while it is being raised.
        // Two setters in a row raise it twice, and the state between them is visible to listeners.
        member = value;
        Q_EMIT changed();
    }
    // Does not check that the part is set: an unset part gives a transparent colour, so callers
    // ask is_set or its custom_ wrapper first.
    QColor override_colour(int part) const;
    bool is_set(int part) const;
    bool retro() const { return retro_style_; }
    QColor by_dark(const char* dark, const char* light) const;
    QColor by_dark(const char* dark, const char* light, double alpha) const;

    Look& look_;
    QImage background_image_ = {};
    QColor dark_edge_ = QColor(0, 0, 0);
    bool sample_switch_ = {};
    // Used for solid windows that are not classic or retro, and only with a compositor; classic
    // ones have a fixed 8.
    double cards_radius_ = 12;
    // The three style flags are independent, and the getters settle overlaps by testing retro
    // first, then classic, then solid. Turning on classic therefore needs no clearing of this one;
    // with all three off the glass look applies.
    bool solid_style_ = true;
    bool classic_style_ = {};
    bool compositor_ = {};
    // Share of the gap between opacity_ and 1 that is closed. At the default of 1 the effective
    // opacity is 1 whatever opacity_ holds.
    double opacity_lift_ = 1;
    bool paint_transparency_ = {};
    // Applies only when the three style flags are off and the window is transparent.
    double glass_radius_ = 16;
    double scroll_bar_gap_ = 4;
    // Empty lists are valid and mean no custom parts, so a new theme draws with its style colours
    // alone.
    QVariantList contrast_texts_dark_ = {};
    QVariantList contrast_texts_light_ = {};
    QVariantList colour_overrides_dark_ = {};
    QVariantList colour_overrides_light_ = {};
    bool retro_style_ = {};
    int colour_scheme_mode_ = 0;
    // Has no effect on the window background until paint_transparency_ is on.
    double opacity_ = 0.3;
    // Set only while part_colours_of computes the other look.
    mutable std::optional<bool> dark_asked_;
};

}  // namespace kvn
