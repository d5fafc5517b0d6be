/*
 * Gives windows their user-visible texts in the current UI language, as read-only properties for
 * fixed wording and as invokable functions for wording that takes values. The properties share one
 * notify signal, so a single language_changed makes every binding to them read its getter again.
 * The functions have no such signal: their result belongs to the language in force at the moment
 * of the call. A Texts object refers to a UiContext for the language and to a window, and owns
 * neither. The window may be set after construction, once its root exists, and texts_global_init
 * then installs the object.
 */
#pragma once
// The texts several windows share, as properties that follow the UI language by themselves,
// and the text functions that fill a catalogue text with arguments.
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <initializer_list>

#include "texts/text_id.h"

namespace kvn {

// A forward declaration is enough because the class below only holds and returns a reference. A
// source file that calls anything on the context has to include texts/ui_context.h itself.
class UiContext;

// The labels of an entry's context menu.
struct ContextMenuLabels {
    // The gadget macro gives the struct a meta-object without making it a QObject, so it can still
    // be copied and returned by value while QML reads its fields by property name. A gadget cannot
    // have signals, so a change of language is reported by the Texts property that returns it. The
    // macro also ends in a private section, which is why the fields need the explicit "public:"
    // even in a struct.
    Q_GADGET
    Q_PROPERTY(QString as_own_menu MEMBER as_own_menu)
    Q_PROPERTY(QString copy_path MEMBER copy_path)
    Q_PROPERTY(QString standard MEMBER standard)
    Q_PROPERTY(QString name_and_icon MEMBER name_and_icon)
    Q_PROPERTY(QString edit_own_menu MEMBER edit_own_menu)
    Q_PROPERTY(QString folder_rules MEMBER folder_rules)
    Q_PROPERTY(QString hide_in_menu MEMBER hide_in_menu)
    Q_PROPERTY(QString information MEMBER information)
    Q_PROPERTY(QString new_folder MEMBER new_folder)
    Q_PROPERTY(QString open MEMBER open)
    Q_PROPERTY(QString open_with MEMBER open_with)
    Q_PROPERTY(QString paste MEMBER paste)
    Q_PROPERTY(QString preview MEMBER preview)
    Q_PROPERTY(QString reset_order MEMBER reset_order)
    Q_PROPERTY(QString show_in_file_manager MEMBER show_in_file_manager)
    Q_PROPERTY(QString move_to_trash MEMBER move_to_trash)

public:
    // The fields have one type, so positional initialisation with two labels swapped still
    // compiles and shows the wrong words; keep the order in step with any code that fills the
    // struct that way. A field left unset is an empty QString, which gives a blank label and no
    // error. A new label needs both a field here and a MEMBER property above, or QML cannot see
    // it.
    QString as_own_menu;
    QString copy_path;
    QString standard;
    QString name_and_icon;
    QString edit_own_menu;
    QString folder_rules;
    QString hide_in_menu;
    QString information;
    QString new_folder;
    QString open;
    QString open_with;
    QString paste;
    QString preview;
    QString reset_order;
    QString show_in_file_manager;
    QString move_to_trash;
};

// The object keeps no strings: its data members are just the context and the window, so a getter
// depends on the context's language when it is called. That makes the notify signal essential. A
// property added without NOTIFY language_changed would compile, but a QML binding to it would keep
// the wording of the old language after a switch.
class Texts : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList accent_colour_names READ accent_colour_names NOTIFY language_changed)
    Q_PROPERTY(QString programs READ programs NOTIFY language_changed)
    Q_PROPERTY(QString choose_other_menu_folder READ choose_other_menu_folder NOTIFY language_changed)
    Q_PROPERTY(QString file_chooser_missing READ file_chooser_missing NOTIFY language_changed)
    Q_PROPERTY(QString connecting_to_target READ connecting_to_target NOTIFY language_changed)
    Q_PROPERTY(kvn::ContextMenuLabels context_menu_labels READ context_menu_labels NOTIFY language_changed)
    Q_PROPERTY(QString reset_to_defaults_notice READ reset_to_defaults_notice NOTIFY language_changed)
    Q_PROPERTY(QString empty_marker READ empty_marker NOTIFY language_changed)
    Q_PROPERTY(QStringList extension_choices READ extension_choices NOTIFY language_changed)
    Q_PROPERTY(QStringList subfolder_choices READ subfolder_choices NOTIFY language_changed)
    Q_PROPERTY(QString all_files READ all_files NOTIFY language_changed)
    Q_PROPERTY(QString images READ images NOTIFY language_changed)
    Q_PROPERTY(QString settings_title READ settings_title NOTIFY language_changed)
    Q_PROPERTY(QStringList show_hide_choices READ show_hide_choices NOTIFY language_changed)
    Q_PROPERTY(QStringList file_type_choices READ file_type_choices NOTIFY language_changed)
    Q_PROPERTY(QStringList sort_choices_inherit READ sort_choices_inherit NOTIFY language_changed)
    Q_PROPERTY(QStringList on_off_choices READ on_off_choices NOTIFY language_changed)
    Q_PROPERTY(QStringList show_search_hide_choices READ show_search_hide_choices NOTIFY language_changed)
    Q_PROPERTY(QString set_as_menu_folder READ set_as_menu_folder NOTIFY language_changed)
    Q_PROPERTY(QStringList search_mode_choices READ search_mode_choices NOTIFY language_changed)
    Q_PROPERTY(QString bottom READ bottom NOTIFY language_changed)
    Q_PROPERTY(QString count_at_bottom READ count_at_bottom NOTIFY language_changed)
    Q_PROPERTY(QString position_and_size READ position_and_size NOTIFY language_changed)
    Q_PROPERTY(QString hide_label READ hide_label NOTIFY language_changed)
    Q_PROPERTY(QString function_buttons READ function_buttons NOTIFY language_changed)
    Q_PROPERTY(QString reset_size READ reset_size NOTIFY language_changed)
    Q_PROPERTY(QString search_label READ search_label NOTIFY language_changed)
    Q_PROPERTY(QString title READ title NOTIFY language_changed)
    Q_PROPERTY(QStringList title_choices READ title_choices NOTIFY language_changed)
    Q_PROPERTY(QString as_header_button READ as_header_button NOTIFY language_changed)
    Q_PROPERTY(QString top READ top NOTIFY language_changed)
    Q_PROPERTY(QString install_in_settings READ install_in_settings NOTIFY language_changed)
    Q_PROPERTY(QString installed_notice READ installed_notice NOTIFY language_changed)
    Q_PROPERTY(QString loading READ loading NOTIFY language_changed)
    Q_PROPERTY(QStringList feedback_prompts READ feedback_prompts NOTIFY language_changed)
    Q_PROPERTY(QString main_menu READ main_menu NOTIFY language_changed)
    Q_PROPERTY(QStringList modifier_key_names READ modifier_key_names NOTIFY language_changed)
    Q_PROPERTY(QStringList mouse_button_names READ mouse_button_names NOTIFY language_changed)
    Q_PROPERTY(QString modifier_key_hint READ modifier_key_hint NOTIFY language_changed)
    Q_PROPERTY(QString new_divider READ new_divider NOTIFY language_changed)
    Q_PROPERTY(QString new_folder_label READ new_folder_label NOTIFY language_changed)
    Q_PROPERTY(QString no_web_address READ no_web_address NOTIFY language_changed)
    Q_PROPERTY(QString folder_not_responding READ folder_not_responding NOTIFY language_changed)
    Q_PROPERTY(QString other_folder READ other_folder NOTIFY language_changed)
    Q_PROPERTY(QString custom_icon READ custom_icon NOTIFY language_changed)
    Q_PROPERTY(QString pick_app_icon_image READ pick_app_icon_image NOTIFY language_changed)
    Q_PROPERTY(QString pick_override_entry READ pick_override_entry NOTIFY language_changed)
    Q_PROPERTY(QString export_settings READ export_settings NOTIFY language_changed)
    Q_PROPERTY(QString pick_additional_folder READ pick_additional_folder NOTIFY language_changed)
    Q_PROPERTY(QString pick_program READ pick_program NOTIFY language_changed)
    Q_PROPERTY(QString pick_rules_folder READ pick_rules_folder NOTIFY language_changed)
    Q_PROPERTY(QString pick_entry_image READ pick_entry_image NOTIFY language_changed)
    Q_PROPERTY(QString import_settings READ import_settings NOTIFY language_changed)
    Q_PROPERTY(QString pick_link_folder READ pick_link_folder NOTIFY language_changed)
    Q_PROPERTY(QString pick_link_icon READ pick_link_icon NOTIFY language_changed)
    Q_PROPERTY(QString pick_further_menu_folder READ pick_further_menu_folder NOTIFY language_changed)
    Q_PROPERTY(QString pick_main_menu_folder READ pick_main_menu_folder NOTIFY language_changed)
    Q_PROPERTY(QStringList colour_preset_names READ colour_preset_names NOTIFY language_changed)
    Q_PROPERTY(QString rating_prompt READ rating_prompt NOTIFY language_changed)
    Q_PROPERTY(QStringList rule_section_names READ rule_section_names NOTIFY language_changed)
    Q_PROPERTY(QString type_to_search_hint READ type_to_search_hint NOTIFY language_changed)
    Q_PROPERTY(QStringList entry_action_labels READ entry_action_labels NOTIFY language_changed)
    Q_PROPERTY(QString show_copy READ show_copy NOTIFY language_changed)
    Q_PROPERTY(QString later READ later NOTIFY language_changed)
    Q_PROPERTY(QString now READ now NOTIFY language_changed)
    Q_PROPERTY(QStringList sort_choices READ sort_choices NOTIFY language_changed)
    Q_PROPERTY(QString space_key READ space_key NOTIFY language_changed)
    Q_PROPERTY(QStringList search_scope_choices READ search_scope_choices NOTIFY language_changed)
    Q_PROPERTY(QString target_not_found READ target_not_found NOTIFY language_changed)
    Q_PROPERTY(QString target_not_responding READ target_not_responding NOTIFY language_changed)
    Q_PROPERTY(QString send_feedback_label READ send_feedback_label NOTIFY language_changed)
    Q_PROPERTY(QString open_folder_in_file_manager READ open_folder_in_file_manager NOTIFY language_changed)
    Q_PROPERTY(QString open_menu_label READ open_menu_label NOTIFY language_changed)
    Q_PROPERTY(QString pin_label READ pin_label NOTIFY language_changed)
    Q_PROPERTY(QString quit_label READ quit_label NOTIFY language_changed)
    Q_PROPERTY(QString reset_menu_position_label READ reset_menu_position_label NOTIFY language_changed)
    Q_PROPERTY(QString restart_label READ restart_label NOTIFY language_changed)
    Q_PROPERTY(QString settings_ellipsis READ settings_ellipsis NOTIFY language_changed)
    Q_PROPERTY(QString order_changed_undo READ order_changed_undo NOTIFY language_changed)
    Q_PROPERTY(QString changed_meanwhile READ changed_meanwhile NOTIFY language_changed)
    Q_PROPERTY(QString undo_label READ undo_label NOTIFY language_changed)
    Q_PROPERTY(QString checking_for_updates READ checking_for_updates NOTIFY language_changed)
    Q_PROPERTY(QString cannot_update_itself READ cannot_update_itself NOTIFY language_changed)
    Q_PROPERTY(QString file_damaged READ file_damaged NOTIFY language_changed)
    Q_PROPERTY(QString file_without_settings READ file_without_settings NOTIFY language_changed)
    Q_PROPERTY(QString whats_new READ whats_new NOTIFY language_changed)
    Q_PROPERTY(QStringList no_icon_choices READ no_icon_choices NOTIFY language_changed)
    Q_PROPERTY(QString settings_and_more READ settings_and_more NOTIFY language_changed)
    Q_PROPERTY(QString show_commands READ show_commands NOTIFY language_changed)
    Q_PROPERTY(QString show_level_in_file_manager READ show_level_in_file_manager NOTIFY language_changed)
    Q_PROPERTY(QString tray_notice_headline READ tray_notice_headline NOTIFY language_changed)
    Q_PROPERTY(QString tray_notice_usage READ tray_notice_usage NOTIFY language_changed)
    Q_PROPERTY(QString tray_notice_tip READ tray_notice_tip NOTIFY language_changed)
    Q_PROPERTY(QString ok_label READ ok_label NOTIFY language_changed)
    Q_PROPERTY(QString launcher_question_title READ launcher_question_title NOTIFY language_changed)
    Q_PROPERTY(QString launcher_question_explanation READ launcher_question_explanation NOTIFY language_changed)
    Q_PROPERTY(QString launcher_drop_note READ launcher_drop_note NOTIFY language_changed)
    Q_PROPERTY(QString cancel_label READ cancel_label NOTIFY language_changed)
    Q_PROPERTY(QString mark_trusted_label READ mark_trusted_label NOTIFY language_changed)
    Q_PROPERTY(QString start_anyway_label READ start_anyway_label NOTIFY language_changed)
    Q_PROPERTY(QString preview_open READ preview_open NOTIFY language_changed)
    Q_PROPERTY(QString preview_copy_text READ preview_copy_text NOTIFY language_changed)
    Q_PROPERTY(QString preview_close READ preview_close NOTIFY language_changed)
    Q_PROPERTY(QString preview_timeline READ preview_timeline NOTIFY language_changed)
    Q_PROPERTY(QString preview_volume READ preview_volume NOTIFY language_changed)
    Q_PROPERTY(QString preview_pause READ preview_pause NOTIFY language_changed)
    Q_PROPERTY(QString preview_play READ preview_play NOTIFY language_changed)
    Q_PROPERTY(QString preview_kind_label READ preview_kind_label NOTIFY language_changed)
    Q_PROPERTY(QString preview_location_label READ preview_location_label NOTIFY language_changed)
    Q_PROPERTY(QString preview_size_label READ preview_size_label NOTIFY language_changed)
    Q_PROPERTY(QString preview_calculating READ preview_calculating NOTIFY language_changed)
    Q_PROPERTY(QString preview_modified_label READ preview_modified_label NOTIFY language_changed)
    Q_PROPERTY(QString preview_content_label READ preview_content_label NOTIFY language_changed)
    Q_PROPERTY(QString preview_address_label READ preview_address_label NOTIFY language_changed)
    Q_PROPERTY(QString preview_shortcut_to_label READ preview_shortcut_to_label NOTIFY language_changed)
    Q_PROPERTY(QString preview_target_label READ preview_target_label NOTIFY language_changed)
    Q_PROPERTY(QStringList preview_fact_labels READ preview_fact_labels NOTIFY language_changed)
    Q_PROPERTY(QStringList preview_kind_names READ preview_kind_names NOTIFY language_changed)
    Q_PROPERTY(QStringList preview_mail_labels READ preview_mail_labels NOTIFY language_changed)
    Q_PROPERTY(QStringList preview_notice_texts READ preview_notice_texts NOTIFY language_changed)

