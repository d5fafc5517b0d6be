/*
 * Turns the configuration into values on a window's Theme and Look, and connects desktop and
 * compositor reports to a UiContext. The Theme gets its inputs through setters, while the Look's
 * fields are written directly and announced afterwards by one notify(). The Look writers therefore
 * take a snapshot first, write, then compare. apply_appearance and apply_dialog_appearance run the
 * Theme step and then the Look step. The two follow functions only set up connections, and later
 * changes arrive as signals or queued calls.
 */
#include "globals/appearance.h"

#include <QMetaObject>
#include <QPointer>
#include <QVariantList>

#include <algorithm>
#include <cstdint>
#include <tuple>

#include "globals/look.h"
#include "globals/theme.h"
#include "globals/window_globals.h"
#include "dbus/desktop_appearance.h"
#include "x11/compositor_watch.h"
#include "log/log.h"
#include "x11/qt_x11_link.h"
#include "x11/x11_window_properties.h"
#include "texts/ui_context.h"
#include "globals/window_look.h"

namespace kvn {
namespace {

// Reads the colour as 0xRRGGBB and ignores higher bits: 0xff8080 becomes red 255, green 128, blue
// 128, with full alpha.
QColor opaque_colour(Colour colour) {
    return QColor((colour >> 16) & 0xff, (colour >> 8) & 0xff, colour & 0xff);
}

// Black text on backgrounds lighter than `threshold`, white on darker ones.
QColor text_on(const QColor& background, double threshold) {
    return relative_luminance(background) > threshold ? QColor(0, 0, 0) : QColor(0xff, 0xff, 0xff);
}

// At this luminance contrast_ratio() gives about 4.58 against black and against white alike, so
// text_on() picks the better contrasting of the two on either side of it.
constexpr double part_text_threshold = 0.179;

}  // namespace

// The values are matched to ColourSet's members by position, so reordering those members would
// swap colours without a compile error.
ColourSet contrast_colour_set() {
    return ColourSet{0x000000, 0xffffff, 0xffff00, 0x000000, 0x000000, 0xffffff, 0xff8080};
}

bool compositor_running() {
    const auto link = qt_x11_link();
    return link && compositor_running(*link);
}

namespace {

// Holds the compositor watch; its thread ends before the reports it posted are dropped.
class CompositorFollower : public QObject {
public:
    CompositorFollower(QObject& owner, UiContext& context) : QObject(&owner), context_(&context) {}

