#pragma once
// The appearance switches of a window that do not depend on the menu's colours, and the
// translated names of the seventeen colour parts.
#include <QAccessible>
#include <QColor>
#include <QObject>
#include <QStringList>

#include "globals/window_globals.h"

namespace kvn {

class Look : public kvn::UiGlobal {
    Q_OBJECT
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    Q_PROPERTY(QColor accent_dark MEMBER accent_dark NOTIFY changed)
    Q_PROPERTY(QColor accent_light MEMBER accent_light NOTIFY changed)
    Q_PROPERTY(int colour_scheme_mode MEMBER colour_scheme_mode NOTIFY changed)
    Q_PROPERTY(double border_width MEMBER border_width NOTIFY changed)
    Q_PROPERTY(double corner_factor MEMBER corner_factor NOTIFY changed)
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(QColor accent_text READ accent_text NOTIFY changed)
    Q_PROPERTY(QColor accent_text_dark MEMBER accent_text_dark NOTIFY changed)
    Q_PROPERTY(QColor accent_text_light MEMBER accent_text_light NOTIFY changed)
    Q_PROPERTY(bool reduce_motion MEMBER reduce_motion NOTIFY changed)
    Q_PROPERTY(bool right_to_left MEMBER right_to_left NOTIFY changed)
    // Whether an assistive technology listens: the parts made only for it exist only then.
    Q_PROPERTY(bool accessibility_active READ accessibility_active WRITE set_accessibility_active NOTIFY
                   accessibility_active_changed)

public:
    explicit Look(UiContext& context, QObject* parent = nullptr);
    ~Look() override;
    Look(const Look&) = delete;
    Look& operator=(const Look&) = delete;

    QColor accent_dark{0x0a, 0x84, 0xff};
    QColor accent_light{0x00, 0x7a, 0xff};
    int colour_scheme_mode = 0;
    double border_width = 1;
    double corner_factor = 1;
    QColor accent_text_dark{0xff, 0xff, 0xff};
    QColor accent_text_light{0xff, 0xff, 0xff};
    bool reduce_motion = false;
    bool right_to_left = false;

    bool dark() const;
    QColor accent() const { return dark() ? accent_dark : accent_light; }
    QColor accent_text() const { return dark() ? accent_text_dark : accent_text_light; }
    // After writing members from code: bindings read them again.
    void notify() { Q_EMIT changed(); }

    bool accessibility_active() const { return accessibility_active_; }
    void set_accessibility_active(bool active);

Q_SIGNALS:
    void changed();
    void accessibility_active_changed();

private:
    // Follows the toolkit's accessibility switching on and off.
    class AccessibilityFollower : public QAccessible::ActivationObserver {
    public:
        explicit AccessibilityFollower(Look& look) : look_(look) {}
        void accessibilityActiveChanged(bool active) override { look_.set_accessibility_active(active); }

    private:
        Look& look_;
    };

    UiContext& context_;
    bool accessibility_active_ = false;
    AccessibilityFollower accessibility_follower_{*this};
};

class ColourPartNames : public kvn::UiGlobal {
    Q_OBJECT
    Q_PROPERTY(QStringList part_names READ part_names NOTIFY language_changed)
    Q_PROPERTY(int pointed_part READ pointed_part WRITE set_pointed_part NOTIFY pointed_part_changed)
    Q_PROPERTY(QStringList part_labels READ part_labels NOTIFY language_changed)
    // The key each part's colour has in config.toml, in light and in dark mode.
    Q_PROPERTY(QStringList light_keys READ light_keys CONSTANT)
    Q_PROPERTY(QStringList dark_keys READ dark_keys CONSTANT)

public:
    explicit ColourPartNames(UiContext& context, QObject* parent = nullptr);

    QStringList part_names() const;
    QStringList part_labels() const;
    QStringList light_keys() const;
    QStringList dark_keys() const;
    int pointed_part() const { return pointed_part_; }
    void set_pointed_part(int part);

Q_SIGNALS:
    void language_changed();
    void pointed_part_changed();

private:
    UiContext& context_;
    int pointed_part_ = -2;
};

// Relative luminance of an sRGB colour, 0..1.
double relative_luminance(const QColor& colour);
// Black on light accents (luminance above 0.55), white otherwise.
QColor accent_text_for(const QColor& accent);
// How far two colours stand apart for a reader, 1 (alike) to 21 (black and white).
double contrast_ratio(const QColor& a, const QColor& b);
// The fill with its lightness moved away from the text's, in its hue and saturation, until the
// text on it reaches the ratio; unchanged when it does already.
QColor fill_under_text(const QColor& fill, const QColor& text, double ratio = 4.5);
// The menu's border: 1 plus the extra pixels of `border_width_pixels`, scaled with the size.
double look_border_width(int size_percent, int border_width_pixels);
double look_corner_factor(bool rounded_corners, int corner_radius_percent);

}  // namespace kvn
