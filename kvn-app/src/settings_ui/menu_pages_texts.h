#pragma once
// The texts of the settings pages about the menu itself (Position and size, Content, Header
// and footer, Opening and closing): the singleton `MenuPagesTexts` of Korvelin.App. Every
// property follows the UI language; a list holds a row table's texts by the row's number.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqml.h>

namespace kvn {

// X(property, text id) of every single text.
#define KVN_MENU_PAGES_TEXTS(X)                                                                            \
    X(position, position) X(size, fact_size) X(open_at_mouse_position, open_at_mouse_position)            \
    X(open_at_mouse_hint, open_at_mouse_hint) X(open_submenus, open_submenus)                             \
    X(submenu_direction_hint, submenu_direction_hint) X(also_when_moved, also_when_moved)                 \
    X(also_when_moved_hint, also_when_moved_hint) X(no_effect_at_mouse_position, no_effect_at_mouse_position) \
    X(overlapping_submenus, overlapping_submenus) X(overlapping_submenus_hint, overlapping_submenus_hint)  \
    X(offset, offset) X(offset_hint, offset_hint) X(gap, gap) X(gap_hint, gap_hint)                       \
    X(minimum_width, minimum_width) X(minimum_width_hint, minimum_width_hint) X(size_hint, size_hint)     \
    X(icon_size, icon_size) X(icon_size_hint, icon_size_hint) X(row_height, row_height)                   \
    X(row_height_hint, row_height_hint) X(touchscreen_detected, touchscreen_detected)                     \
    X(maximum_height, maximum_height) X(maximum_height_hint, maximum_height_hint)                         \
    X(minimum_height, minimum_height) X(minimum_height_hint, minimum_height_hint) X(columns, columns)      \
    X(columns_hint, columns_hint) X(width, width) X(icons_side_by_side_hint, icons_side_by_side_hint)     \
    X(maximum_column_width_hint, maximum_column_width_hint) X(column_width_hint, column_width_hint)        \
    X(fit_width_to_names, fit_width_to_names) X(fit_width_hint, fit_width_hint)                           \
    X(no_effect_with_icons_only, no_effect_with_icons_only) X(content, section_content)                   \
    X(only_with_arrange_by_dragging, only_with_arrange_by_dragging)                                       \
    X(custom_order_in_cloud_hint, custom_order_in_cloud_hint) X(hide_patterns_example, hide_patterns_example) \
    X(file_types_example, file_types_example) X(header_and_footer, header_and_footer) X(timing, timing)   \
    X(closing, closing) X(open_submenu_after, open_submenu_after) X(submenu_delay_hint, submenu_delay_hint) \
    X(close_after, close_after) X(close_delay_hint, close_delay_hint)

// The lists: the options of the choice rows (the sort modes' are the shared `Texts`), and each
// rows page's labels and descriptions.
#define KVN_MENU_PAGES_LISTS(X)                                                                            \
    X(direction_choices) X(hidden_file_choices) X(separator_choices) X(content_labels)     \
    X(content_descriptions) X(title_mode_choices) X(bar_position_choices) X(header_footer_labels)          \
    X(header_footer_descriptions) X(closing_labels) X(closing_descriptions)

class MenuPagesTexts : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(MenuPagesTexts)
    QML_SINGLETON
#define KVN_MENU_PAGES_TEXT_PROPERTY(name, id) Q_PROPERTY(QString name READ name NOTIFY language_changed)
#define KVN_MENU_PAGES_LIST_PROPERTY(name) Q_PROPERTY(QStringList name READ name NOTIFY language_changed)
    KVN_MENU_PAGES_TEXTS(KVN_MENU_PAGES_TEXT_PROPERTY)
    KVN_MENU_PAGES_LISTS(KVN_MENU_PAGES_LIST_PROPERTY)

public:
    explicit MenuPagesTexts(QObject* parent = nullptr);

#define KVN_MENU_PAGES_TEXT_GETTER(name, id) QString name() const;
#define KVN_MENU_PAGES_LIST_GETTER(name) QStringList name() const;
    KVN_MENU_PAGES_TEXTS(KVN_MENU_PAGES_TEXT_GETTER)
    KVN_MENU_PAGES_LISTS(KVN_MENU_PAGES_LIST_GETTER)
#undef KVN_MENU_PAGES_TEXT_GETTER
#undef KVN_MENU_PAGES_LIST_GETTER

Q_SIGNALS:
    void language_changed();
};

}  // namespace kvn