public:
    // `window` is not owned: a closed window is not kept alive by its texts.
    Texts(UiContext& context, QObject* window, QObject* parent = nullptr);

    // Returns null before a window has been set and again once the window has been destroyed, so
    // test the result before using it. The returned raw pointer is not guarded; do not store it
    // beyond the current call.
    QObject* window() const { return window_; }
    // The window's root, once it is built.
    void set_window(QObject* window) { window_ = window; }
    // Hands out a mutable reference although the method is const, because the constness of this
    // object does not extend to what a reference member refers to. Calling set_language on the
    // result therefore affects everything that uses the same context, not only this window's
    // texts.
    UiContext& context() const { return context_; }

    // From here to preview_notice_texts come the READ functions of the properties above, each with
    // the name of its property. They take no arguments because a property read cannot supply any;
    // wording that needs a value belongs with the invokable functions further down.
    QStringList accent_colour_names() const;
    QString programs() const;
    QString choose_other_menu_folder() const;
    QString file_chooser_missing() const;
    QString connecting_to_target() const;
    // Returns the whole struct by value, so changing a field of the result does not reach this
    // object. Reading a single label from QML still fetches the complete set; code that needs
    // several labels does better to keep one copy and read from that. The copy must come from a
    // binding if it is to follow the language.
    ContextMenuLabels context_menu_labels() const;
    QString reset_to_defaults_notice() const;
    QString empty_marker() const;
    // Nothing in a string list names its entries, so code that turns a selected index back into a
    // setting relies on the order alone. Keep the order the same in every language, and when
    // adding a choice in the middle, remember that the later ones move up by one.
    QStringList extension_choices() const;
    QStringList subfolder_choices() const;
    QString all_files() const;
    QString images() const;
    QString settings_title() const;
    QStringList show_hide_choices() const;
    QStringList file_type_choices() const;
    // A separate list from sort_choices(). An index taken from one must not be used on the other,
    // because the two need not have the same entry at the same place.
    QStringList sort_choices_inherit() const;
    QStringList on_off_choices() const;
    QStringList show_search_hide_choices() const;
    QString set_as_menu_folder() const;
    QStringList search_mode_choices() const;
    QString bottom() const;
    QString count_at_bottom() const;
    QString position_and_size() const;
    QString hide_label() const;
    QString function_buttons() const;
    QString reset_size() const;
    QString search_label() const;
    QString title() const;
    QStringList title_choices() const;
    QString as_header_button() const;
    QString top() const;
    QString install_in_settings() const;
    QString installed_notice() const;
    QString loading() const;
    QStringList feedback_prompts() const;
    QString main_menu() const;
    QStringList modifier_key_names() const;
    QStringList mouse_button_names() const;
    QString modifier_key_hint() const;
    QString new_divider() const;
    QString new_folder_label() const;
    QString no_web_address() const;
    QString folder_not_responding() const;
    QString other_folder() const;
    QString custom_icon() const;
    QString pick_app_icon_image() const;
    QString pick_override_entry() const;
    QString export_settings() const;
    QString pick_additional_folder() const;
    QString pick_program() const;
    QString pick_rules_folder() const;
    QString pick_entry_image() const;
    QString import_settings() const;
    QString pick_link_folder() const;
    QString pick_link_icon() const;
    QString pick_further_menu_folder() const;
    QString pick_main_menu_folder() const;
    QStringList colour_preset_names() const;
    QString rating_prompt() const;
    QStringList rule_section_names() const;
    QString type_to_search_hint() const;
    QStringList entry_action_labels() const;
    QString show_copy() const;
    QString later() const;
    QString now() const;
    QStringList sort_choices() const;
    QString space_key() const;
    QStringList search_scope_choices() const;
    QString target_not_found() const;
    QString target_not_responding() const;
    QString send_feedback_label() const;
    QString open_folder_in_file_manager() const;
    QString open_menu_label() const;
    QString pin_label() const;
    QString quit_label() const;
    QString reset_menu_position_label() const;
    QString restart_label() const;
    QString settings_ellipsis() const;
    QString order_changed_undo() const;
    QString changed_meanwhile() const;
    QString undo_label() const;
    QString checking_for_updates() const;
    QString cannot_update_itself() const;
    QString file_damaged() const;
    QString file_without_settings() const;
    QString whats_new() const;
    QStringList no_icon_choices() const;
    QString settings_and_more() const;
    QString show_commands() const;
    QString show_level_in_file_manager() const;
    QString tray_notice_headline() const;
    QString tray_notice_usage() const;
    QString tray_notice_tip() const;
    QString ok_label() const;
    QString launcher_question_title() const;
    QString launcher_question_explanation() const;
    QString launcher_drop_note() const;
    // Cancel is also entry 1 of copy_move_label, 7 of link_label, 4 of v1_label and 13 of
    // feedback_label. Whoever changes the wording or the text id behind one of them should look at
    // the others, so that the dialogs keep using the same word.
    QString cancel_label() const;
    QString mark_trusted_label() const;
    QString start_anyway_label() const;
    // The preview window.
    QString preview_open() const;
    // The preview texts without values are properties like the rest. Those with a name, page or
    // size are functions, text_preview_title and the ones after it, and do not refresh by
    // themselves.
    QString preview_copy_text() const;
    QString preview_close() const;
    QString preview_timeline() const;
    QString preview_volume() const;
    QString preview_pause() const;
    QString preview_play() const;
    QString preview_kind_label() const;
    QString preview_location_label() const;
    QString preview_size_label() const;
    QString preview_calculating() const;
    QString preview_modified_label() const;
    QString preview_content_label() const;
    QString preview_address_label() const;
    QString preview_shortcut_to_label() const;
    QString preview_target_label() const;
    // Labels of the facts by key, kinds by PreviewKind, mail fields (From, To, Cc, Date,
    // Attachments, Subject) and notices by index (0 none).
    QStringList preview_fact_labels() const;
    // The enum value is the index, so a kind with the value 2 reads the third entry. A new kind
    // has to be added at the same place in the enum and in this list, or the kinds after it get
    // each other's names.
    QStringList preview_kind_names() const;
    // With the order given above, Date is entry 3, Attachments 4 and Subject 5. Inserting a field
    // before Date would make index 3 return the new field, so the code that reads by index must
    // change with it.
    QStringList preview_mail_labels() const;
    // Entry 0 stands for no notice and has to stay in the list: the first real notice is at index
    // 1, and removing the placeholder would shift each notice onto its neighbour's number.
    QStringList preview_notice_texts() const;

    // Takes no argument and yet is a function, so QML gets the text once per call. Where the hint
    // has to follow a language switch while it is visible, bind to the modifier_key_hint property,
    // which has the notify signal.
    Q_INVOKABLE QString modifier_key_hint_text() const;
    // The name of the app menu and of the button that opens it.
    Q_INVOKABLE QString app_menu_name(bool offers_settings) const;
    // A QML binding that calls this or another function with arguments runs again when a property
    // used in the expression changes, but a language switch alone does not trigger it. To make
    // such a text follow the language, let the same expression also read a property that notifies
    // with language_changed.
    Q_INVOKABLE QString text_invalid_regex(const QString& error) const;
    // The count is passed as a number and not as part of the name, because languages differ in how
    // many plural forms they have: English separates 1 from the rest, while Arabic has six forms.
    // The sentence can therefore not be put together in QML by adding an ending.
    Q_INVOKABLE QString text_moved_to_trash(const QString& name, int count) const;
    Q_INVOKABLE QString text_trash_failed(const QString& name, int count) const;
    Q_INVOKABLE QString text_settings_not_saved(const QString& error) const;
    // Name first, target second. Both are strings, so the compiler does not notice swapped
    // arguments.
    Q_INVOKABLE QString text_moved_undo(const QString& name, const QString& target) const;
    Q_INVOKABLE QString text_copied_undo(const QString& name, const QString& target) const;
    Q_INVOKABLE QString text_not_readable(const QString& path) const;
    Q_INVOKABLE QString text_shortcut_taken(const QString& shortcut) const;
    Q_INVOKABLE QString text_shortcut_not_usable(const QString& shortcut) const;
    Q_INVOKABLE QString text_invalid_settings_file(const QString& error) const;
    Q_INVOKABLE QString text_update_check_failed(const QString& error) const;
    Q_INVOKABLE QString text_hidden_undo(const QString& name) const;
    Q_INVOKABLE QString text_version_available(const QString& version) const;
    // What a screen reader says: empty for a negative count or an empty title.
    Q_INVOKABLE QString text_match_announcement(int count) const;
    // An empty title gives an empty string, so a caller can pass on whatever title it has and
    // treat an empty result as nothing to announce.
    Q_INVOKABLE QString text_preview_announcement(const QString& title) const;
    Q_INVOKABLE QString text_search_input_label(const QString& search) const;
    // The tray notice's line on the hot key; empty without one.
    Q_INVOKABLE QString text_tray_notice_hotkey(const QString& hotkey) const;
    // If the name is wrapped the way isolated_path does it, the sentence contains the marks U+2068
    // and U+2069. They are right for display, but a screen reader should get the text through
    // spoken().
    Q_INVOKABLE QString text_launcher_question(const QString& name) const;
    Q_INVOKABLE QString text_launcher_command(const QString& command) const;
    // A text for a screen reader: the words without the marks that isolate a name in it.
    Q_INVOKABLE QString spoken(const QString& shown) const;
    // The copy-or-move question: one item by name, else several by count.
    Q_INVOKABLE QString text_copy_move_question(const QString& item, int count, const QString& target) const;
    Q_INVOKABLE QString text_copy_move_source(const QString& source) const;
    // Item and count have the same meaning as in text_copy_move_question. Pass the same pair to
    // this function and to text_already_there, or one dialog would speak of a single item by name
    // in one line and of several by count in the next.
    Q_INVOKABLE QString text_same_content_note(const QString& item, int count) const;
    Q_INVOKABLE QString text_already_there(const QString& item, int count) const;
    // The dialog's fixed texts: 0 title, 1 Cancel, 2 Copy, 3 Move, 4 the choice's label, 5 Keep
    // both, 6 Merge, 7 Replace, 8 Skip, 9 the folder-merge note.
    Q_INVOKABLE QString copy_move_label(int which) const;
    // The link save dialog's fixed texts: 0 title, 1 "Save in:", 2 name, 3 choose a custom icon,
    // 4 reload icon, 5 address, 6 choose icon, 7 Cancel, 8 Save, 9 Replace, 10 Keep both,
    // 11 the folder is not in the menu.
    Q_INVOKABLE QString link_label(int which) const;
    // The version-1 windows' fixed texts: 0 the import question, 1 the question without files,
    // 2 the missing folders' heading, 3 the notes' heading, 4 Cancel, 5 Don't import, 6 No,
    // 7 Other file, 8 Choose file, 9 Choose menu folder, 10 Import, 11 the file manager's
    // heading, 12 the look question, 13 its explanation, 14 Keep the new look, 15 Like version 1.
    Q_INVOKABLE QString v1_label(int which) const;
    // The feedback window's fixed texts: 0 title, 1 prompt, 2 release to attach, 3 too large,
    // 4 not readable, 5 only PNG and JPEG, 6 drop hint, 7 address placeholder, 8 address hint,
    // 9 remember the address, 10 attach the log, 11 what is sent along, 12 or by mail, 13 Cancel,
    // 14 Send, 15 Restart, 16 Update, 17 image, 18 remove, 19 choose image, 20 version,
    // 21 system, 22 language, 23 log, 24 will be attached, 25 will not be attached, 26 empty,
    // 27 the replaced names, 28 OK, 29 to 34 the edit menu's Undo, Redo, Cut, Copy, Paste and
    // Select All.
    Q_INVOKABLE QString feedback_label(int which) const;
    // The version in question comes first, the newest one second. Both arrive as text and are
    // meant for display; deciding that a version is outdated is up to the caller.
    Q_INVOKABLE QString text_outdated_version(const QString& version, const QString& newest) const;
    Q_INVOKABLE QString text_at_most_images(int count) const;
    // The limit is an argument so that the caller can pass the very number it checks against. A
    // number written into the catalogue text would have to be kept in step by hand in each
    // language.
    Q_INVOKABLE QString text_feedback_too_long(int limit) const;
    Q_INVOKABLE QString text_link_already_here(const QString& name) const;
    Q_INVOKABLE QString text_link_other_address(const QString& name) const;
    // Here the folder comes first and the name second, the opposite of text_moved_undo, which
    // takes the name before the target. A swapped call compiles and produces a sentence with the
    // two exchanged.
    Q_INVOKABLE QString text_link_already_in(const QString& folder, const QString& name) const;
    // The preview window's texts with their values.
    Q_INVOKABLE QString text_preview_title(const QString& name) const;
    // The current page comes first and the total second: (3, 12) stands for page 3 of 12.
    Q_INVOKABLE QString text_page_of(int page, int pages) const;
    // "Open in browser" for a web address, else "Open with …" when the application is known.
    Q_INVOKABLE QString text_open_label(bool web_address, const QString& application) const;
    // The note over a cut text: its first lines when cut by lines, else the start of its size.
    Q_INVOKABLE QString text_cut_note(int line_limit, const QString& size) const;
    // The value arrives as finished text, so the caller formats the number, including the decimal
    // separator of the UI language. With decimal_separator_of, one and a half is written "1.5" for
    // "de" and with U+066B for "fa". The same holds for the size in text_unpacked and
    // text_cut_note.
    Q_INVOKABLE QString text_more_than(const QString& value) const;
    Q_INVOKABLE QString text_unpacked(const QString& size) const;
    // Files, folders and entries have a function each because the noun has to agree with the
    // number, and the rules for that differ by language. The parameter is an int, so a caller that
    // counts in 64 bits must limit the value first; a count above 2147483647 does not fit.
    Q_INVOKABLE QString text_file_count(int count) const;
    Q_INVOKABLE QString text_folder_count(int count) const;
    Q_INVOKABLE QString text_entry_count(int count) const;

