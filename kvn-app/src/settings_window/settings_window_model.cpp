/*
 * Stands between the settings window's markup and the logic behind it. Values come in through
 * set_values or the single setters, which signal only real changes, and values() reads them back
 * out. Calls from the pages go the other way: most are handed to one of the action pointers and
 * dropped while that pointer is null, while the pattern check and the colour conversions are
 * answered here. Setters and value transfers are generated from the lists KVN_SETTINGS_VALUES and
 * KVN_SETTINGS_WINDOW_STATE, so an entry there reaches each of them. The edited menu and the
 * policy locks start in objects of the model's own, which attach_globals exchanges for the
 * window's.
 */
#include "settings_window/settings_window_model.h"

#include <array>

#include "config/menu_settings.h"
#include "filter/name_pattern.h"
#include "globals/window_globals.h"
#include "settings_window/look_page.h"
#include "settings/menu_editing.h"
#include "window/window_root.h"

namespace kvn {

namespace {

// std::string holds UTF-8 here, as fromStdString expects; toStdString in values() gives UTF-8
// back, so text outside ASCII survives the round trip.
QString text_of(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

QUrl settings_page_markup(int page) {
    // The position in this array is the page number, so the order must follow the window's page
    // list: index 3 is ColoursPage.qml, which settings_page_colours relies on. Too many entries
    // fail to compile, but a missing one would leave a null pointer at the end.
    static constexpr std::array<const char*, settings_page_count> files{
        "settings/GeneralPage.qml", "settings/FoldersPage.qml", "settings/pages/AppearancePage.qml",
        "settings/pages/ColoursPage.qml", "settings/pages/PositionSizePage.qml", "settings/pages/ContentPage.qml",
        "settings/pages/HeaderFooterPage.qml", "settings/pages/SettingsFolderRulesPage.qml",
        "settings/pages/OpenClosePage.qml", "settings/pages/InteractionPage.qml", "settings/pages/AdvancedPage.qml",
        "settings/pages/AboutPage.qml"};
    // Checked before the cast: -1 as std::size_t would become a huge index. -1 and 12 both give an
    // empty URL, 0 to 11 a page.
    if (page < 0 || page >= settings_page_count) return {};
    return module_markup(files[static_cast<std::size_t>(page)]);
}

QUrl settings_colour_picker_markup() { return module_markup("settings/ColourPickerHost.qml"); }

// Each row list is created here and kept for the model's whole life, because its property is
// CONSTANT and hands out the raw pointer. Later changes replace the rows inside a list, not the
// list object.
SettingsWindowModel::SettingsWindowModel(QObject* parent)
    : QObject(parent),
#define KVN_SETTINGS_ROWS_MAKE(name) name##_(std::make_unique<SettingRows>()),
      KVN_SETTINGS_ROW_LISTS(KVN_SETTINGS_ROWS_MAKE)
#undef KVN_SETTINGS_ROWS_MAKE
      edited_menu_state_(std::make_shared<EditedMenu>()),
      policy_locks_(std::make_shared<PolicyLocks>()) {
    // Set once here; attach_globals copies the text into the window's object, so it need not be
    // worked out again.
    edited_menu_state_->set_per_menu_keys(QString::fromStdString(key_list_text(menu_setting_keys())));
    connect_edited_menu();
}

SettingsWindowModel::~SettingsWindowModel() = default;

// The comparison keeps an unchanged write silent, which also ends the loop when a page's handler
// writes the same value back. The field is stored before the signal, so a handler that reads the
// property already gets the new value.
#define KVN_SETTINGS_SETTER(type, name)                           \
    void SettingsWindowModel::set_##name(const type& value) {     \
        if (name##_ == value) return;                             \
        name##_ = value;                                          \
        Q_EMIT name##_changed();                                  \
    }
#define KVN_SETTINGS_NUMBER_SETTER(name) KVN_SETTINGS_SETTER(double, name)
#define KVN_SETTINGS_INDEX_SETTER(name) KVN_SETTINGS_SETTER(int, name)
#define KVN_SETTINGS_FLAG_SETTER(name) KVN_SETTINGS_SETTER(bool, name)
#define KVN_SETTINGS_TEXT_SETTER(name) KVN_SETTINGS_SETTER(QString, name)
// The initial value is ignored here; the field's declaration in the class uses it.
#define KVN_SETTINGS_STATE_SETTER(type, name, initial) KVN_SETTINGS_SETTER(type, name)
// Row lists get no setter: KVN_SETTINGS_SKIP stands in their place, and set_values changes their
// contents instead.
KVN_SETTINGS_VALUES(KVN_SETTINGS_NUMBER_SETTER, KVN_SETTINGS_INDEX_SETTER, KVN_SETTINGS_FLAG_SETTER,
                    KVN_SETTINGS_TEXT_SETTER, KVN_SETTINGS_SKIP)
KVN_SETTINGS_WINDOW_STATE(KVN_SETTINGS_STATE_SETTER)

void SettingsWindowModel::set_values(const SettingsValues& v) {
// Goes through the setters, so signals leave one by one in list order. A handler that runs midway
// and calls values() sees some new and some old values.
#define KVN_SETTINGS_SET_VALUE(name) set_##name(v.name);
#define KVN_SETTINGS_SET_TEXT(name) set_##name(text_of(v.name));
// A row list that is absent from the values leaves the shown rows as they are, which is not the
// same as passing an empty list.
#define KVN_SETTINGS_SET_ROWS(name) \
    if (v.name) name##_->set_rows(*v.name);
    KVN_SETTINGS_VALUES(KVN_SETTINGS_SET_VALUE, KVN_SETTINGS_SET_VALUE, KVN_SETTINGS_SET_VALUE,
                        KVN_SETTINGS_SET_TEXT, KVN_SETTINGS_SET_ROWS)
#undef KVN_SETTINGS_SET_VALUE
#undef KVN_SETTINGS_SET_TEXT
#undef KVN_SETTINGS_SET_ROWS
}

// Reads the fields straight, so it emits nothing and can be called from a change handler.
SettingsValues SettingsWindowModel::values() const {
    SettingsValues v;
#define KVN_SETTINGS_GET_VALUE(name) v.name = name##_;
#define KVN_SETTINGS_GET_TEXT(name) v.name = name##_.toStdString();
#define KVN_SETTINGS_GET_ROWS(name) v.name = name##_->rows();
    KVN_SETTINGS_VALUES(KVN_SETTINGS_GET_VALUE, KVN_SETTINGS_GET_VALUE, KVN_SETTINGS_GET_VALUE,
                        KVN_SETTINGS_GET_TEXT, KVN_SETTINGS_GET_ROWS)
#undef KVN_SETTINGS_GET_VALUE
#undef KVN_SETTINGS_GET_TEXT
#undef KVN_SETTINGS_GET_ROWS
    return v;
}

// Writes only the header and footer part; the other properties keep what the pages hold, even if
// `v` carries different values for them. Absent rows are left alone, as in set_values.
void SettingsWindowModel::set_header_footer(const SettingsValues& v) {
    if (v.header_footer_rows) header_footer_rows_->set_rows(*v.header_footer_rows);
    set_show_directory_title(v.show_directory_title);
    set_title_mode(v.title_mode);
    set_root_name(text_of(v.root_name));
    set_show_search_bar(v.show_search_bar);
    set_search_bar_position(v.search_bar_position);
    set_function_keys_position(v.function_keys_position);
    set_show_count_of_elements_below(v.show_count_of_elements_below);
    set_icon_only(v.icon_only);
}

// The pointer is not owned. Whoever sets it must set null before the object goes away, since the
// null check is all that stops a later call. The same holds for the other action setters.
void SettingsWindowModel::set_actions(SettingsWindowActions* actions) {
    actions_ = actions;
}

// Must run once for each EditedMenu the model takes up. actions_ is looked up when the signal
// arrives, not when connecting, so the constructor can connect before set_actions was called.
void SettingsWindowModel::connect_edited_menu() {
    QObject::connect(edited_menu_state_.get(), &EditedMenu::main_menu_value_wanted, this, [this](const QString& key) {
        if (actions_) actions_->use_main_menu_value(key);
    });
}

// Writes to whichever object is current: the model's own before attach_globals, the window's after
// it.
void SettingsWindowModel::set_edited_menu(bool editing_other_menu, const QString& name, const QString& menu_keys) {
    edited_menu_state_->set_editing_other_menu(editing_other_menu);
    edited_menu_state_->set_name(name);
    edited_menu_state_->set_menu_keys(menu_keys);
}

void SettingsWindowModel::attach_globals(const UiGlobals& globals) {
    // The state is copied before the pointer is exchanged, because the assignment may free the old
    // object. A raw pointer taken earlier from edited_menu_state() must not be used afterwards.
    // Attaching the object already held skips the block, so its signal is not connected twice.
    if (globals.edited_menu && globals.edited_menu != edited_menu_state_) {
        globals.edited_menu->set_per_menu_keys(edited_menu_state_->per_menu_keys());
        globals.edited_menu->set_editing_other_menu(edited_menu_state_->editing_other_menu());
        globals.edited_menu->set_name(edited_menu_state_->name());
        globals.edited_menu->set_menu_keys(edited_menu_state_->menu_keys());
        edited_menu_state_ = globals.edited_menu;
        connect_edited_menu();
    }
    // Same exchange as above, but without a connection, as the model listens to no signal of the
    // locks.
    if (globals.policy_locks && globals.policy_locks != policy_locks_) {
        globals.policy_locks->set_locked_keys(policy_locks_->locked_keys());
        policy_locks_ = globals.policy_locks;
    }
    // The current keys are written first because the signals tell only of later changes; a key
    // selected before the window was built would otherwise not reach it.
    if (SettingsTarget* target = globals.settings_target.get()) {
        target->set_selected_key(selected_key_);
        target->set_highlighted_keys(highlighted_keys_);
        // `target` is also the connection's context, so the connection ends when the target is
        // destroyed and the captured pointer is not used after that.
        QObject::connect(this, &SettingsWindowModel::selected_key_changed, target,
                         [this, target] { target->set_selected_key(selected_key_); });
        QObject::connect(this, &SettingsWindowModel::highlighted_keys_changed, target,
                         [this, target] { target->set_highlighted_keys(highlighted_keys_); });
    }
}

// Makes a model method that calls the method of the same name on `target`. A new callback without
// arguments therefore needs the same name in the action interface, in the model's class and in the
// list below.
#define KVN_FORWARD(target, name) \
    void SettingsWindowModel::name() { if (target) target->name(); }
#define KVN_SETTINGS_ACTION(name) KVN_FORWARD(actions_, name)
KVN_SETTINGS_ACTION(setting_changed)
KVN_SETTINGS_ACTION(edit_menu_settings)
KVN_SETTINGS_ACTION(restore_defaults)
KVN_SETTINGS_ACTION(undo_restore_defaults)
KVN_SETTINGS_ACTION(open_config_file)
KVN_SETTINGS_ACTION(show_config_file)
KVN_SETTINGS_ACTION(drag_window)
KVN_SETTINGS_ACTION(check_updates)
KVN_SETTINGS_ACTION(export_settings)
KVN_SETTINGS_ACTION(import_settings)
KVN_SETTINGS_ACTION(import_confirmed)
KVN_SETTINGS_ACTION(import_cancelled)
KVN_SETTINGS_ACTION(open_v1_import)
KVN_SETTINGS_ACTION(show_log_folder)
KVN_SETTINGS_ACTION(reset_menu_position)
KVN_SETTINGS_ACTION(show_whats_new)
KVN_SETTINGS_ACTION(show_help)
KVN_SETTINGS_ACTION(write_support_mail)
KVN_FORWARD(folders_actions_, pick_menu_folder)
KVN_FORWARD(folders_actions_, add_folder)
KVN_FORWARD(folders_actions_, add_applications_folder)
KVN_FORWARD(folders_actions_, extra_folder_selected)
KVN_FORWARD(folders_actions_, extra_folder_options_changed)
KVN_FORWARD(folders_actions_, pick_file_manager)
KVN_FORWARD(folders_actions_, file_manager_choice)
KVN_FORWARD(hotkey_actions_, hotkey_capture)
KVN_FORWARD(hotkey_actions_, hotkey_capture_changed)
KVN_FORWARD(hotkey_actions_, menu_hotkey_capture)
KVN_FORWARD(hotkey_actions_, link_hotkey_capture)
KVN_FORWARD(hotkey_actions_, link_hotkey_remove)
KVN_FORWARD(hotkey_actions_, menu_hotkey_remove)
KVN_FORWARD(hotkey_actions_, hotkey_default)
KVN_FORWARD(hotkey_actions_, mouse_button_capture)
KVN_FORWARD(hotkey_actions_, mouse_button_remove)
KVN_FORWARD(general_actions_, pick_app_icon)
KVN_FORWARD(general_actions_, autostart_toggled)
KVN_FORWARD(look_actions_, pick_background_image)
KVN_FORWARD(look_actions_, remove_background_image)
#undef KVN_SETTINGS_ACTION

void SettingsWindowModel::menu_chosen(int index) {
    // Written out because KVN_FORWARD makes only methods without arguments; the rule for a null
    // pointer is the same.
    if (actions_) actions_->menu_chosen(index);
}

void SettingsWindowModel::section_reset(int id) {
    if (actions_) actions_->section_reset(id);
}

void SettingsWindowModel::remove_extra_folder(int index) {
    if (folders_actions_) folders_actions_->remove_extra_folder(index);
}

void SettingsWindowModel::app_icon_chosen(int index) {
    if (general_actions_) general_actions_->app_icon_chosen(index);
}

// KVN_FORWARD is expanded where this macro is used, not where it is defined, so it has to stay
// defined until the last rules line.
#define KVN_RULES_ACTION(name) KVN_FORWARD(rules_actions_, name)
// For callbacks with one number, a row or a choice; it is passed on without a range check.
#define KVN_RULES_CHOICE(name) \
    void SettingsWindowModel::name(int value) { if (rules_actions_) rules_actions_->name(value); }
KVN_RULES_CHOICE(folder_rules_opened)
KVN_RULES_CHOICE(remove_folder_rules)
KVN_RULES_ACTION(separate_menu_toggled)
KVN_RULES_ACTION(menu_tray_icon_toggled)
KVN_RULES_ACTION(menu_name_edited)
KVN_RULES_CHOICE(menu_icon_chosen)
KVN_RULES_CHOICE(filter_preset_chosen)
KVN_RULES_ACTION(filter_patterns_edited)
KVN_RULES_CHOICE(rule_sort_chosen)
KVN_RULES_CHOICE(rule_extensions_chosen)
KVN_RULES_CHOICE(rule_without_icon_chosen)
KVN_RULES_CHOICE(rule_fuzzy_chosen)
KVN_RULES_CHOICE(rule_subfolders_chosen)
KVN_RULES_ACTION(override_selected)
KVN_RULES_ACTION(override_name_edited)
KVN_RULES_ACTION(override_icon_reset)
KVN_RULES_ACTION(override_removed)
KVN_RULES_ACTION(custom_order_reset)
KVN_RULES_ACTION(pick_override_item)
KVN_RULES_ACTION(pick_override_icon)
KVN_RULES_ACTION(pick_rules_folder)
KVN_RULES_ACTION(add_programs_menu)
KVN_RULES_ACTION(pick_menu_icon)
#undef KVN_RULES_CHOICE
#undef KVN_RULES_ACTION
#undef KVN_FORWARD

QString SettingsWindowModel::check_filter_lines(const QString& text) const {
    // Needs no action object, so a page gets its answer even while rules_actions_ is null.
    return QString::fromStdString(first_pattern_error(text.toStdString()));
}

void SettingsWindowModel::colour_preset(int index) {
    if (look_actions_) look_actions_->colour_preset(index);
}

void SettingsWindowModel::colour_preset_hover(int index) {
    if (look_actions_) look_actions_->colour_preset_hover(index);
}

void SettingsWindowModel::open_colour_picker_popup(int target) {
    if (look_actions_) look_actions_->open_colour_picker_popup(target);
}

void SettingsWindowModel::colour_picked(int target, bool dark, const QString& text) {
    // The text is handed on unparsed, so an empty one arrives empty and can still mean the
    // default.
    if (look_actions_) look_actions_->colour_picked(target, dark, text);
}

void SettingsWindowModel::colour_preview(int target, bool dark, const QColor& colour) {
    if (look_actions_) look_actions_->colour_preview(target, dark, colour);
}

QColor SettingsWindowModel::colour_of(const QString& code) const {
    const auto parsed = parse_hex_colour(code.toStdString());
    // A code that does not parse gives black with alpha 0. That is still a valid QColor, so
    // callers must tell "none" by the alpha, not by isValid().
    return parsed ? opaque(*parsed) : QColor(0, 0, 0, 0);
}

QString SettingsWindowModel::colour_to_hex(const QColor& colour) const {
    // Each part is padded to two hex digits: red 255, green 128, blue 10 give "#ff800a". Without
    // the padding, 10 would add a single "a" and the code would be one digit short.
    return QStringLiteral("#%1%2%3")
        .arg(colour.red(), 2, 16, QLatin1Char('0'))
        .arg(colour.green(), 2, 16, QLatin1Char('0'))
        .arg(colour.blue(), 2, 16, QLatin1Char('0'));
}

}  // namespace kvn
