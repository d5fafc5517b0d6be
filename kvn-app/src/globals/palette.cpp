/*
 * Works out widget colours on request from the context's scheme and desktop accent, so a getter
 * read after a change already gives the new colour. Both context signals feed the one `changed`
 * signal, at which bindings read the properties again. The accent text follows from the adjusted
 * accent, not from the desktop's raw one.
 */
#include "globals/palette.h"

#include "globals/look.h"

namespace kvn {

Palette::Palette(UiContext& context, QObject* parent) : UiGlobal(parent), context_(context) {
    connect(&context_, &UiContext::colour_scheme_changed, this, &Palette::changed);
    connect(&context_, &UiContext::desktop_accent_changed, this, &Palette::changed);
}

int Palette::colour_scheme() const { return context_.colour_scheme(); }

QColor Palette::accent() const {
    // Only scheme 1 is dark, so a desktop that reports none gets the light set.
    const QColor built_in = dark() ? QColor(0x0a, 0x84, 0xff) : QColor(0x00, 0x7a, 0xff);
    const QColor desktop = context_.desktop_accent();
    if (!desktop.isValid()) return built_in;
    // A grey has no hue; its saturation of 0 keeps it grey.
    const float hue = std::max(desktop.hslHueF(), 0.0f);
    // Only hue and saturation survive: in light mode a grey of 0x30 becomes a mid grey, at the
    // built-in lightness of 0.5.
    return QColor::fromHslF(hue, desktop.hslSaturationF(), built_in.lightnessF()).toRgb();
}

QColor Palette::accent_text() const { return accent_text_for(accent()); }
// The text colour is chosen for the accent, not for `fill`, so it is the fill that gives way.
QColor Palette::under_accent_text(const QColor& fill) const { return fill_under_text(fill, accent_text()); }
QColor Palette::disabled_text() const { return QColor(0x8a, 0x8a, 0x8a); }
QColor Palette::window() const { return dark() ? QColor(0x2b, 0x2b, 0x2b) : QColor(0xef, 0xef, 0xef); }
QColor Palette::window_text() const { return dark() ? QColor(0xff, 0xff, 0xff) : QColor(0, 0, 0); }
QColor Palette::base() const { return dark() ? QColor(0x1e, 0x1e, 0x1e) : QColor(0xff, 0xff, 0xff); }
QColor Palette::alternate_base() const { return dark() ? QColor(0x26, 0x26, 0x26) : QColor(0xf7, 0xf7, 0xf7); }
QColor Palette::text() const { return window_text(); }
QColor Palette::button() const { return dark() ? QColor(0x3a, 0x3a, 0x3a) : QColor(0xef, 0xef, 0xef); }
QColor Palette::button_text() const { return window_text(); }
QColor Palette::mid() const { return dark() ? QColor(0x55, 0x55, 0x55) : QColor(0xb8, 0xb8, 0xb8); }
QColor Palette::placeholder_text() const { return dark() ? QColor(0x8c, 0x8c, 0x8c) : QColor(0x80, 0x80, 0x80); }

SchemeSelector::SchemeSelector(Palette& palette, QObject* parent) : UiGlobal(parent), palette_(palette) {
    connect(&palette_, &Palette::changed, this, &SchemeSelector::changed);
}

}  // namespace kvn
