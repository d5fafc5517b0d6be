/*
 * Translates the Folder rules texts at each call; the header's list gives the plain ones, the rest
 * are written out, and the forwarded language change makes bound properties read again.
 */
#include "settings_ui/folder_rules_texts.h"

#include "texts/text_ids.h"
#include "texts/ui_context.h"

namespace kvn {

FolderRulesTexts::FolderRulesTexts(QObject* parent) : QObject(parent) {
    connect(&ui_context(), &UiContext::language_changed, this, &FolderRulesTexts::language_changed);
}

// Takes two names because property and id can differ: `no_shortcut` reads `txt::no_icon`,
// `separate_menu_hint` reads `txt::own_tray_icon_opens_folder`.
#define KVN_FOLDER_RULES_TEXT_DEFINITION(name, id) \
    QString FolderRulesTexts::name() const { return kvn::tr(ui_context(), txt::id); }
KVN_FOLDER_RULES_TEXTS(KVN_FOLDER_RULES_TEXT_DEFINITION)
#undef KVN_FOLDER_RULES_TEXT_DEFINITION

QStringList FolderRulesTexts::tabs() const {
    return {kvn::tr(ui_context(), txt::section_menu), kvn::tr(ui_context(), txt::section_content),
            kvn::tr(ui_context(), txt::section_appearance), kvn::tr(ui_context(), txt::section_names)};
}

QStringList FolderRulesTexts::icon_choices() const {
    return {kvn::tr(ui_context(), txt::like_app_icon), kvn::tr(ui_context(), txt::folder_icon),
            kvn::tr(ui_context(), txt::custom_image)};
}

QString FolderRulesTexts::rules_for(const QString& folder) const {
    // The folder passes through `isolated_path` before it fills the text's `{}`.
    return kvn::tr(ui_context(), txt::rules_for_named, {isolated_path(folder)});
}

QString FolderRulesTexts::remove_question(const QString& folder) const {
    return kvn::tr(ui_context(), txt::remove_rules_question, {isolated_path(folder)});
}

}  // namespace kvn
