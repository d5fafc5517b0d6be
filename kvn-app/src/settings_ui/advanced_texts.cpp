/*
 * Defines the getters that the header's name list declares, and three choice lists; each call
 * translates afresh, and the forwarded language change makes bindings call again.
 */
#include "settings_ui/advanced_texts.h"

#include "texts/text_ids.h"
#include "texts/ui_context.h"

namespace kvn {

AdvancedTexts::AdvancedTexts(QObject* parent) : QObject(parent) {
    connect(&ui_context(), &UiContext::language_changed, this, &AdvancedTexts::language_changed);
}

// The name serves as both method and text id, so a name without a `txt` entry fails to compile.
#define KVN_ADVANCED_TEXT_DEFINITION(name) \
    QString AdvancedTexts::name() const { return kvn::tr(ui_context(), txt::name); }
KVN_ADVANCED_TEXTS(KVN_ADVANCED_TEXT_DEFINITION)
#undef KVN_ADVANCED_TEXT_DEFINITION

QStringList AdvancedTexts::level_choices() const {
    // The index equals the number of levels: 0 is off, 3 is `levels_3`.
    return tr_each(ui_context(),
        {txt::off, txt::levels_1, txt::levels_2, txt::levels_3, txt::levels_4, txt::levels_5, txt::levels_6});
}

QStringList AdvancedTexts::limit_choices() const {
    return tr_each(ui_context(),
        {txt::items_10000, txt::items_25000, txt::items_50000, txt::items_100000, txt::items_250000, txt::items_500000});
}

QStringList AdvancedTexts::update_choices() const {
    // Off comes last here, at index 2, but first in `level_choices`.
    return tr_each(ui_context(), {txt::install_automatically, txt::notify_only, txt::off});
}

}  // namespace kvn
