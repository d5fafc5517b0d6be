#pragma once
// The texts of the Folder rules page, its rules editor's head, the remove question and the
// separate menu's tab: the singleton `FolderRulesTexts` of Korvelin.App. Every property follows
// the UI language.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqml.h>

namespace kvn {

// X(property, text id) of every single text.
#define KVN_FOLDER_RULES_TEXTS(X)                                                                         \
    X(folder_rules, folder_rules) X(folder_rules_hint, folder_rules_hint) X(no_folder_rules, no_folder_rules) \
    X(add_programs_menu, add_programs_menu) X(remove, remove) X(cancel, cancel)                         \
    X(as_separate_menu, as_own_menu_setting) X(separate_menu_hint, own_tray_icon_opens_folder)          \
    X(separate_menu_note, opens_as_own_menu_note) X(name, name) X(name_hint, empty_is_folder_name)      \
    X(icon, icon) X(icon_hint, for_own_tray_icon) X(tray_icon, own_tray_icon)                           \
    X(tray_icon_hint, own_tray_icon_hint) X(shortcut, shortcut) X(shortcut_hint, own_menu_shortcut_hint) \
    X(no_shortcut, no_icon) X(menu_settings, settings_of_this_menu) X(choose_image, choose_image_ellipsis)

class FolderRulesTexts : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(FolderRulesTexts)
    QML_SINGLETON
#define KVN_FOLDER_RULES_TEXT_PROPERTY(name, id) Q_PROPERTY(QString name READ name NOTIFY language_changed)
    KVN_FOLDER_RULES_TEXTS(KVN_FOLDER_RULES_TEXT_PROPERTY)
#undef KVN_FOLDER_RULES_TEXT_PROPERTY
    // The editor's four tabs: Menu, Content, Appearance, Names.
    Q_PROPERTY(QStringList tabs READ tabs NOTIFY language_changed)
    // The separate menu's icon choices: like the app icon, the folder's icon, a custom image.
    Q_PROPERTY(QStringList icon_choices READ icon_choices NOTIFY language_changed)

public:
    explicit FolderRulesTexts(QObject* parent = nullptr);

#define KVN_FOLDER_RULES_TEXT_GETTER(name, id) QString name() const;
    KVN_FOLDER_RULES_TEXTS(KVN_FOLDER_RULES_TEXT_GETTER)
#undef KVN_FOLDER_RULES_TEXT_GETTER
    QStringList tabs() const;
    QStringList icon_choices() const;
    // "Rules for “{}”" and "Remove all rules for “{}”?" with the folder's name.
    Q_INVOKABLE QString rules_for(const QString& folder) const;
    Q_INVOKABLE QString remove_question(const QString& folder) const;

Q_SIGNALS:
    void language_changed();
};

}  // namespace kvn
