/*
 * Holds the settings window's shared values and announces a write only when it alters something.
 * The setters go through `replaced`, so writing an equal value emits nothing and bindings are not
 * evaluated again for it. `use_main_menu_value` stores nothing and only passes the request on as a
 * signal.
 */
#include "globals/settings_globals.h"

namespace kvn {
namespace {

template <class T>
bool replaced(T& field, const T& value) {
    if (field == value) return false;
    field = value;
    return true;
}

}  // namespace

void PolicyLocks::set_locked_keys(const QString& keys) {
    if (replaced(locked_keys_, keys)) Q_EMIT locked_keys_changed();
}

bool PolicyLocks::locked(const QString& key) const {
    // The added spaces force a whole-key match: "font" is not found in " font_size ".
    return !key.isEmpty() && locked_keys_.contains(QLatin1Char(' ') + key + QLatin1Char(' '));
}

void EditedMenu::set_editing_other_menu(bool editing) {
    if (replaced(editing_other_menu_, editing)) Q_EMIT changed();
}

void EditedMenu::set_name(const QString& name) {
    if (replaced(name_, name)) Q_EMIT changed();
}

void EditedMenu::set_per_menu_keys(const QString& keys) {
    if (replaced(per_menu_keys_, keys)) Q_EMIT changed();
}

void EditedMenu::set_menu_keys(const QString& keys) {
    if (replaced(menu_keys_, keys)) Q_EMIT changed();
}

void EditedMenu::use_main_menu_value(const QString& key) { Q_EMIT main_menu_value_wanted(key); }

void SettingsTarget::set_selected_key(const QString& key) {
    if (replaced(selected_key_, key)) Q_EMIT changed();
}

void SettingsTarget::set_highlighted_keys(const QString& keys) {
    if (replaced(highlighted_keys_, keys)) Q_EMIT changed();
}

}  // namespace kvn
