/*
 * Looks the General and Folder pages' texts up on each call, in the current UI language, and keeps
 * no copies. The context's language change is forwarded as this object's signal, so bound
 * properties are read again.
 */
#include "settings_ui/settings_page_texts.h"

#include "texts/text_ids.h"
#include "texts/ui_context.h"

namespace kvn {

SettingsPageTexts::SettingsPageTexts(QObject* parent) : QObject(parent) {
    connect(&ui_context(), &UiContext::language_changed, this, &SettingsPageTexts::language_changed);
}

#define KVN_SETTINGS_PAGE_TEXT_BODY(name, id) \
    QString SettingsPageTexts::name() const { return kvn::tr(ui_context(), txt::id); }
KVN_SETTINGS_PAGE_TEXTS(KVN_SETTINGS_PAGE_TEXT_BODY)
#undef KVN_SETTINGS_PAGE_TEXT_BODY

QStringList SettingsPageTexts::app_icon_choices() const {
    // The last two entries come from the getters of the single texts, so the choices read the same
    // as those labels.
    return {kvn::tr(ui_context(), txt::standard), menu_folder_icon(), custom_image()};
}

QStringList SettingsPageTexts::language_names() const {
    // Only the first entry is translated. The others are fixed literals, so a reader finds their
    // own language whatever the UI language is.
    return {kvn::tr(ui_context(), txt::like_system),
            QStringLiteral("Deutsch"), QStringLiteral("English"), QStringLiteral("Français"), QStringLiteral("Español"),
            QStringLiteral("Italiano"), QStringLiteral("Nederlands"), QStringLiteral("Português"), QStringLiteral("Polski"),
            QStringLiteral("Türkçe"), QStringLiteral("Русский"), QStringLiteral("简体中文"), QStringLiteral("日本語"),
            QStringLiteral("한국어"), QStringLiteral("Українська"), QStringLiteral("Čeština"), QStringLiteral("Svenska"),
            QStringLiteral("Dansk"), QStringLiteral("Norsk bokmål"), QStringLiteral("Suomi"), QStringLiteral("Română"),
            QStringLiteral("Magyar"), QStringLiteral("Ελληνικά"), QStringLiteral("Bahasa Indonesia"),
            QStringLiteral("Tiếng Việt"), QStringLiteral("ไทย"), QStringLiteral("العربية"), QStringLiteral("עברית"),
            QStringLiteral("فارسی")};
}

QString SettingsPageTexts::file_manager_entry_hint() const {
    // The label is translated first and then inserted, so the hint quotes it in the hint's own
    // language.
    return kvn::tr(ui_context(), txt::file_manager_entry_hint, {kvn::tr(ui_context(), txt::set_as_menu_folder)});
}

QString SettingsPageTexts::options_for(const QString& name) const {
    return kvn::tr(ui_context(), txt::options_for_named, {isolated_path(name)});
}

}  // namespace kvn
