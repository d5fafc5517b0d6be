/*
 * Offers markup its texts as read-only properties that share one change signal, so a single
 * emission makes all bound texts be read again. The getters are const and work without stored
 * state, which leaves the object nothing to refresh itself. Texts that need an argument are
 * invokable methods instead, because a property read cannot carry one.
 */
#pragma once
// The fixed texts of the settings window's widgets, the singleton `SettingsTexts` of
// Korvelin.App; every property follows the UI language.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqml.h>

namespace kvn {

// A further fixed text needs a property with the NOTIFY signal, a getter here and its lookup in
// the source file; without NOTIFY a binding would not follow a language change.
class SettingsTexts : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(SettingsTexts)
    QML_SINGLETON
    Q_PROPERTY(QString like_main_menu READ like_main_menu NOTIFY language_changed)
    Q_PROPERTY(QString locked_by_organization READ locked_by_organization NOTIFY language_changed)
    Q_PROPERTY(QString locked_for_all_menus READ locked_for_all_menus NOTIFY language_changed)
    Q_PROPERTY(QString reset READ reset NOTIFY language_changed)
    Q_PROPERTY(QString undo READ undo NOTIFY language_changed)
    Q_PROPERTY(QString reset_section_only READ reset_section_only NOTIFY language_changed)
    Q_PROPERTY(QString back_to_previous_settings READ back_to_previous_settings NOTIFY language_changed)
    Q_PROPERTY(QString press_shortcut READ press_shortcut NOTIFY language_changed)
    Q_PROPERTY(QString add READ add NOTIFY language_changed)
    Q_PROPERTY(QString remove READ remove NOTIFY language_changed)
    Q_PROPERTY(QString standard READ standard NOTIFY language_changed)
    Q_PROPERTY(QString accent_colour READ accent_colour NOTIFY language_changed)
    Q_PROPERTY(QString colour_code READ colour_code NOTIFY language_changed)
    Q_PROPERTY(QString done READ done NOTIFY language_changed)
    Q_PROPERTY(QString for_dark_mode READ for_dark_mode NOTIFY language_changed)
    Q_PROPERTY(QString for_light_mode READ for_light_mode NOTIFY language_changed)
    // The window's own: the twelve page names in list order, the sidebar's texts.
    Q_PROPERTY(QStringList page_names READ page_names NOTIFY language_changed)
    Q_PROPERTY(QString app_name READ app_name NOTIFY language_changed)
    Q_PROPERTY(QString settings_for READ settings_for NOTIFY language_changed)
    Q_PROPERTY(QString changes_apply_on_close READ changes_apply_on_close NOTIFY language_changed)
    Q_PROPERTY(QString main_menu_only_page READ main_menu_only_page NOTIFY language_changed)

public:
    // The parent must stay optional: the QML engine creates the singleton itself and needs a
    // constructor it can call without arguments.
    explicit SettingsTexts(QObject* parent = nullptr);

    QString like_main_menu() const;
    QString locked_by_organization() const;
    QString locked_for_all_menus() const;
    QString reset() const;
    QString undo() const;
    QString reset_section_only() const;
    QString back_to_previous_settings() const;
    QString press_shortcut() const;
    QString add() const;
    QString remove() const;
    QString standard() const;
    QString accent_colour() const;
    QString colour_code() const;
    QString done() const;
    QString for_dark_mode() const;
    QString for_light_mode() const;
    // Builds a new list on each read, so a language change replaces the whole list for whatever is
    // bound to it, while the indexes keep their meaning.
    QStringList page_names() const;
    QString app_name() const;
    QString settings_for() const;
    QString changes_apply_on_close() const;
    QString main_menu_only_page() const;
    // "Version <version>".
    Q_INVOKABLE QString version_line(const QString& version) const;
    // A colour target's help: "<part>: click to change the colour".
    Q_INVOKABLE QString colour_click_hint(const QString& part) const;

Q_SIGNALS:
    // Covers the properties only. A binding that calls `version_line` or `colour_click_hint` is
    // not run again by this signal unless it also reads one of the properties or its argument
    // changes.
    void language_changed();
};

}  // namespace kvn
