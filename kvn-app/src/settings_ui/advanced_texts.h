/*
 * One macro list of names drives most of the class: it is expanded here into properties and getter
 * declarations, and in the source file into their definitions. A plain text is therefore added by
 * one entry in the list, whose name must also exist as an id in `txt`. The choice lists stand
 * outside it, since each returns several texts, and are declared and defined by hand. The
 * properties share one change signal, so a language change makes bindings to them read again.
 */
#pragma once
// The texts of the settings window's Advanced page, the singleton `AdvancedTexts` of
// Korvelin.App; every property follows the UI language.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqml.h>

namespace kvn {

// Each name is the catalogue's name of the text.
#define KVN_ADVANCED_TEXTS(X)                                                                             \
    X(preloading) X(preloading_hint) X(folder_levels) X(preload_off_hint) X(folder_levels_hint)          \
    X(at_most) X(preload_limit_hint) X(settings_window) X(show_preview_and_help) X(preview_and_help_hint) \
    X(updates) X(new_versions) X(install_automatically_hint) X(notify_only_hint) X(manual_check_hint)    \
    X(get_pre_releases) X(pre_releases_hint) X(check_now_hint) X(install_now) X(check_for_updates)       \
    X(diagnostics) X(log_timing) X(log_timing_hint) X(send_error_reports) X(error_reports_hint)          \
    X(error_reports_local_hint) X(log) X(log_hint) X(open_ellipsis) X(maintenance) X(menu_position)      \
    X(reset_position_hint_taskbar) X(reset) X(configuration_file) X(show_in_file_manager)                \
    X(edit_ellipsis) X(back_up_settings) X(back_up_settings_hint) X(export_ellipsis) X(import_ellipsis)  \
    X(settings_from_version_1) X(found_on_this_computer) X(import_v1_ellipsis) X(default_settings)       \
    X(default_settings_hint) X(restore) X(undo) X(take_over) X(cancel)

class AdvancedTexts : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AdvancedTexts)
    QML_SINGLETON
#define KVN_ADVANCED_TEXT_PROPERTY(name) Q_PROPERTY(QString name READ name NOTIFY language_changed)
    KVN_ADVANCED_TEXTS(KVN_ADVANCED_TEXT_PROPERTY)
    // "Off", "1 level" … "6 levels".
    Q_PROPERTY(QStringList level_choices READ level_choices NOTIFY language_changed)
    // "10,000 items" … "500,000 items".
    Q_PROPERTY(QStringList limit_choices READ limit_choices NOTIFY language_changed)
    // "Install automatically", "Notify only", "Off".
    Q_PROPERTY(QStringList update_choices READ update_choices NOTIFY language_changed)

public:
    // The default parent lets the QML engine create the singleton, which needs a constructor
    // callable without arguments.
    explicit AdvancedTexts(QObject* parent = nullptr);

#define KVN_ADVANCED_TEXT_GETTER(name) QString name() const;
    // Declares one getter per list name: `X(undo)` becomes `QString undo() const;`.
    KVN_ADVANCED_TEXTS(KVN_ADVANCED_TEXT_GETTER)
#undef KVN_ADVANCED_TEXT_GETTER
    QStringList level_choices() const;
    QStringList limit_choices() const;
    QStringList update_choices() const;

Q_SIGNALS:
    void language_changed();
};

}  // namespace kvn
