#pragma once
// The texts of the settings window's Interaction page, the singleton `InteractionTexts` of
// Korvelin.App; every property follows the UI language.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqml.h>

namespace kvn {

// Each name is the catalogue's name of the text.
#define KVN_INTERACTION_TEXTS(X)                                                                         \
    X(clicking) X(open_folders_with) X(choose_program) X(system_file_manager) X(search)                  \
    X(also_search_subfolders) X(deep_search_hint) X(only_when_preloading) X(fuzzy_search)                \
    X(fuzzy_search_abbreviations_hint) X(drag) X(drag_items) X(drag_items_hint) X(copy_or_move)         \
    X(copy_or_move_hint) X(dropping) X(ask_when_adding_links) X(ask_for_links_hint)                      \
    X(shortcut_for_links) X(no_icon) X(remove) X(link_shortcut_hint) X(ask_when_dropping_files)          \
    X(ask_for_files_hint) X(only_with_single_click_open) X(empty_is_all_file_types) X(reset)

class InteractionTexts : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(InteractionTexts)
    QML_SINGLETON
#define KVN_INTERACTION_TEXT_PROPERTY(name) Q_PROPERTY(QString name READ name NOTIFY language_changed)
    KVN_INTERACTION_TEXTS(KVN_INTERACTION_TEXT_PROPERTY)
    // "Automatic", "Copy", "Move": the drop action's values in order.
    Q_PROPERTY(QStringList drop_action_choices READ drop_action_choices NOTIFY language_changed)
    // "With a double-click", "With one click", "Never".
    Q_PROPERTY(QStringList folder_click_choices READ folder_click_choices NOTIFY language_changed)
    // The one-click rows' labels and descriptions by their place in the section.
    Q_PROPERTY(QStringList one_click_labels READ one_click_labels NOTIFY language_changed)
    Q_PROPERTY(QStringList one_click_hints READ one_click_hints NOTIFY language_changed)
    // The file-manager option rows' labels and descriptions by their place.
    Q_PROPERTY(QStringList file_manager_labels READ file_manager_labels NOTIFY language_changed)
    Q_PROPERTY(QStringList file_manager_hints READ file_manager_hints NOTIFY language_changed)
    // "e.g. desktop, sh".
    Q_PROPERTY(QString extensions_placeholder READ extensions_placeholder NOTIFY language_changed)

public:
    explicit InteractionTexts(QObject* parent = nullptr);

#define KVN_INTERACTION_TEXT_GETTER(name) QString name() const;
    KVN_INTERACTION_TEXTS(KVN_INTERACTION_TEXT_GETTER)
#undef KVN_INTERACTION_TEXT_GETTER
    QStringList drop_action_choices() const;
    QStringList folder_click_choices() const;
    QStringList one_click_labels() const;
    QStringList one_click_hints() const;
    QStringList file_manager_labels() const;
    QStringList file_manager_hints() const;
    QString extensions_placeholder() const;

Q_SIGNALS:
    void language_changed();
};

}  // namespace kvn
