/*
 * Turns text ids, or a set of plural forms with a count, into interface strings by passing them
 * with the shared UiContext to tr or tr_plural. No translated string is kept here: each call asks
 * again, so after a switch of language it is enough to signal that the properties have changed.
 * Single texts go through text and fixed lists through texts, while the numbered label functions
 * pick from a table of ids whose order is their contract with callers. Many names that come from
 * the user pass through isolated_path before they enter a sentence.
 */
#include "texts/texts_global.h"

#include "texts/text_ids.h"
#include "texts/text_resource.h"
#include "texts/ui_context.h"

namespace kvn {

// The context is held by reference and must outlive this object. Nothing is connected here;
// without texts_global_init a change of language is not passed on.
Texts::Texts(UiContext& context, QObject* window, QObject* parent)
    : QObject(parent), context_(context), window_(window) {}

// Call it once per Texts object: a second call adds a second connection, and each switch would
// then signal twice. Qt drops the connection when either object is destroyed.
void texts_global_init(Texts& texts) {
    // A switch renews every property: each one's getter reads the language again.
    QObject::connect(&texts.context(), &UiContext::language_changed, &texts, &Texts::language_changed);
}

// The one way to tr for texts without a plural, so the context is named here and not in each
// getter. The arguments keep their order, which decides what a placeholder selects.
QString Texts::text(TextId id, const QStringList& arguments) const {
    return kvn::tr(context_, id, arguments);
}

// Returns one entry per id in the order given. A text that came back empty would still take its
// place, so the positions of the entries after it do not shift.
QStringList Texts::texts(std::initializer_list<TextId> ids) const {
    QStringList out;
    out.reserve(static_cast<qsizetype>(ids.size()));
    for (const TextId id : ids) out.append(text(id));
    return out;
}

// Entries are told apart by position alone, from accent_blue at 0 to accent_graphite at 7. Whoever
// reorders this list, or one of the other lists here, must change the code that uses the index as
// well.
QStringList Texts::accent_colour_names() const {
    return texts({txt::accent_blue, txt::accent_purple, txt::accent_pink, txt::accent_red, txt::accent_orange,
                  txt::accent_yellow, txt::accent_green, txt::accent_graphite});
}
QString Texts::programs() const { return text(txt::programs); }
QString Texts::choose_other_menu_folder() const { return text(txt::choose_other_menu_folder); }
QString Texts::file_chooser_missing() const { return text(txt::file_chooser_missing); }
QString Texts::connecting_to_target() const { return text(txt::connecting_to_target); }
QString Texts::reset_to_defaults_notice() const { return text(txt::reset_to_defaults_notice); }
QString Texts::empty_marker() const { return text(txt::empty_marker); }
QStringList Texts::extension_choices() const { return texts({txt::with_extensions, txt::without_extensions}); }
QStringList Texts::subfolder_choices() const {
    return texts({txt::with_subfolders, txt::files_only_choice, txt::only_when_searching});
}
QString Texts::all_files() const { return text(txt::all_files); }
QString Texts::images() const { return text(txt::images); }
QString Texts::settings_title() const { return text(txt::settings); }
// Position 0 is the inherited setting, so show is 1 and hide is 2. The other lists that begin with
// as_everywhere follow the same pattern.
QStringList Texts::show_hide_choices() const { return texts({txt::as_everywhere, txt::show, txt::hide}); }
QStringList Texts::file_type_choices() const {
    return texts({txt::all_files, txt::programs, txt::documents, txt::images, txt::music_and_videos,
                  txt::custom_selection});
}
// Holds the entries of sort_choices in the same order behind as_everywhere, so each index is one
// higher: by_name is 5 there and 6 here. A new sort order has to go into both lists at the
// matching place.
QStringList Texts::sort_choices_inherit() const {
    return texts({txt::as_everywhere, txt::folders_first_by_name, txt::folders_first_by_date,
                  txt::folders_first_by_type, txt::files_first_by_name, txt::files_first_by_date, txt::by_name,
                  txt::by_date, txt::by_usage});
}
QStringList Texts::on_off_choices() const { return texts({txt::as_everywhere, txt::on, txt::off}); }
// The search entry sits between show and hide, which puts hide at 3 and not at 2 as in
// show_hide_choices. An index from one list must not be used with the other.
QStringList Texts::show_search_hide_choices() const {
    return texts({txt::as_everywhere, txt::show, txt::show_only_when_searching, txt::hide});
}
QString Texts::set_as_menu_folder() const { return text(txt::set_as_menu_folder); }
QStringList Texts::search_mode_choices() const { return texts({txt::search_mode_exact, txt::search_mode_fuzzy}); }
QString Texts::bottom() const { return text(txt::bottom); }
QString Texts::count_at_bottom() const { return text(txt::count_at_bottom); }
QString Texts::position_and_size() const { return text(txt::position_and_size); }
QString Texts::hide_label() const { return text(txt::hide); }
QString Texts::function_buttons() const { return text(txt::function_buttons); }
QString Texts::reset_size() const { return text(txt::reset_size); }
QString Texts::search_label() const { return text(txt::search); }
QString Texts::title() const { return text(txt::title); }
QStringList Texts::title_choices() const { return texts({txt::path, txt::folder_name, txt::custom_name}); }
QString Texts::as_header_button() const { return text(txt::as_button_in_header); }
QString Texts::top() const { return text(txt::top); }
QString Texts::install_in_settings() const { return text(txt::install_in_settings); }
QString Texts::installed_notice() const { return text(txt::installed_notice); }
QString Texts::loading() const { return text(txt::loading); }
QStringList Texts::feedback_prompts() const {
    return texts({txt::feedback_prompt_what, txt::feedback_prompt_reproduce, txt::feedback_prompt_always,
                  txt::feedback_prompt_screenshot});
}
QString Texts::main_menu() const { return text(txt::main_menu); }
// The order is Ctrl, Alt, Shift, Win, at positions 0 to 3.
QStringList Texts::modifier_key_names() const {
    return texts({txt::key_ctrl, txt::key_alt, txt::key_shift, txt::key_win});
}
QStringList Texts::mouse_button_names() const {
    return texts({txt::mouse_middle_button, txt::mouse_back_button, txt::mouse_forward_button});
}
QString Texts::modifier_key_hint() const { return text(txt::modifier_key_hint); }
QString Texts::new_divider() const { return text(txt::new_separator); }
QString Texts::new_folder_label() const { return text(txt::new_folder); }
QString Texts::no_web_address() const { return text(txt::no_web_address); }
QString Texts::folder_not_responding() const { return text(txt::folder_not_responding); }
QString Texts::other_folder() const { return text(txt::other_folder); }
QString Texts::custom_icon() const { return text(txt::custom_icon); }
QString Texts::pick_app_icon_image() const { return text(txt::choose_app_icon_image); }
QString Texts::pick_override_entry() const { return text(txt::choose_override_entry); }
QString Texts::export_settings() const { return text(txt::export_settings); }
QString Texts::pick_additional_folder() const { return text(txt::choose_additional_folder); }
QString Texts::pick_program() const { return text(txt::choose_program); }
QString Texts::pick_rules_folder() const { return text(txt::choose_rules_folder); }
QString Texts::pick_entry_image() const { return text(txt::choose_entry_image); }
QString Texts::import_settings() const { return text(txt::import_settings); }
QString Texts::pick_link_folder() const { return text(txt::choose_link_folder); }
QString Texts::pick_link_icon() const { return text(txt::choose_link_icon); }
QString Texts::pick_further_menu_folder() const { return text(txt::choose_further_menu_folder); }
QString Texts::pick_main_menu_folder() const { return text(txt::choose_main_menu_folder); }
// Position 5 borrows accent_graphite from the accent colours, so a new wording of that text shows
// up in both lists.
QStringList Texts::colour_preset_names() const {
    return texts({txt::preset_default, txt::preset_retro, txt::preset_paper, txt::preset_forest, txt::preset_ocean,
                  txt::accent_graphite, txt::preset_lavender, txt::preset_contrast});
}
QString Texts::rating_prompt() const { return text(txt::rating_prompt); }
QStringList Texts::rule_section_names() const {
    return texts({txt::rule_section_own_menu, txt::rule_section_filter, txt::rule_section_custom_names,
                  txt::rule_section_custom_order});
}
QString Texts::type_to_search_hint() const { return text(txt::type_to_search_hint); }
// Seventeen labels, found by position: cut is 0, properties is 8 and edit_own_menu is 16. A label
// added in the middle moves all those behind it, while one added at the end leaves the existing
// numbers alone.
QStringList Texts::entry_action_labels() const {
    return texts({txt::cut, txt::copy, txt::delete_item, txt::open, txt::open_with_ellipsis,
                  txt::run_as_administrator, txt::show_in_explorer, txt::copy_as_path, txt::properties,
                  txt::name_and_icon, txt::rules_for_this_folder, txt::reset_order, txt::show_more_options,
                  txt::preview, txt::hide_in_menu, txt::as_own_menu, txt::edit_own_menu});
}
QString Texts::show_copy() const { return text(txt::show_copy); }
QString Texts::later() const { return text(txt::later); }
QString Texts::now() const { return text(txt::now); }
// The list without an inherited entry, so index 0 is already a real sort order. Keep it in step
// with sort_choices_inherit.
QStringList Texts::sort_choices() const {
    return texts({txt::folders_first_by_name, txt::folders_first_by_date, txt::folders_first_by_type,
                  txt::files_first_by_name, txt::files_first_by_date, txt::by_name, txt::by_date, txt::by_usage});
}
QString Texts::space_key() const { return text(txt::space_key); }
QStringList Texts::search_scope_choices() const {
    return texts({txt::search_this_folder_only, txt::search_subfolders});
}
QString Texts::target_not_found() const { return text(txt::target_not_found); }
QString Texts::target_not_responding() const { return text(txt::target_not_responding); }
QString Texts::send_feedback_label() const { return text(txt::send_feedback_ellipsis); }
QString Texts::open_folder_in_file_manager() const { return text(txt::open_folder_in_file_manager); }
QString Texts::open_menu_label() const { return text(txt::open_menu); }
QString Texts::pin_label() const { return text(txt::pin); }
QString Texts::quit_label() const { return text(txt::quit); }
QString Texts::reset_menu_position_label() const { return text(txt::reset_menu_position); }
QString Texts::restart_label() const { return text(txt::restart); }
QString Texts::settings_ellipsis() const { return text(txt::settings_ellipsis); }
QString Texts::order_changed_undo() const { return text(txt::order_changed_undo); }
QString Texts::changed_meanwhile() const { return text(txt::changed_meanwhile); }
QString Texts::undo_label() const { return text(txt::undo); }
QString Texts::checking_for_updates() const { return text(txt::checking_for_updates); }
QString Texts::cannot_update_itself() const { return text(txt::cannot_update_itself); }
QString Texts::file_damaged() const { return text(txt::file_damaged); }
QString Texts::file_without_settings() const { return text(txt::file_without_settings); }
QString Texts::whats_new() const { return text(txt::whats_new); }
QStringList Texts::no_icon_choices() const {
    return texts({txt::no_icon_show, txt::no_icon_search_only, txt::no_icon_hide});
}
QString Texts::settings_and_more() const { return text(txt::settings_and_more); }
QString Texts::show_commands() const { return text(txt::show_commands); }
// Both names come from their own getters, so the result matches what settings_and_more or
// show_commands returns in the same language.
QString Texts::app_menu_name(bool offers_settings) const {
    return offers_settings ? settings_and_more() : show_commands();
}
QString Texts::show_level_in_file_manager() const { return text(txt::show_in_file_manager); }
QString Texts::tray_notice_headline() const { return text(txt::tray_notice_headline); }
QString Texts::tray_notice_usage() const { return text(txt::tray_notice_usage); }
QString Texts::tray_notice_tip() const { return text(txt::tray_notice_tip); }
QString Texts::ok_label() const { return text(txt::ok); }
QString Texts::launcher_question_title() const { return text(txt::unknown_launcher); }
QString Texts::launcher_question_explanation() const { return text(txt::launcher_question_explanation); }
QString Texts::launcher_drop_note() const { return text(txt::launcher_drop_note); }
QString Texts::cancel_label() const { return text(txt::cancel); }
QString Texts::mark_trusted_label() const { return text(txt::mark_trusted); }
QString Texts::start_anyway_label() const { return text(txt::start_anyway); }

// Fills a plain struct with finished strings in the language current at the call. The struct does
// not follow a later switch, so it has to be fetched again after language_changed.
ContextMenuLabels Texts::context_menu_labels() const {
    ContextMenuLabels labels;
    labels.as_own_menu = text(txt::as_own_menu);
    labels.copy_path = text(txt::copy_path);
    labels.standard = text(txt::standard);
    labels.name_and_icon = text(txt::name_and_icon);
    labels.edit_own_menu = text(txt::edit_own_menu);
    labels.folder_rules = text(txt::rules_for_this_folder);
    labels.hide_in_menu = text(txt::hide_in_menu);
    labels.information = text(txt::information);
    labels.new_folder = text(txt::new_folder);
    labels.open = text(txt::open);
    labels.open_with = text(txt::open_with);
    labels.paste = text(txt::paste);
    labels.preview = text(txt::preview);
    labels.reset_order = text(txt::reset_order);
#if defined(Q_OS_MACOS)
    // One of the two branches is compiled, and both fill the same field, so code that reads the
    // labels needs no platform check of its own.
    labels.show_in_file_manager = text(txt::show_in_finder);
#else
    labels.show_in_file_manager = text(txt::show_in_file_manager);
#endif
    labels.move_to_trash = text(txt::move_to_trash);
    return labels;
}

QString Texts::modifier_key_hint_text() const { return modifier_key_hint(); }

// An empty error means there is nothing to report and gives an empty string, not a sentence with a
// gap where the reason belongs.
QString Texts::text_invalid_regex(const QString& error) const {
    return error.isEmpty() ? QString() : text(txt::invalid_regex, {error});
}

// A single item is named in the sentence; for other counts the name is ignored and the number
// picks the plural form. With count 3 the argument list stays empty, because the number travels
// separately as the count.
QString Texts::text_moved_to_trash(const QString& name, int count) const {
    return count == 1 ? text(txt::in_trash, {isolated_path(name)}) : tr_plural(context_, plural_in_trash, {}, count);
}

// The same split as in text_moved_to_trash: the name is used for exactly one item, and a count of
// 0 also goes to the plural text.
QString Texts::text_trash_failed(const QString& name, int count) const {
    return count == 1 ? text(txt::trash_failed, {isolated_path(name)}) : tr_plural(context_, plural_trash_failed, {}, count);
}

QString Texts::text_settings_not_saved(const QString& error) const { return text(txt::settings_not_saved, {error}); }
// The name is the first argument and the target the second. Each is wrapped on its own, so the
// direction of one does not affect the other or the words between them.
QString Texts::text_moved_undo(const QString& name, const QString& target) const {
    return text(txt::moved_undo, {isolated_path(name), isolated_path(target)});
}
QString Texts::text_copied_undo(const QString& name, const QString& target) const {
    return text(txt::copied_undo, {isolated_path(name), isolated_path(target)});
}
QString Texts::text_not_readable(const QString& path) const { return text(txt::not_readable, {path}); }
QString Texts::text_shortcut_taken(const QString& shortcut) const { return text(txt::shortcut_taken, {shortcut}); }
QString Texts::text_shortcut_not_usable(const QString& shortcut) const {
    return text(txt::shortcut_not_usable, {shortcut});
}
QString Texts::text_invalid_settings_file(const QString& error) const {
    return text(txt::invalid_settings_file, {error});
}
QString Texts::text_update_check_failed(const QString& error) const { return text(txt::update_check_failed, {error}); }
QString Texts::text_hidden_undo(const QString& name) const { return text(txt::hidden_undo, {name}); }
QString Texts::text_version_available(const QString& version) const { return text(txt::version_available, {version}); }
// Three cases: -1 gives an empty string, 0 gives the fixed no_matches text, and 5 goes to
// tr_plural. Zero is taken out first so that it gets its own sentence and not a plural form with
// the number 0.
QString Texts::text_match_announcement(int count) const {
    if (count < 0) return {};
    return count == 0 ? text(txt::no_matches) : tr_plural(context_, plural_matches, {}, count);
}
// Without a title there is nothing to announce, so the result is empty. text_preview_title uses
// the same text but leaves out this test.
QString Texts::text_preview_announcement(const QString& title) const {
    return title.isEmpty() ? QString() : text(txt::preview_announcement, {title});
}
QString Texts::text_search_input_label(const QString& search) const { return text(txt::search_input_label, {search}); }
// An empty hotkey leaves the whole sentence out, so the caller can use the result as the sign
// whether to show the line.
QString Texts::text_tray_notice_hotkey(const QString& hotkey) const {
    return hotkey.isEmpty() ? QString() : text(txt::tray_notice_hotkey, {hotkey});
}
QString Texts::text_launcher_question(const QString& name) const { return text(txt::launcher_question, {isolated_path(name)}); }
QString Texts::text_launcher_command(const QString& command) const {
    return text(txt::launcher_command, {isolated_path(command)});
}

// Removes the invisible isolate characters U+2068 and U+2069 that may surround a name in a shown
// text. It works on a copy because remove changes the string in place; other direction marks, such
// as U+200E, stay.
QString Texts::spoken(const QString& shown) const {
    QString words = shown;
    words.remove(QChar(0x2068));
    words.remove(QChar(0x2069));
    return words;
}

// The names are the user's: right-to-left letters or direction marks in one stay inside it
// instead of turning the question around.
QString Texts::text_copy_move_question(const QString& item, int count, const QString& target) const {
    // A non-empty item means the question is about one named thing, and the count is then not
    // looked at.
    if (!item.isEmpty()) return text(txt::copy_or_move_question, {isolated_path(item), isolated_path(target)});
    // Without an item the target is the first and only argument, while in the sentence above it is
    // the second. The two texts therefore number their placeholders differently.
    return tr_plural(context_, plural_copy_or_move, {isolated_path(target)}, count);
}
QString Texts::text_copy_move_source(const QString& source) const {
    return text(txt::from_named, {isolated_path(source)});
}
// An item name decides between the two texts here as well, so a caller with several items must
// pass an empty name for the count to be used.
QString Texts::text_same_content_note(const QString& item, int count) const {
    if (!item.isEmpty()) return text(txt::same_content_there, {isolated_path(item)});
    return tr_plural(context_, plural_same_content, {}, count);
}
QString Texts::text_already_there(const QString& item, int count) const {
    if (!item.isEmpty()) return text(txt::exists_there, {isolated_path(item)});
    return tr_plural(context_, plural_already_there, {}, count);
}
// `which` is the position in the table: 0 is copy_or_move, 5 is keep_both and 9 is
// same_name_folders_merged. The number is all a caller passes, so new ids belong at the end.
QString Texts::copy_move_label(int which) const {
    static constexpr TextId ids[] = {txt::copy_or_move, txt::cancel,   txt::copy,    txt::move, txt::same_name_label,
                                     txt::keep_both,    txt::merge,    txt::replace, txt::skip, txt::same_name_folders_merged};
    // A number outside the table gives an empty string and never reaches the array. The cast keeps
    // the comparison between signed values.
    if (which < 0 || which >= static_cast<int>(std::size(ids))) return {};
    return text(ids[which]);
}

// Twelve labels with a numbering of their own: cancel is 7 here but 1 in copy_move_label, so a
// number is valid for its own function only.
QString Texts::link_label(int which) const {
    static constexpr TextId ids[] = {txt::save_link,          txt::save_in,     txt::name,
                                     txt::choose_custom_icon, txt::reload_icon, txt::address,
                                     txt::choose_icon_ellipsis, txt::cancel,    txt::save,
                                     txt::replace,            txt::keep_both,   txt::folder_not_in_menu};
    if (which < 0 || which >= static_cast<int>(std::size(ids))) return {};
    return text(ids[which]);
}
// Sixteen labels, 0 to 15, with questions, explanations and button texts mixed. Cancel is 4,
// take_over is 10 and like_version_1 is 15, so the position says nothing about the kind of text.
QString Texts::v1_label(int which) const {
    static constexpr TextId ids[] = {txt::import_v1_question,     txt::had_v1_question,      txt::missing_folders_intro,
                                     txt::import_partial_intro,   txt::cancel,               txt::dont_take_over,
                                     txt::answer_no,              txt::other_file_ellipsis,  txt::choose_file_ellipsis,
                                     txt::choose_menu_folder_ellipsis, txt::take_over,       txt::file_manager_from_file,
                                     txt::look_like_v1_question,  txt::new_look_explanation, txt::keep_new_look,
                                     txt::like_version_1};
    if (which < 0 || which >= static_cast<int>(std::size(ids))) return {};
    return text(ids[which]);
}

// Thirty-five labels, numbered row by row with four ids to a row: restart ends the fourth row as
// 15 and update opens the fifth as 16. The last row has three and ends with field_select_all as
// 34.
QString Texts::feedback_label(int which) const {
    static constexpr TextId ids[] = {
        txt::send_feedback,       txt::feedback_placeholder, txt::release_to_attach,  txt::image_too_large,
        txt::image_not_readable,  txt::only_png_and_jpeg,    txt::drop_images_hint,   txt::email_optional,
        txt::email_hint,          txt::remember_address,     txt::attach_log,         txt::what_is_sent,
        txt::or_by_email,         txt::cancel,               txt::send,               txt::restart,
        txt::update,              txt::image,                txt::remove,             txt::choose_image_ellipsis,
        txt::version,             txt::system,               txt::language,           txt::log,
        txt::will_be_attached,    txt::will_not_be_attached, txt::empty_marker,       txt::names_replaced_note,
        txt::ok,                  txt::field_undo,           txt::field_redo,         txt::field_cut,
        txt::field_copy,          txt::field_paste,          txt::field_select_all};
    if (which < 0 || which >= static_cast<int>(std::size(ids))) return {};
    return text(ids[which]);
}
// The version in use comes first and the newest second. Both are plain strings, so the compiler
// would not notice if they were swapped.
QString Texts::text_outdated_version(const QString& version, const QString& newest) const {
    return text(txt::outdated_version_hint, {version, newest});
}
// QString::number writes plain digits whatever the locale, so 1000 appears as 1000 without a group
// separator. The limit goes in as text, not as a count, and so selects no plural form.
QString Texts::text_at_most_images(int count) const { return text(txt::at_most_images, {QString::number(count)}); }
QString Texts::text_feedback_too_long(int limit) const { return text(txt::feedback_too_long, {QString::number(limit)}); }

QString Texts::text_link_already_here(const QString& name) const { return text(txt::link_already_here, {isolated_path(name)}); }
QString Texts::text_link_other_address(const QString& name) const {
    return text(txt::name_has_other_address, {isolated_path(name)});
}
// The folder is the first argument and the link's name the second, so a translation that selects
// by index depends on this order.
QString Texts::text_link_already_in(const QString& folder, const QString& name) const {
    return text(txt::already_in_as, {isolated_path(folder), isolated_path(name)});
}

QString Texts::preview_open() const { return text(txt::open); }
QString Texts::preview_copy_text() const { return text(txt::copy_text); }
QString Texts::preview_close() const { return text(txt::close_preview); }
QString Texts::preview_timeline() const { return text(txt::timeline); }
QString Texts::preview_volume() const { return text(txt::volume); }
QString Texts::preview_pause() const { return text(txt::pause); }
QString Texts::preview_play() const { return text(txt::play); }
QString Texts::preview_kind_label() const { return text(txt::fact_kind); }
QString Texts::preview_location_label() const { return text(txt::fact_location); }
QString Texts::preview_size_label() const { return text(txt::fact_size); }
QString Texts::preview_calculating() const { return text(txt::calculating); }
QString Texts::preview_modified_label() const { return text(txt::fact_modified); }
QString Texts::preview_content_label() const { return text(txt::section_content); }
QString Texts::preview_address_label() const { return text(txt::address); }
QString Texts::preview_shortcut_to_label() const { return text(txt::fact_shortcut_to); }
QString Texts::preview_target_label() const { return text(txt::fact_target); }
// Fourteen labels, from fact_description at 0 to fact_author at 13. Positions 2 and 5 reuse the
// general version and title texts, so a change to those also shows here.
QStringList Texts::preview_fact_labels() const {
    return texts({txt::fact_description, txt::fact_manufacturer, txt::version, txt::fact_copyright,
                  txt::fact_signed_by, txt::title, txt::fact_artist, txt::fact_album, txt::fact_duration,
                  txt::fact_image_size, txt::fact_camera, txt::fact_taken, txt::fact_subject, txt::fact_author});
}
// Nine kinds by position, from folder at 0 to the general kind_file at 8. The image entry shares
// its text with the feedback labels.
QStringList Texts::preview_kind_names() const {
    return texts({txt::kind_folder, txt::image, txt::kind_text_file, txt::kind_pdf_document, txt::kind_audio_file,
                  txt::kind_video, txt::kind_archive, txt::kind_program, txt::kind_file});
}
// The subject stands last, at 5, and is the same text as position 12 of preview_fact_labels.
QStringList Texts::preview_mail_labels() const {
    return texts({txt::mail_from, txt::mail_to, txt::mail_cc, txt::mail_date, txt::mail_attachments, txt::fact_subject});
}
QStringList Texts::preview_notice_texts() const {
    // The list starts with one empty string, so index 0 means no notice and the real texts begin
    // at 1: loading is 1, target_not_found is 5 and target_not_responding is 10. Without that
    // entry each notice would move down by one.
    QStringList notices{QString()};
    notices.append(texts({txt::loading, txt::online_only, txt::no_longer_there, txt::no_access, txt::target_not_found,
                          txt::from_internet, txt::cannot_play_codec, txt::password_protected,
                          txt::cannot_show_image_codec, txt::target_not_responding}));
    return notices;
}

QString Texts::text_preview_title(const QString& name) const { return text(txt::preview_announcement, {name}); }
// Both numbers go in as they are, with no 1 added, so a caller that counts pages from 0 has to
// convert first.
QString Texts::text_page_of(int page, int pages) const {
    return text(txt::page_of, {QString::number(page), QString::number(pages)});
}
// A web address takes precedence and the application name is then ignored. Otherwise a known
// application is named, and an empty name falls back to the plain open text.
QString Texts::text_open_label(bool web_address, const QString& application) const {
    if (web_address) return text(txt::open_in_browser);
    return application.isEmpty() ? text(txt::open) : text(txt::open_with_named, {application});
}
// A positive line limit selects the wording by lines and leaves the size unused: 200 gives
// first_lines with "200". With 0 or less the cut is described by size, which arrives already
// formatted.
QString Texts::text_cut_note(int line_limit, const QString& size) const {
    return line_limit > 0 ? text(txt::first_lines, {QString::number(line_limit)}) : text(txt::start_of, {size});
}
QString Texts::text_more_than(const QString& value) const { return text(txt::more_than, {value}); }
QString Texts::text_unpacked(const QString& size) const { return text(txt::unpacked_size, {size}); }
// Unlike the trash texts, a count of 1 also goes through tr_plural here, since there is no name to
// show instead. The folder and entry counts work the same way.
QString Texts::text_file_count(int count) const { return tr_plural(context_, plural_files, {}, count); }
QString Texts::text_folder_count(int count) const { return tr_plural(context_, plural_folders, {}, count); }
QString Texts::text_entry_count(int count) const { return tr_plural(context_, plural_entries, {}, count); }

}  // namespace kvn
