#pragma once
// The fixed texts of the Appearance and Colours pages, the singleton `LookPageTexts` of
// Korvelin.App; every property follows the UI language.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqml.h>

namespace kvn {

// X(property, catalogue id).
#define KVN_LOOK_PAGE_TEXTS(X)                                                                     \
    X(style, style) X(menu_style_hint, menu_style_hint) X(background_image, background_image)      \
    X(choose_image, choose_image_ellipsis) X(veiled_background_hint, veiled_background_hint)       \
    X(background_image_hint, background_image_hint) X(fade_in_and_out, fade_in_and_out)            \
    X(fade_hint, fade_hint) X(border_width, border_width) X(border_width_hint, border_width_hint)  \
    X(scroll_bar, scroll_bar) X(scroll_bar_width, width) X(scroll_bar_width_hint, width_hint)      \
    X(arrows, colour_arrows) X(arrows_hint, scroll_arrows_hint) X(glass, style_glass)              \
    X(glass_hint, glass_effect_hint) X(transparency, transparency)                                 \
    X(transparency_hint, transparency_hint) X(rounded_corners, rounded_corners)                    \
    X(rounded_corners_hint, rounded_corners_hint) X(corner_radius, corner_radius)                  \
    X(corner_radius_hint, corner_radius_hint) X(presets, presets) X(presets_hint, presets_hint)    \
    X(colours, colours) X(colours_hint, colours_hint) X(theme, theme) X(theme_hint, theme_hint)    \
    X(accent_colour, accent_colour) X(custom_colour, custom_colour)

class LookPageTexts : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(LookPageTexts)
    QML_SINGLETON
#define KVN_LOOK_PAGE_TEXT_PROPERTY(name, id) Q_PROPERTY(QString name READ name NOTIFY language_changed)
    KVN_LOOK_PAGE_TEXTS(KVN_LOOK_PAGE_TEXT_PROPERTY)
#undef KVN_LOOK_PAGE_TEXT_PROPERTY
    // The four menu styles and their descriptions, in the order of `menu_style`.
    Q_PROPERTY(QStringList style_names READ style_names NOTIFY language_changed)
    Q_PROPERTY(QStringList style_descriptions READ style_descriptions NOTIFY language_changed)
    // The glass styles in the order of `glass_style`; the appearance tabs in that of `appearance`.
    Q_PROPERTY(QStringList glass_styles READ glass_styles NOTIFY language_changed)
    Q_PROPERTY(QStringList theme_tabs READ theme_tabs NOTIFY language_changed)

public:
    explicit LookPageTexts(QObject* parent = nullptr);

#define KVN_LOOK_PAGE_TEXT_GETTER(name, id) QString name() const;
    KVN_LOOK_PAGE_TEXTS(KVN_LOOK_PAGE_TEXT_GETTER)
#undef KVN_LOOK_PAGE_TEXT_GETTER
    QStringList style_names() const;
    QStringList style_descriptions() const;
    QStringList glass_styles() const;
    QStringList theme_tabs() const;
    // The accent row's help: "<accent>: colours the selection, buttons and switches".
    Q_INVOKABLE QString accent_hint(const QString& accent) const;

Q_SIGNALS:
    void language_changed();
};

}  // namespace kvn
