/*
 * Supplies the Interaction page's texts, translated at each call. Single texts come from the
 * header's list, choices and row texts from hand-written lists whose positions carry the meaning.
 * The shared context's language signal is passed on, so bindings read the texts again.
 */
#include "settings_ui/interaction_texts.h"

#include "texts/text_ids.h"
#include "texts/ui_context.h"

namespace kvn {

InteractionTexts::InteractionTexts(QObject* parent) : QObject(parent) {
    connect(&ui_context(), &UiContext::language_changed, this, &InteractionTexts::language_changed);
}

#define KVN_INTERACTION_TEXT_DEFINITION(name) \
    QString InteractionTexts::name() const { return kvn::tr(ui_context(), txt::name); }
KVN_INTERACTION_TEXTS(KVN_INTERACTION_TEXT_DEFINITION)
#undef KVN_INTERACTION_TEXT_DEFINITION

QStringList InteractionTexts::drop_action_choices() const {
    // Index 0 is automatic, 1 copy, 2 move; moving an entry would put the wrong label on a drop
    // action value.
    return tr_each(ui_context(), {txt::automatic, txt::copy, txt::move});
}
QStringList InteractionTexts::folder_click_choices() const {
    return tr_each(ui_context(), {txt::with_double_click, txt::with_one_click, txt::never});
}
QStringList InteractionTexts::one_click_labels() const {
    return tr_each(ui_context(), {txt::open_files_with_one_click, txt::only_for_these_file_types,
                                  txt::open_folder_in_file_manager});
}
QStringList InteractionTexts::one_click_hints() const {
    // Pairs by index with `one_click_labels`: entry 1 explains `only_for_these_file_types`. Add or
    // move entries in both.
    return tr_each(ui_context(), {txt::single_click_off_hint, txt::other_files_double_click, txt::click_shows_submenu_hint});
}
QStringList InteractionTexts::file_manager_labels() const {
    return tr_each(ui_context(), {txt::arguments, txt::can_select_items});
}
QStringList InteractionTexts::file_manager_hints() const {
    return tr_each(ui_context(), {txt::folder_argument_hint, txt::folder_program_hint});
}
QString InteractionTexts::extensions_placeholder() const {
    // The sample extensions go in as an argument, so they read the same in every language.
    return kvn::tr(ui_context(), txt::for_example, {QStringLiteral("desktop, sh")});
}

}  // namespace kvn
