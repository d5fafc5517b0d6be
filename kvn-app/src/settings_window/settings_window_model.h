#pragma once

// What the settings window shows and what leaves it: the window's root takes the model as its
// required property `settings`. The values of every page are properties named as the window
// uses them (settings-interface decision, section 4), written by the logic and read back when a
// page reports a change; the callbacks are the model's methods, handed to the window's logic.

#include <QColor>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <memory>

#include "globals/settings_globals.h"
#include "globals/window_globals.h"
#include "settings_window/setting_rows.h"
#include "settings_stage/settings_stage.h"
#include "settings/window_values.h"

namespace kvn {

// What the window's callbacks ask of the logic. The logic of the settings window implements
// it; the model only passes the calls on, so a call after the logic is gone does nothing.
class SettingsWindowActions {
public:
    virtual ~SettingsWindowActions() = default;
    virtual void setting_changed() = 0;
    virtual void menu_chosen(int index) = 0;
    virtual void edit_menu_settings() = 0;
    virtual void use_main_menu_value(const QString& key) = 0;
    virtual void section_reset(int id) = 0;
    virtual void restore_defaults() = 0;
    virtual void undo_restore_defaults() = 0;
    virtual void open_config_file() = 0;
    virtual void show_config_file() = 0;
    virtual void drag_window() = 0;
    virtual void check_updates() = 0;
    virtual void export_settings() = 0;
    virtual void import_settings() = 0;
    virtual void import_confirmed() = 0;
    virtual void import_cancelled() = 0;
    virtual void open_v1_import() = 0;
    virtual void show_log_folder() = 0;
    virtual void reset_menu_position() = 0;
    virtual void show_whats_new() = 0;
    virtual void show_help() = 0;
    virtual void write_support_mail() = 0;
};

// The Folder page and the Interaction page's file manager program.
class FoldersActions {
public:
    virtual ~FoldersActions() = default;
    virtual void pick_menu_folder() = 0;
    virtual void add_folder() = 0;
    virtual void add_applications_folder() = 0;
    virtual void remove_extra_folder(int index) = 0;
    virtual void extra_folder_selected() = 0;
    virtual void extra_folder_options_changed() = 0;
    virtual void pick_file_manager() = 0;
    virtual void file_manager_choice() = 0;
};

// The hot-key rows: a click starts or ends a row's key capture.
class HotkeyActions {
public:
    virtual ~HotkeyActions() = default;
    virtual void hotkey_capture() = 0;
    virtual void hotkey_capture_changed() = 0;
    virtual void menu_hotkey_capture() = 0;
    virtual void link_hotkey_capture() = 0;
    virtual void link_hotkey_remove() = 0;
    virtual void menu_hotkey_remove() = 0;
    virtual void hotkey_default() = 0;
    virtual void mouse_button_capture() = 0;
    virtual void mouse_button_remove() = 0;
};

// The General page's app icon and autostart.
class GeneralActions {
public:
    virtual ~GeneralActions() = default;
    virtual void app_icon_chosen(int index) = 0;
    virtual void pick_app_icon() = 0;
    virtual void autostart_toggled() = 0;
};

// The Appearance and Colours pages.
class LookActions {
public:
    virtual ~LookActions() = default;
    virtual void pick_background_image() = 0;
    virtual void remove_background_image() = 0;
    virtual void colour_preset(int index) = 0;
    virtual void colour_preset_hover(int index) = 0;
    virtual void open_colour_picker_popup(int target) = 0;
    virtual void colour_picked(int target, bool dark, const QString& text) = 0;
    virtual void colour_preview(int target, bool dark, const QColor& colour) = 0;
};

// What the Folder rules page's callbacks ask of the logic; choices are the editor's numbers
// (see RuleChoices), the handlers without arguments read the page's properties.
class FolderRulesActions {
public:
    virtual ~FolderRulesActions() = default;
    virtual void folder_rules_opened(int row) = 0;
    virtual void remove_folder_rules(int row) = 0;
    virtual void separate_menu_toggled() = 0;
    virtual void menu_tray_icon_toggled() = 0;
    virtual void menu_name_edited() = 0;
    virtual void menu_icon_chosen(int choice) = 0;
    virtual void filter_preset_chosen(int preset) = 0;
    virtual void filter_patterns_edited() = 0;
    virtual void rule_sort_chosen(int choice) = 0;
    virtual void rule_extensions_chosen(int choice) = 0;
    virtual void rule_without_icon_chosen(int choice) = 0;
    virtual void rule_fuzzy_chosen(int choice) = 0;
    virtual void rule_subfolders_chosen(int choice) = 0;
    virtual void override_selected() = 0;
    virtual void override_name_edited() = 0;
    virtual void override_icon_reset() = 0;
    virtual void override_removed() = 0;
    // The custom order section and the names section's pickers.
    virtual void custom_order_reset() = 0;
    virtual void pick_override_item() = 0;
    virtual void pick_override_icon() = 0;
    // The page's list and the separate menu's icon: the pickers and the programs menu.
    virtual void pick_rules_folder() = 0;
    virtual void add_programs_menu() = 0;
    virtual void pick_menu_icon() = 0;
};

// The window's own state beyond the setting values: X(type, name, initial value).
#define KVN_SETTINGS_WINDOW_STATE(X)                                                         \
    X(int, current_page, 0)                                                                  \
    X(QString, app_version, {})                                                              \
    X(QString, config_file_location, {})                                                     \
    X(bool, touchscreen, false)                                                              \
    X(bool, mouse_trigger_available, true)                                                   \
    X(bool, mouse_section_shown, true)                                                       \
    X(bool, restart_on_close, false)                                                         \
    X(QString, save_status, {})                                                              \
    X(QString, file_chooser_notice, {})                                                      \
    X(bool, defaults_restored, false)                                                        \
    X(QString, restore_defaults_note, {})                                                    \
    X(QString, update_status, {})                                                            \
    X(QString, available_version, {})                                                        \
    X(bool, update_check_running, false)                                                     \
    X(bool, error_reports_available, false)                                                  \
    X(bool, tray_host_present, false)                                                        \
    X(bool, stage_held, false)                                                               \
    X(bool, window_closed, false)                                                            \
    X(QStringList, menu_choices, {})                                                         \
    X(int, edited_menu, 0)                                                                   \
    X(QList<int>, section_states, {})                                                        \
    X(bool, hotkey_capturing, false)                                                         \
    X(bool, menu_hotkey_capturing, false)                                                    \
    X(bool, link_hotkey_capturing, false)                                                    \
    X(bool, mouse_capturing, false)                                                          \
    X(QString, hotkey_status, {})                                                            \
    X(QString, link_hotkey_status, {})                                                       \
    X(QString, captured_hotkey_text, {})                                                     \
    X(QString, menu_hotkey_text, {})                                                         \
    X(int, rules_menu_index, -1)                                                             \
    X(QVariantList, other_root_rows, {})                                                     \
    X(int, app_icon_error, 0)                                                                \
    X(QImage, app_icon_image, {})                                                            \
    X(QImage, window_icon, {})                                                               \
    X(bool, app_icon_loaded, false)                                                          \
    X(bool, autostart_enabled, false)                                                        \
    X(bool, header_button_flagged, false)                                                    \
    X(QImage, menu_folder_icon, {})                                                          \
    X(bool, menu_folder_has_icon, false)                                                     \
    X(QString, menu_folder_name, {})                                                         \
    X(QString, menu_folder_path_text, {})                                                    \
    X(QVariantList, extra_folder_rows, {})                                                   \
    X(int, selected_extra_folder, -1)                                                        \
    X(bool, selected_extra_recursive, false)                                                 \
    X(bool, selected_extra_only_files, false)                                                \
    X(bool, selected_extra_search_only, false)                                               \
    X(int, selected_rule_folder, -1)                                                         \
    X(QString, more_menu_folders_text, {})                                                   \
    X(bool, any_menu_apps, false)                                                            \
    X(QString, autostart_status, {})                                                         \
    X(QImage, stage_file_manager_icon, {})                                                   \
    X(QVariantList, colour_pairs, {})                                                        \
    X(QVariantList, preset_swatches, {})                                                     \
    X(QString, highlighted_keys, {})                                                         \
    X(QString, selected_key, {})                                                             \
    X(bool, show_updates, false)                                                             \
    X(bool, show_v1_import, false)                                                           \
    X(QString, config_file_result, {})                                                       \
    X(QString, import_changes, {})                                                           \
    X(QString, support_address, {})                                                          \
    X(QVariantList, rule_folders, {})                                                        \
    X(bool, confirm_remove, false)                                                           \
    X(int, rules_tab, 0)                                                                     \
    X(bool, separate_menu, false)                                                            \
    X(QString, menu_name, {})                                                                \
    X(int, menu_icon_kind, 0)                                                                \
    X(bool, menu_tray_icon, false)                                                           \
    X(int, filter_preset, 0)                                                                 \
    X(QString, filter_show_text, {})                                                         \
    X(QString, filter_hide_text, {})                                                         \
    X(int, sort_choice, 0)                                                                   \
    X(int, hide_extensions_choice, 0)                                                        \
    X(int, without_icon_choice, 0)                                                           \
    X(int, search_fuzzy_choice, 0)                                                           \
    X(int, search_subfolders_choice, 0)                                                      \
    X(bool, custom_order_present, false)                                                     \
    X(QVariantList, override_rows, {})                                                       \
    X(int, selected_override, -1)                                                            \
    X(QString, override_name, {})                                                            \
    X(QString, override_file_name, {})                                                       \
    X(bool, override_has_icon, false)                                                        \
    X(QImage, background_picture, {})                                                       \
    X(bool, background_picture_loaded, false)                                                \
    X(int, colour_picker_target, -2)                                                         \
    X(bool, colour_picker_dark, false)                                                       \
    X(bool, colour_picker_popup, false)

// The markup of each page of the window, in list order (twelve pages).
inline constexpr int settings_page_count = 12;
QUrl settings_page_markup(int page);
// The Colours page: its parts, and the stage's coloured parts it shows, open the colour picker.
inline constexpr int settings_page_colours = 3;
// The colour picker's markup, loaded by its URL: the toolkit's popup types are not among the
// window's, and load only for a page that opens the picker.
QUrl settings_colour_picker_markup();

class SettingsWindowModel : public QObject, public ColourCodes {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window's logic")

#define KVN_SETTINGS_PROPERTY(type, name) Q_PROPERTY(type name READ name WRITE set_##name NOTIFY name##_changed)
#define KVN_SETTINGS_NUMBER_PROPERTY(name) KVN_SETTINGS_PROPERTY(double, name)
#define KVN_SETTINGS_INDEX_PROPERTY(name) KVN_SETTINGS_PROPERTY(int, name)
#define KVN_SETTINGS_FLAG_PROPERTY(name) KVN_SETTINGS_PROPERTY(bool, name)
#define KVN_SETTINGS_TEXT_PROPERTY(name) KVN_SETTINGS_PROPERTY(QString, name)
#define KVN_SETTINGS_ROWS_PROPERTY(name) Q_PROPERTY(kvn::SettingRows* name READ name CONSTANT)
#define KVN_SETTINGS_STATE_PROPERTY(type, name, initial) KVN_SETTINGS_PROPERTY(type, name)
    KVN_SETTINGS_VALUES(KVN_SETTINGS_NUMBER_PROPERTY, KVN_SETTINGS_INDEX_PROPERTY, KVN_SETTINGS_FLAG_PROPERTY,
                        KVN_SETTINGS_TEXT_PROPERTY, KVN_SETTINGS_ROWS_PROPERTY)
    KVN_SETTINGS_WINDOW_STATE(KVN_SETTINGS_STATE_PROPERTY)
    // The sample menu beside the pages and its demonstrations; none: the stage stays empty.
    Q_PROPERTY(kvn::SettingsStage* stage READ stage CONSTANT)

public:
    explicit SettingsWindowModel(QObject* parent = nullptr);
    ~SettingsWindowModel() override;

#define KVN_SETTINGS_ACCESSORS(type, name) \
    type name() const { return name##_; }  \
    void set_##name(const type& value);
#define KVN_SETTINGS_NUMBER_ACCESSORS(name) KVN_SETTINGS_ACCESSORS(double, name)
#define KVN_SETTINGS_INDEX_ACCESSORS(name) KVN_SETTINGS_ACCESSORS(int, name)
#define KVN_SETTINGS_FLAG_ACCESSORS(name) KVN_SETTINGS_ACCESSORS(bool, name)
#define KVN_SETTINGS_TEXT_ACCESSORS(name) KVN_SETTINGS_ACCESSORS(QString, name)
#define KVN_SETTINGS_ROWS_ACCESSOR(name) \
    SettingRows* name() const { return name##_.get(); }
#define KVN_SETTINGS_STATE_ACCESSORS(type, name, initial) KVN_SETTINGS_ACCESSORS(type, name)
    KVN_SETTINGS_VALUES(KVN_SETTINGS_NUMBER_ACCESSORS, KVN_SETTINGS_INDEX_ACCESSORS,
                        KVN_SETTINGS_FLAG_ACCESSORS, KVN_SETTINGS_TEXT_ACCESSORS, KVN_SETTINGS_ROWS_ACCESSOR)
    KVN_SETTINGS_WINDOW_STATE(KVN_SETTINGS_STATE_ACCESSORS)

    SettingsStage* stage() const { return stage_; }
    // Set once, before the window is built.
    void set_stage(SettingsStage* stage) { stage_ = stage; }

    EditedMenu* edited_menu_state() const { return edited_menu_state_.get(); }
    PolicyLocks* policy_locks() const { return policy_locks_.get(); }

    // Every value of the pages at once: written (each property told only when it changed, each
    // row list row by row) and read back.
    void set_values(const SettingsValues& values);
    SettingsValues values() const;
    // The header and footer rows and their eight values alone.
    void set_header_footer(const SettingsValues& values);

    Q_INVOKABLE QUrl page_markup(int page) const { return settings_page_markup(page); }

    // The window's callbacks.
    Q_INVOKABLE void setting_changed();
    Q_INVOKABLE void menu_chosen(int index);
    Q_INVOKABLE void edit_menu_settings();
    Q_INVOKABLE void section_reset(int id);
    Q_INVOKABLE void restore_defaults();
    Q_INVOKABLE void undo_restore_defaults();
    Q_INVOKABLE void hotkey_capture();
    Q_INVOKABLE void hotkey_capture_changed();
    Q_INVOKABLE void menu_hotkey_capture();
    Q_INVOKABLE void link_hotkey_capture();
    Q_INVOKABLE void link_hotkey_remove();
    Q_INVOKABLE void menu_hotkey_remove();
    Q_INVOKABLE void hotkey_default();
    Q_INVOKABLE void mouse_button_capture();
    Q_INVOKABLE void mouse_button_remove();
    Q_INVOKABLE void app_icon_chosen(int index);
    Q_INVOKABLE void pick_app_icon();
    Q_INVOKABLE void autostart_toggled();
    Q_INVOKABLE void open_config_file();
    Q_INVOKABLE void show_config_file();
    Q_INVOKABLE void drag_window();
    Q_INVOKABLE void check_updates();
    Q_INVOKABLE void export_settings();
    Q_INVOKABLE void import_settings();
    // The answer to the changes an import file would make (`import_changes`).
    Q_INVOKABLE void import_confirmed();
    Q_INVOKABLE void import_cancelled();
    Q_INVOKABLE void open_v1_import();
    Q_INVOKABLE void show_log_folder();
    Q_INVOKABLE void reset_menu_position();
    Q_INVOKABLE void show_whats_new();
    Q_INVOKABLE void show_help();
    Q_INVOKABLE void write_support_mail();
    // The Folder rules page's callbacks.
    Q_INVOKABLE void folder_rules_opened(int row);
    Q_INVOKABLE void remove_folder_rules(int row);
    Q_INVOKABLE void separate_menu_toggled();
    Q_INVOKABLE void menu_tray_icon_toggled();
    Q_INVOKABLE void menu_name_edited();
    Q_INVOKABLE void menu_icon_chosen(int choice);
    Q_INVOKABLE void filter_preset_chosen(int preset);
    Q_INVOKABLE void filter_patterns_edited();
    Q_INVOKABLE void rule_sort_chosen(int choice);
    Q_INVOKABLE void rule_extensions_chosen(int choice);
    Q_INVOKABLE void rule_without_icon_chosen(int choice);
    Q_INVOKABLE void rule_fuzzy_chosen(int choice);
    Q_INVOKABLE void rule_subfolders_chosen(int choice);
    Q_INVOKABLE void override_selected();
    Q_INVOKABLE void override_name_edited();
    Q_INVOKABLE void override_icon_reset();
    Q_INVOKABLE void override_removed();
    Q_INVOKABLE void custom_order_reset();
    Q_INVOKABLE void pick_override_item();
    Q_INVOKABLE void pick_override_icon();
    Q_INVOKABLE void pick_rules_folder();
    Q_INVOKABLE void add_programs_menu();
    Q_INVOKABLE void pick_menu_icon();
    // Why the first regular expression of a pattern text is not valid; empty when none fails.
    Q_INVOKABLE QString check_filter_lines(const QString& text) const;
    Q_INVOKABLE void pick_menu_folder();
    Q_INVOKABLE void add_folder();
    Q_INVOKABLE void add_applications_folder();
    Q_INVOKABLE void remove_extra_folder(int index);
    Q_INVOKABLE void extra_folder_selected();
    Q_INVOKABLE void extra_folder_options_changed();
    Q_INVOKABLE void pick_file_manager();
    Q_INVOKABLE void file_manager_choice();
    Q_INVOKABLE void pick_background_image();
    Q_INVOKABLE void remove_background_image();
    Q_INVOKABLE void colour_preset(int index);
    Q_INVOKABLE void colour_preset_hover(int index);
    Q_INVOKABLE void open_colour_picker_popup(int target);
    // The colour picker's result (a colour code, empty for the default) and its live preview.
    Q_INVOKABLE void colour_picked(int target, bool dark, const QString& text);
    Q_INVOKABLE void colour_preview(int target, bool dark, const QColor& colour);
    // "#" and six lower-case digits; alpha is left out.
    Q_INVOKABLE QString colour_to_hex(const QColor& colour) const;
    // The colour fields' conversions: a colour code gives its colour, anything else none.
    QString code_of(const QColor& colour) const override { return colour_to_hex(colour); }
    QColor colour_of(const QString& code) const override;

    void set_actions(SettingsWindowActions* actions);
    void set_folder_rules_actions(FolderRulesActions* actions) { rules_actions_ = actions; }
    void set_folders_actions(FoldersActions* actions) { folders_actions_ = actions; }
    void set_hotkey_actions(HotkeyActions* actions) { hotkey_actions_ = actions; }
    void set_general_actions(GeneralActions* actions) { general_actions_ = actions; }
    void set_look_actions(LookActions* actions) { look_actions_ = actions; }
    // The edited menu and the pinned keys as the window's rows read them (its globals).
    void set_edited_menu(bool editing_other_menu, const QString& name, const QString& menu_keys);
    // From now on the window's own globals carry what the model held, and the setting the
    // window points at.
    void attach_globals(const UiGlobals& globals);

Q_SIGNALS:
#define KVN_SETTINGS_SIGNAL(name) void name##_changed();
#define KVN_SETTINGS_STATE_SIGNAL(type, name, initial) void name##_changed();
    KVN_SETTINGS_VALUES(KVN_SETTINGS_SIGNAL, KVN_SETTINGS_SIGNAL, KVN_SETTINGS_SIGNAL, KVN_SETTINGS_SIGNAL,
                        KVN_SETTINGS_SKIP)
    KVN_SETTINGS_WINDOW_STATE(KVN_SETTINGS_STATE_SIGNAL)

private:
#define KVN_SETTINGS_FIELD(type, name, initial) type name##_ = initial;
#define KVN_SETTINGS_NUMBER_FIELD(name) double name##_ = 0;
#define KVN_SETTINGS_INDEX_FIELD(name) int name##_ = 0;
#define KVN_SETTINGS_FLAG_FIELD(name) bool name##_ = false;
#define KVN_SETTINGS_TEXT_FIELD(name) QString name##_;
#define KVN_SETTINGS_ROWS_FIELD(name) std::unique_ptr<SettingRows> name##_;
    KVN_SETTINGS_VALUES(KVN_SETTINGS_NUMBER_FIELD, KVN_SETTINGS_INDEX_FIELD, KVN_SETTINGS_FLAG_FIELD,
                        KVN_SETTINGS_TEXT_FIELD, KVN_SETTINGS_ROWS_FIELD)
    KVN_SETTINGS_WINDOW_STATE(KVN_SETTINGS_FIELD)
    void connect_edited_menu();

    // Its own until a window is built, then the window's globals that its widgets read.
    std::shared_ptr<EditedMenu> edited_menu_state_;
    std::shared_ptr<PolicyLocks> policy_locks_;
    SettingsWindowActions* actions_ = nullptr;
    FolderRulesActions* rules_actions_ = nullptr;
    FoldersActions* folders_actions_ = nullptr;
    HotkeyActions* hotkey_actions_ = nullptr;
    GeneralActions* general_actions_ = nullptr;
    LookActions* look_actions_ = nullptr;
    SettingsStage* stage_ = nullptr;
};

}  // namespace kvn