    void start() {
        // The callback runs on the watch's thread, so it touches neither the context nor the
        // Theme; the queued call carries the value over to the thread this object lives in.
        auto watch = start_compositor_watch([this](bool running) {
            QMetaObject::invokeMethod(this, [this, running] { if (context_) context_->set_compositing(running); },
                                      Qt::QueuedConnection);
        });
        // Without a watch the follower stays as an idle child of its owner, and the context keeps
        // the compositing value it has.
        if (!watch) {
            log_line("Compositor wird nicht verfolgt: {}", watch.error());
            return;
        }
        watch_ = std::move(*watch);
    }

private:
    // The context may be destroyed before the owner; the pointer is then null and a late report
    // does nothing.
    QPointer<UiContext> context_;
    // As a member it is destroyed before the QObject base, whose destructor discards calls still
    // queued for this object.
    X11Listener watch_;
};

}  // namespace

void follow_compositor(QObject& owner, UiContext& context) {
    if (!qt_uses_x11()) return;
    (new CompositorFollower(owner, context))->start();
}

void follow_desktop_appearance(QObject& owner, UiContext& context) {
    auto* watch = new DesktopAppearanceWatch(&owner);
    QObject::connect(watch, &DesktopAppearanceWatch::colour_scheme_changed, &context, &UiContext::set_colour_scheme);
    QObject::connect(watch, &DesktopAppearanceWatch::accent_changed, &context, &UiContext::set_desktop_accent);
}

void apply_look(Theme& theme, const Config& config) {
    apply_look_settings(theme, config);
    theme.set_compositor(compositor_running());
}

void apply_look_settings(Theme& theme, const Config& config) {
    // Solid covers each style but glass, so classic and retro set two flags: retro gives solid
    // true, classic false, retro true.
    theme.set_solid_style(config.menu_style != MenuStyle::glass);
    theme.set_classic_style(config.menu_style == MenuStyle::classic);
    theme.set_retro_style(config.menu_style == MenuStyle::retro);
    theme.set_paint_transparency(false);
    theme.set_sample_switch(false);
    theme.set_opacity_lift(0);
    // The percentage is held to 25 to 200 before scaling, so 10 gives a radius of 4 and 500 gives
    // 32.
    theme.set_glass_radius(config.rounded_corners
                               ? std::clamp<std::uint32_t>(config.corner_radius_percent, 25, 200) / 100.0 * 16
                               : 0.0);
    theme.set_cards_radius(12);
    // A transparency of 30 gives opacity 0.7; values above 100 count as 100, which keeps the
    // result from going below 0.
    theme.set_opacity(1 - std::min<std::uint32_t>(config.transparency_percent, 100) / 100.0);

    QVariantList light, dark, light_texts, dark_texts;
    // The four lists grow together, one entry per role, so an index means the same role in each.
    // An unset colour still adds an entry, with alpha 0 and black text, because skipping it would
    // shift the roles after it.
    for (const RoleColours& role : config_colours(config)) {
        const QColor light_colour = role.light ? opaque_colour(*role.light) : QColor(0, 0, 0, 0);
        const QColor dark_colour = role.dark ? opaque_colour(*role.dark) : QColor(0, 0, 0, 0);
        light.append(light_colour);
        dark.append(dark_colour);
        light_texts.append(role.light ? text_on(light_colour, part_text_threshold) : QColor(0, 0, 0));
        dark_texts.append(role.dark ? text_on(dark_colour, part_text_threshold) : QColor(0, 0, 0));
    }
    theme.set_colour_overrides_light(light);
    theme.set_colour_overrides_dark(dark);
    theme.set_contrast_texts_light(light_texts);
    theme.set_contrast_texts_dark(dark_texts);
}

namespace {

// What the Look's one signal announces: every binding of the window on the Look (and through
// it on the Theme) is evaluated again when it is raised, so only a change raises it.
auto appearance_look_fields(const Look& look) {
    // std::tuple copies the values here, which makes the result a true snapshot; a tuple of
    // references would always equal itself later. A Look field left out of this list can change
    // without being announced.
    return std::tuple(look.accent_dark, look.accent_light, look.colour_scheme_mode, look.border_width,
                      look.corner_factor, look.accent_text_dark, look.accent_text_light, look.reduce_motion,
                      look.right_to_left);
}

void set_accent_colours(Look& look, std::string_view colour_name) {
    const ColourPair pair = named_colour(colour_name);
    look.accent_light = opaque_colour(pair.light);
    look.accent_dark = opaque_colour(pair.dark);
    look.accent_text_light = accent_text_for(look.accent_light);
    look.accent_text_dark = accent_text_for(look.accent_dark);
}

}  // namespace

void apply_colors(Look& look, std::string_view colour_name) {
    const auto before = appearance_look_fields(look);
    set_accent_colours(look, colour_name);
    if (appearance_look_fields(look) != before) look.notify();
}

void apply_window_look(UiGlobals& globals, const Config& config, Appearance appearance, bool reduce_motion) {
    const WindowLookValues values = window_look_values(config, appearance, reduce_motion);
    Look& look = *globals.look;
    const auto before = appearance_look_fields(look);
    // Look::dark() reads this number: 0 follows the context, 2 is dark, other values are light.
    // The enumerator values of Appearance have to agree with that.
    look.colour_scheme_mode = static_cast<int>(values.appearance);
    look.corner_factor = values.corner_factor;
    look.border_width = values.border_width;
    look.right_to_left = values.right_to_left;
    look.reduce_motion = values.reduce_motion;
    set_accent_colours(look, values.accent_color);
    if (appearance_look_fields(look) != before) look.notify();
}

void apply_appearance(UiGlobals& globals, const Config& config, const std::optional<ColourSet>& contrast,
                      bool reduce_motion) {
    // Holds the recoloured copy for the whole call, since `used` refers to it; the caller's config
    // stays unchanged.
    std::optional<Config> contrasted;
    if (contrast) contrasted = config_with_colour_set(config, *contrast);
    const Config& used = contrasted ? *contrasted : config;
    apply_look(*globals.theme, used);
    apply_window_look(globals, used, used.appearance, reduce_motion);
    // This has to follow apply_window_look(), which derives the accent text from luminance and
    // would overwrite the set's own on_accent colour.
    if (contrasted) {
        Look& look = *globals.look;
        look.accent_text_light = opaque_colour(contrast->on_accent);
        look.accent_text_dark = opaque_colour(contrast->on_accent);
        look.notify();
    }
}

// Passes automatic in place of config.appearance, and false for reduced motion.
void apply_dialog_appearance(UiGlobals& globals, const Config& config) {
    apply_look(*globals.theme, config);
    apply_window_look(globals, config, Appearance::automatic, false);
}

}  // namespace kvn
