#pragma once
// The fixed texts of the General and Folder pages, the singleton `SettingsPageTexts` of
// Korvelin.App; every property follows the UI language.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqml.h>

namespace kvn {

// X(property, text id) of every plain text of the two pages.
#define KVN_SETTINGS_PAGE_TEXTS(X)                                                                                   \
    X(startup, startup) X(start_at_login, start_at_login) X(start_at_login_hint, start_at_login_hint)                \
    X(show_tray_icon, show_tray_icon) X(tray_icon_hint, tray_icon_hint) X(no_tray_icon_hint, no_tray_icon_hint)      \
    X(app_icon, app_icon) X(icon, icon) X(menu_folder_icon, menu_folder_icon) X(custom_image, custom_image)          \
    X(app_icon_hint, app_icon_hint) X(image_not_copied, image_not_copied) X(image_not_readable, image_not_readable)  \
    X(choose_image, choose_image_ellipsis) X(open_and_close_menu, open_and_close_menu) X(keyboard, keyboard)        \
    X(hotkey_hint, hotkey_hint) X(no_hotkey, no_icon) X(mouse, mouse) X(mouse_button_hint, mouse_button_hint)       \
    X(press_mouse_button, press_mouse_button) X(no_mouse_button, no_mouse_button) X(language, language)              \
    X(language_hint, language_hint) X(menu_folder, menu_folder) X(menu_folder_hint, menu_folder_hint)                \
    X(change, change_ellipsis) X(additional_folders, additional_folders)                                             \
    X(additional_folders_hint, additional_folders_hint) X(no_additional_folders, no_additional_folders)             \
    X(add_applications, add_applications) X(more_menu_folders, more_menu_folders)                                    \
    X(more_menu_folders_hint, more_menu_folders_hint) X(no_more_menu_folders, no_more_menu_folders)                  \
    X(folder_rules, folder_rules_ellipsis) X(additional_folder_only, applies_to_additional_folder_only)              \
    X(include_subfolders, include_subfolders) X(include_subfolders_hint, include_subfolders_hint)                    \
    X(files_only, files_only) X(files_only_hint, files_only_hint) X(search_only, show_only_when_searching)            \
    X(search_only_hint, only_when_searching_hint) X(file_manager, file_manager)                                      \
    X(file_manager_entry, file_manager_entry)

class SettingsPageTexts : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(SettingsPageTexts)
    QML_SINGLETON
#define KVN_SETTINGS_PAGE_TEXT_PROPERTY(name, id) Q_PROPERTY(QString name READ name NOTIFY language_changed)
    KVN_SETTINGS_PAGE_TEXTS(KVN_SETTINGS_PAGE_TEXT_PROPERTY)
#undef KVN_SETTINGS_PAGE_TEXT_PROPERTY
    // The app icon choice: default, the menu folder's icon, a custom image.
    Q_PROPERTY(QStringList app_icon_choices READ app_icon_choices NOTIFY language_changed)
    // "Like the system", then every language by its own name.
    Q_PROPERTY(QStringList language_names READ language_names NOTIFY language_changed)
    // The picture types the app icon takes; the same in every language.
    Q_PROPERTY(QString image_types_hint READ image_types_hint CONSTANT)
    // Where the file-manager entry shows, quoting its label.
    Q_PROPERTY(QString file_manager_entry_hint READ file_manager_entry_hint NOTIFY language_changed)

public:
    explicit SettingsPageTexts(QObject* parent = nullptr);

#define KVN_SETTINGS_PAGE_TEXT_READER(name, id) QString name() const;
    KVN_SETTINGS_PAGE_TEXTS(KVN_SETTINGS_PAGE_TEXT_READER)
#undef KVN_SETTINGS_PAGE_TEXT_READER
    QStringList app_icon_choices() const;
    QStringList language_names() const;
    QString image_types_hint() const { return QStringLiteral("PNG, SVG, JPEG"); }
    QString file_manager_entry_hint() const;
    // "Options for “<name>”".
    Q_INVOKABLE QString options_for(const QString& name) const;

Q_SIGNALS:
    void language_changed();
};

}  // namespace kvn
