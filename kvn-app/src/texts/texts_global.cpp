#include "texts/texts_global.h"

#include "texts/text_resource.h"
#include "texts/ui_context.h"

namespace kvn {

Texts::Texts(UiContext& context, QObject* window, QObject* parent)
    : QObject(parent), context_(context), window_(window) {}

void texts_global_init(Texts& texts) {
    // A switch renews every property: each one's getter reads the language again.
    QObject::connect(&texts.context(), &UiContext::language_changed, &texts, &Texts::language_changed);
}

QString Texts::text(std::uint32_t number, const QStringList& arguments) const {
    return kvn::tr(context_, number, arguments);
}

QStringList Texts::texts(std::initializer_list<std::uint32_t> numbers) const {
    QStringList out;
    out.reserve(static_cast<qsizetype>(numbers.size()));
    for (const auto number : numbers) out.append(text(number));
    return out;
}

QStringList Texts::accent_colour_names() const { return texts({34, 35, 36, 37, 38, 39, 40, 41}); }
QString Texts::programs() const { return text(42); }
QString Texts::choose_other_menu_folder() const { return text(43); }
QString Texts::file_chooser_missing() const { return text(44); }
QString Texts::connecting_to_target() const { return text(48); }
QString Texts::reset_to_defaults_notice() const { return text(66); }
QString Texts::empty_marker() const { return text(69); }
QStringList Texts::extension_choices() const { return texts({72, 73}); }
QStringList Texts::subfolder_choices() const { return texts({74, 75, 76}); }
QString Texts::all_files() const { return text(77); }
QString Texts::images() const { return text(78); }
QString Texts::settings_title() const { return text(79); }
QStringList Texts::show_hide_choices() const { return texts({80, 81, 82}); }
QStringList Texts::file_type_choices() const { return texts({77, 42, 83, 78, 84, 85}); }
QStringList Texts::sort_choices_inherit() const { return texts({80, 86, 87, 88, 89, 90, 91, 92, 93}); }
QStringList Texts::on_off_choices() const { return texts({80, 94, 95}); }
QStringList Texts::show_search_hide_choices() const { return texts({80, 81, 96, 82}); }
QString Texts::set_as_menu_folder() const { return text(97); }
QStringList Texts::search_mode_choices() const { return texts({98, 99}); }
QString Texts::bottom() const { return text(100); }
QString Texts::count_at_bottom() const { return text(101); }
QString Texts::position_and_size() const { return text(102); }
QString Texts::hide_label() const { return text(82); }
QString Texts::function_buttons() const { return text(103); }
QString Texts::reset_size() const { return text(104); }
QString Texts::search_label() const { return text(105); }
QString Texts::title() const { return text(107); }
QStringList Texts::title_choices() const { return texts({108, 109, 110}); }
QString Texts::as_header_button() const { return text(111); }
QString Texts::top() const { return text(112); }
QString Texts::install_in_settings() const { return text(118); }
QString Texts::installed_notice() const { return text(119); }
QString Texts::loading() const { return text(130); }
QStringList Texts::feedback_prompts() const { return texts({131, 132, 133, 134}); }
QString Texts::main_menu() const { return text(135); }
QStringList Texts::modifier_key_names() const { return texts({136, 137, 138, 139}); }
QStringList Texts::mouse_button_names() const { return texts({140, 141, 142}); }
QString Texts::modifier_key_hint() const { return text(143); }
QString Texts::new_divider() const { return text(144); }
QString Texts::new_folder_label() const { return text(57); }
QString Texts::no_web_address() const { return text(145); }
QString Texts::folder_not_responding() const { return text(147); }
QString Texts::other_folder() const { return text(149); }
QString Texts::custom_icon() const { return text(150); }
QString Texts::pick_app_icon_image() const { return text(152); }
QString Texts::pick_override_entry() const { return text(153); }
QString Texts::export_settings() const { return text(154); }
QString Texts::pick_additional_folder() const { return text(155); }
QString Texts::pick_program() const { return text(156); }
QString Texts::pick_rules_folder() const { return text(157); }
QString Texts::pick_entry_image() const { return text(158); }
QString Texts::import_settings() const { return text(159); }
QString Texts::pick_link_folder() const { return text(161); }
QString Texts::pick_link_icon() const { return text(162); }
QString Texts::pick_further_menu_folder() const { return text(163); }
QString Texts::pick_main_menu_folder() const { return text(164); }
QStringList Texts::colour_preset_names() const { return texts({165, 166, 167, 168, 169, 41, 170, 171}); }
QString Texts::rating_prompt() const { return text(173); }
QStringList Texts::rule_section_names() const { return texts({178, 179, 180, 181}); }
QString Texts::type_to_search_hint() const { return text(182); }
QStringList Texts::entry_action_labels() const { return texts({184, 185, 186, 58, 187, 188, 189, 190, 191, 52, 54, 62, 192, 61, 55, 49, 53}); }
QString Texts::show_copy() const { return text(193); }
QString Texts::later() const { return text(195); }
QString Texts::now() const { return text(196); }
QStringList Texts::sort_choices() const { return texts({86, 87, 88, 89, 90, 91, 92, 93}); }
QString Texts::space_key() const { return text(197); }
QStringList Texts::search_scope_choices() const { return texts({198, 199}); }
QString Texts::target_not_found() const { return text(200); }
QString Texts::target_not_responding() const { return text(201); }
QString Texts::send_feedback_label() const { return text(202); }
QString Texts::open_folder_in_file_manager() const { return text(204); }
QString Texts::open_menu_label() const { return text(205); }
QString Texts::pin_label() const { return text(207); }
QString Texts::quit_label() const { return text(208); }
QString Texts::reset_menu_position_label() const { return text(209); }
QString Texts::restart_label() const { return text(210); }
QString Texts::settings_ellipsis() const { return text(211); }
QString Texts::order_changed_undo() const { return text(220); }
QString Texts::changed_meanwhile() const { return text(222); }
QString Texts::undo_label() const { return text(223); }
QString Texts::checking_for_updates() const { return text(227); }
QString Texts::cannot_update_itself() const { return text(231); }
QString Texts::file_damaged() const { return text(233); }
QString Texts::file_without_settings() const { return text(234); }
QString Texts::whats_new() const { return text(236); }
QStringList Texts::no_icon_choices() const { return texts({238, 239, 240}); }
QString Texts::settings_and_more() const { return text(273); }
QString Texts::show_level_in_file_manager() const { return text(270); }
QString Texts::tray_notice_headline() const { return text(790); }
QString Texts::tray_notice_usage() const { return text(791); }
QString Texts::tray_notice_tip() const { return text(794); }
QString Texts::ok_label() const { return text(533); }
QString Texts::launcher_question_title() const { return text(535); }
QString Texts::launcher_question_explanation() const { return text(537); }
QString Texts::launcher_drop_note() const { return text(534); }
QString Texts::cancel_label() const { return text(251); }
QString Texts::mark_trusted_label() const { return text(539); }
QString Texts::start_anyway_label() const { return text(540); }

ContextMenuLabels Texts::context_menu_labels() const {
    ContextMenuLabels labels;
    labels.as_own_menu = text(49);
    labels.copy_path = text(50);
    labels.standard = text(51);
    labels.name_and_icon = text(52);
    labels.edit_own_menu = text(53);
    labels.folder_rules = text(54);
    labels.hide_in_menu = text(55);
    labels.information = text(56);
    labels.new_folder = text(57);
    labels.open = text(58);
    labels.open_with = text(59);
    labels.paste = text(60);
    labels.preview = text(61);
    labels.reset_order = text(62);
    labels.show_in_file_manager = text(63);
    labels.move_to_trash = text(64);
    return labels;
}

QString Texts::modifier_key_hint_text() const { return modifier_key_hint(); }

QString Texts::text_invalid_regex(const QString& error) const {
    return error.isEmpty() ? QString() : text(120, {error});
}

QString Texts::text_moved_to_trash(const QString& name, int count) const {
    return count == 1 ? text(214, {name}) : tr_plural(context_, plural_in_trash, {}, count);
}

QString Texts::text_trash_failed(const QString& name, int count) const {
    return count == 1 ? text(213, {name}) : tr_plural(context_, plural_trash_failed, {}, count);
}

QString Texts::text_settings_not_saved(const QString& error) const { return text(148, {error}); }
QString Texts::text_moved_undo(const QString& name, const QString& target) const { return text(219, {name, target}); }
QString Texts::text_copied_undo(const QString& name, const QString& target) const { return text(217, {name, target}); }
QString Texts::text_not_readable(const QString& path) const { return text(224, {path}); }
QString Texts::text_shortcut_taken(const QString& shortcut) const { return text(115, {shortcut}); }
QString Texts::text_shortcut_not_usable(const QString& shortcut) const { return text(146, {shortcut}); }
QString Texts::text_invalid_settings_file(const QString& error) const { return text(116, {error}); }
QString Texts::text_update_check_failed(const QString& error) const { return text(229, {error}); }
QString Texts::text_hidden_undo(const QString& name) const { return text(113, {name}); }
QString Texts::text_version_available(const QString& version) const { return text(226, {version}); }
QString Texts::text_match_announcement(int count) const {
    if (count < 0) return {};
    return count == 0 ? text(545) : tr_plural(context_, plural_matches, {}, count);
}
QString Texts::text_preview_announcement(const QString& title) const {
    return title.isEmpty() ? QString() : text(544, {title});
}
QString Texts::text_search_input_label(const QString& search) const { return text(272, {search}); }
QString Texts::text_tray_notice_hotkey(const QString& hotkey) const {
    return hotkey.isEmpty() ? QString() : text(795, {hotkey});
}
QString Texts::text_launcher_question(const QString& name) const { return text(536, {name}); }
QString Texts::text_launcher_command(const QString& command) const { return text(538, {command}); }

}  // namespace kvn
