/*
 * Looks up each text by its id in the shared UI context at the moment it is read, so the object
 * holds no copy that could go stale. The constructor passes the context's language signal on as
 * this object's own, and markup bound to a property then reads it again. The two texts with an
 * argument go through the same lookup, with the caller's string as a one-item list.
 */
#include "settings_ui/settings_texts.h"

#include "texts/text_ids.h"
#include "texts/ui_context.h"

namespace kvn {

SettingsTexts::SettingsTexts(QObject* parent) : QObject(parent) {
    // Signal to signal, so no slot is needed; without it bindings would keep the text they read
    // first. With `this` as the receiver, Qt drops the connection when the object is destroyed.
    connect(&ui_context(), &UiContext::language_changed, this, &SettingsTexts::language_changed);
}

// The `kvn::` is needed in every getter: inside a QObject class a plain `tr` finds QObject's
// static `tr` and never reaches the namespace's function.
QString SettingsTexts::like_main_menu() const { return kvn::tr(ui_context(), txt::like_main_menu); }
QString SettingsTexts::locked_by_organization() const { return kvn::tr(ui_context(), txt::locked_by_organization); }
QString SettingsTexts::locked_for_all_menus() const { return kvn::tr(ui_context(), txt::locked_for_all_menus); }
QString SettingsTexts::reset() const { return kvn::tr(ui_context(), txt::reset); }
QString SettingsTexts::undo() const { return kvn::tr(ui_context(), txt::undo); }
QString SettingsTexts::reset_section_only() const { return kvn::tr(ui_context(), txt::reset_section_only); }
QString SettingsTexts::back_to_previous_settings() const {
    return kvn::tr(ui_context(), txt::back_to_previous_settings);
}
QString SettingsTexts::press_shortcut() const { return kvn::tr(ui_context(), txt::press_shortcut); }
// The id is the one with the ellipsis, unlike the property's name.
QString SettingsTexts::add() const { return kvn::tr(ui_context(), txt::add_ellipsis); }
QString SettingsTexts::remove() const { return kvn::tr(ui_context(), txt::remove); }
QString SettingsTexts::standard() const { return kvn::tr(ui_context(), txt::standard); }
QString SettingsTexts::accent_colour() const { return kvn::tr(ui_context(), txt::accent_colour); }
QString SettingsTexts::colour_code() const { return kvn::tr(ui_context(), txt::colour_code); }
QString SettingsTexts::done() const { return kvn::tr(ui_context(), txt::done); }
QString SettingsTexts::for_dark_mode() const { return kvn::tr(ui_context(), txt::for_dark_mode); }
QString SettingsTexts::for_light_mode() const { return kvn::tr(ui_context(), txt::for_light_mode); }
QStringList SettingsTexts::page_names() const {
    QStringList names;
    // The position is the page's index: `page_general` is 0, `page_about` is 11.
    for (const TextId id : {txt::page_general, txt::kind_folder, txt::section_appearance, txt::colours,
                            txt::position_and_size, txt::section_content, txt::page_header_and_footer, txt::folder_rules,
                            txt::page_opening_and_closing, txt::page_interaction, txt::page_advanced, txt::page_about})
        names.push_back(kvn::tr(ui_context(), id));
    return names;
}
QString SettingsTexts::app_name() const { return kvn::tr(ui_context(), txt::app_name); }
QString SettingsTexts::settings_for() const { return kvn::tr(ui_context(), txt::settings_for); }
QString SettingsTexts::changes_apply_on_close() const { return kvn::tr(ui_context(), txt::changes_apply_on_close); }
QString SettingsTexts::main_menu_only_page() const { return kvn::tr(ui_context(), txt::main_menu_only_page); }
QString SettingsTexts::version_line(const QString& version) const {
    return kvn::tr(ui_context(), txt::update_version, {version});
}
QString SettingsTexts::colour_click_hint(const QString& part) const {
    return kvn::tr(ui_context(), txt::colour_click_hint, {part});
}

}  // namespace kvn