Q_SIGNALS:
    // Emit this only after the context holds the new language. Directly connected bindings call
    // their getters during the emission, so an earlier signal would make them read the old wording
    // again and then stay with it. UiContext::set_language stores the number before it emits its
    // own signal of the same name, which makes that signal a suitable trigger.
    void language_changed();

private:
    // The arguments fill the placeholders of the catalogue text and default to none for fixed
    // wording. The language is not a parameter, since context_ supplies it.
    QString text(TextId id, const QStringList& arguments = {}) const;
    // An initializer_list only refers to a temporary array, so the ids must be used within the
    // call and the list must not be stored.
    QStringList texts(std::initializer_list<TextId> ids) const;

    // Bound in the constructor and fixed from then on: the object cannot move to another context,
    // and the context has to outlive it. The one from ui_context() is never deleted and so meets
    // this; a locally created context must be declared before the Texts that use it.
    UiContext& context_;
    // QPointer becomes null by itself when the window is destroyed. A plain pointer would dangle
    // if the window went away before its texts.
    QPointer<QObject> window_;
};

// Installs the window's texts: they follow the language of `context` from now on.
void texts_global_init(Texts& texts);

}  // namespace kvn

// Has to stand outside the namespace, after the complete struct and with the full name, because
// the macro specialises a Qt template. The property in Texts also spells out kvn::, since the
// meta-object records the type name as it is written there.
Q_DECLARE_METATYPE(kvn::ContextMenuLabels)
