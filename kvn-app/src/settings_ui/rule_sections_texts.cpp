/*
 * Each getter looks its text up afresh in the current UI language and caches nothing. The
 * constructor passes the context's language change on as this object's own signal, which makes
 * bindings read the texts again.
 */
#include "settings_ui/rule_sections_texts.h"

#include "texts/text_ids.h"
#include "texts/ui_context.h"

namespace kvn {

RuleSectionsTexts::RuleSectionsTexts(QObject* parent) : QObject(parent) {
    connect(&ui_context(), &UiContext::language_changed, this, &RuleSectionsTexts::language_changed);
}

#define KVN_RULE_SECTIONS_TEXT_DEFINITION(name, id) \
    QString RuleSectionsTexts::name() const { return kvn::tr(ui_context(), txt::id); }
KVN_RULE_SECTIONS_TEXTS(KVN_RULE_SECTIONS_TEXT_DEFINITION)
#undef KVN_RULE_SECTIONS_TEXT_DEFINITION

QString RuleSectionsTexts::display_of(const QString& file_name) const {
    return kvn::tr(ui_context(), txt::display_of_named, {isolated_path(file_name)});
}

}  // namespace kvn
