#pragma once
// The texts of the rules editor's sections (filter, search, appearance, custom order, names and
// an entry's own name and icon): the singleton `RuleSectionsTexts` of Korvelin.App. Every
// property follows the UI language; the option lists are the shared `Texts`'.
#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

namespace kvn {

// X(property, text id) of every single text.
#define KVN_RULE_SECTIONS_TEXTS(X)                                                                         \
    X(content, section_content) X(show, show) X(show_hint, filter_hint) X(file_types, file_types)         \
    X(file_types_hint, pattern_syntax_hint) X(file_types_example, rules_file_types_example)               \
    X(also_hide, also_hide) X(also_hide_hint, only_here_and_below) X(also_hide_example, also_hide_example) \
    X(filter_note, rules_filter_note) X(search, rules_search) X(fuzzy_search, fuzzy_search)               \
    X(fuzzy_search_hint, fuzzy_search_hint) X(also_search_subfolders, also_search_subfolders)             \
    X(subfolders_hint, rules_subfolders_hint) X(appearance, section_appearance) X(sorting, sorting)       \
    X(sorting_hint, sorting_hint) X(file_extensions, file_extensions) X(extensions_hint, extensions_hint)  \
    X(without_custom_icon, without_custom_icon) X(without_custom_icon_hint, without_custom_icon_hint)     \
    X(custom_order, custom_order) X(custom_order_hint, custom_order_hint) X(reset, reset)                 \
    X(custom_names_and_icons, custom_names_and_icons) X(no_custom_names, no_custom_names)                 \
    X(custom_names_hint, custom_names_hint) X(name, name) X(empty_is_file_name, empty_is_file_name)        \
    X(icon, icon) X(like_system, like_system) X(custom_image, custom_image)                               \
    X(choose_image, choose_image_ellipsis)

class RuleSectionsTexts : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(RuleSectionsTexts)
    QML_SINGLETON
#define KVN_RULE_SECTIONS_TEXT_PROPERTY(name, id) Q_PROPERTY(QString name READ name NOTIFY language_changed)
    KVN_RULE_SECTIONS_TEXTS(KVN_RULE_SECTIONS_TEXT_PROPERTY)
#undef KVN_RULE_SECTIONS_TEXT_PROPERTY

public:
    explicit RuleSectionsTexts(QObject* parent = nullptr);

#define KVN_RULE_SECTIONS_TEXT_GETTER(name, id) QString name() const;
    KVN_RULE_SECTIONS_TEXTS(KVN_RULE_SECTIONS_TEXT_GETTER)
#undef KVN_RULE_SECTIONS_TEXT_GETTER

    // The entry override editor's title: "Display of “name”".
    Q_INVOKABLE QString display_of(const QString& file_name) const;

Q_SIGNALS:
    void language_changed();
};

}  // namespace kvn
