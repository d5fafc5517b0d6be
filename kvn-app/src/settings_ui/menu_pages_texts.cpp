/*
 * Provides texts for the settings window's menu pages, looked up in the shared UI context at each
 * call and not kept. Single texts come from a macro list of name and id pairs, expanded here into
 * getters. Choices and rows come as lists in which the index is the link: labels and descriptions
 * are separate lists that must keep equal length and order. The context's language change is
 * passed on as this object's own signal.
 */
#include "settings_ui/menu_pages_texts.h"

#include <initializer_list>

#include "texts/text_ids.h"
#include "texts/ui_context.h"

namespace kvn {

namespace {

// Translates at the moment of the call and keeps the order of `ids`; an empty list gives an empty
// result.
QStringList menu_pages_text_list(std::initializer_list<TextId> ids) {
    QStringList texts;
    for (const TextId id : ids) texts.push_back(kvn::tr(ui_context(), id));
    return texts;
}

}  // namespace

MenuPagesTexts::MenuPagesTexts(QObject* parent) : QObject(parent) {
    // The receiver is `this`, so Qt drops the connection when the object is destroyed.
    connect(&ui_context(), &UiContext::language_changed, this, &MenuPagesTexts::language_changed);
}

// The first argument names the method, the second the text id, so a text can be offered under
// another name than its id.
#define KVN_MENU_PAGES_TEXT_DEFINITION(name, id) \
    QString MenuPagesTexts::name() const { return kvn::tr(ui_context(), txt::id); }
KVN_MENU_PAGES_TEXTS(KVN_MENU_PAGES_TEXT_DEFINITION)
#undef KVN_MENU_PAGES_TEXT_DEFINITION

QStringList MenuPagesTexts::direction_choices() const {
    return menu_pages_text_list({txt::to_the_left, txt::to_the_right});
}

QStringList MenuPagesTexts::hidden_file_choices() const {
    return menu_pages_text_list({txt::like_system, txt::display, txt::hide});
}

QStringList MenuPagesTexts::separator_choices() const {
    // Only the first choice is translated; the others show the dashes themselves and their count,
    // such as five dashes with (5).
    return {kvn::tr(ui_context(), txt::off), QStringLiteral("--- (3)"), QStringLiteral("----- (5)"),
            QStringLiteral("---------- (10)")};
}

// By the row's number, which is not its place: the separators row is number 15.
QStringList MenuPagesTexts::content_labels() const {
    return menu_pages_text_list({txt::sorting, txt::arrange_items_by_dragging, txt::save_custom_order_in_menu_folder,
                                 txt::save_link_icons_in_menu_folder, txt::hidden_files, txt::hide_file_extensions,
                                 txt::shortcut_arrow, txt::tooltips_on_items, txt::thumbnails,
                                 txt::folder_shortcuts_as_submenu, txt::drives_in_main_menu, txt::only_these_file_types,
                                 txt::show_folders_only, txt::hide, txt::respect_gitignore, txt::separators_from_dashes});
}

QStringList MenuPagesTexts::content_descriptions() const {
    // Entry by entry the descriptions of `content_labels`, 16 in both: index 4 pairs
    // `hidden_files` with `like_system_follows_gtk`, index 15 is the dash separators. An entry
    // added to one list alone would shift the later pairs.
    return menu_pages_text_list({txt::sort_applies_to_all_menus, txt::arrange_by_dragging_hint,
                                 txt::custom_order_in_cloud_hint, txt::link_icons_in_cloud_hint,
                                 txt::like_system_follows_gtk, txt::hide_extensions_hint, txt::shortcut_arrow_hint,
                                 txt::tooltips_hint, txt::thumbnails_hint, txt::folder_links_as_submenu_hint,
                                 txt::drives_hint, txt::only_file_types_hint, txt::show_folders_only_hint,
                                 txt::hide_patterns_hint, txt::respect_gitignore_hint, txt::dash_separators_hint});
}

QStringList MenuPagesTexts::title_mode_choices() const {
    return menu_pages_text_list({txt::path, txt::folder_name, txt::custom_name});
}

QStringList MenuPagesTexts::bar_position_choices() const {
    return menu_pages_text_list({txt::top, txt::bottom, txt::automatic});
}

QStringList MenuPagesTexts::header_footer_labels() const {
    return menu_pages_text_list({txt::title_at_top, txt::main_menu_title, txt::name, txt::double_click_on_folder_name,
                                 txt::search_text, txt::search_text_position, txt::count_at_bottom, txt::icons_only,
                                 txt::more_button, txt::open_folder_button, txt::send_feedback_button,
                                 txt::function_buttons});
}

QStringList MenuPagesTexts::header_footer_descriptions() const {
    // Twelve entries, as in `header_footer_labels`. `search_position_hint` stands at 5 and at 11,
    // since the search text's position and the function buttons share it; without the repeat the
    // last label would have no description.
    return menu_pages_text_list({txt::folder_name_above_columns_hint, txt::title_path_hint, txt::main_menu_title_hint,
                                 txt::open_folder_in_file_manager, txt::search_text_hint, txt::search_position_hint,
                                 txt::count_example_hint, txt::icons_only_hint, txt::more_button_hint,
                                 txt::open_folder_button_hint, txt::feedback_button_hint, txt::search_position_hint});
}

QStringList MenuPagesTexts::closing_labels() const {
    return menu_pages_text_list({txt::close_when_focus_lost, txt::close_after_opening_item, txt::pin_on_open,
                                 txt::reopen_after_closing_program});
}

QStringList MenuPagesTexts::closing_descriptions() const {
    // Pairs with `closing_labels` by index: 2 is `pin_on_open` with `pin_on_open_hint`.
    return menu_pages_text_list({txt::close_on_focus_loss_hint, txt::close_after_opening_hint, txt::pin_on_open_hint,
                                 txt::reopen_hint});
}

}  // namespace kvn
