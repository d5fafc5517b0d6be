/*
 * Turns the language setting, or the environment's locale when the setting is empty, into a wanted
 * code, and narrows that to one the catalogue has. The locales for the desktop's own names and the
 * switch of the UI context are derived from these two codes. They are kept apart so that a
 * language the UI lacks can be told from English itself.
 */
#include "texts/ui_language.h"

#include "log/log.h"
#include "xdg/desktop_entry.h"
#include "texts/text_catalogue.h"
#include "texts/ui_context.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace kvn {
namespace {

// The first usable locale of the environment, as language[-territory].
std::string environment_locale() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0') continue;
        std::string locale = value;
        // LANGUAGE may hold a list, of which the first entry counts: "de_AT:en" gives "de_AT". A
        // list that starts with a colon leaves nothing, and the next variable is tried.
        if (std::string_view(name) == "LANGUAGE") locale = locale.substr(0, locale.find(':'));
        if (locale.empty()) continue;
        locale = locale.substr(0, locale.find_first_of(".@"));
        std::replace(locale.begin(), locale.end(), '_', '-');
        return locale;
    }
    return {};
}

}  // namespace

std::string language_code(const std::string& setting) {
    if (!setting.empty()) return setting;
    std::string code = environment_locale();
    // "de_AT.UTF-8" arrives here as "de-AT" and becomes "de".
    code = code.substr(0, code.find_first_of("-._@"));
    if (code == "no" || code == "nn") return "nb";
    if (code == "iw") return "he";
    return code;
}

std::string supported_language(const std::string& setting) {
    const std::string code = language_code(setting);
    if (code.size() == 2 &&
        std::find(catalogue_languages.begin(), catalogue_languages.end(), code) != catalogue_languages.end())
        return code;
    return "en";
}

std::string ui_locale(const std::string& setting) {
    const std::string code = supported_language(setting);
    const std::string& own = message_locale();
    if (own.substr(0, own.find_first_of("_.@")) == code) return own;
    // The catalogue's Chinese is the simplified one.
    return code == "zh" ? "zh_CN" : code;
}

std::string desktop_entry_locale(const std::string& setting) {
    const std::string code = language_code(setting);
    const bool untranslated = setting.empty() && !code.empty() && code != "C" && code != "POSIX" &&
                              supported_language(setting) != code;
    // Every other program there shows a launcher in the desktop's language, not in English.
    return untranslated ? message_locale() : ui_locale(setting);
}

// The wanted code gives way only where the UI speaks another language than that code leads to. A
// code outside the catalogue therefore stays as it is while the UI speaks English.
std::string shown_language(const std::string& setting) {
    std::string code = language_code(setting);
    const UiContext& ui = ui_context();
    // A negative index becomes a huge one here and fails the range check.
    const auto shown = static_cast<std::size_t>(ui.language());
    if (!ui.language_names().isEmpty() && shown < catalogue_languages.size() &&
        catalogue_languages[shown] != supported_language(code))
        code = std::string(catalogue_languages[shown]);
    return code;
}

void set_ui_language(const std::string& setting) {
    const std::string code = supported_language(setting);
    // German is looked up as an empty name. The position found serves as the UI's language index,
    // which shown_language reads as a position in catalogue_languages, so both lists need the same
    // order.
    const QString name = code == "de" ? QString() : QString::fromStdString(code);
    UiContext& context = ui_context();
    const QStringList& names = context.language_names();
    if (!names.isEmpty()) {
        const auto found = names.indexOf(name);
        if (found >= 0) {
            context.set_decimal_separator(decimal_separator_of(static_cast<std::size_t>(found)));
            context.set_language(static_cast<int>(found));
            return;
        }
        if (name.isEmpty() || code == "en") {
            context.set_decimal_separator(QStringLiteral("."));
            context.set_language(0);
            return;
        }
    }
    log_line("Sprache „{}“ nicht gesetzt: keine Übersetzungen eingebaut", code);
}

}  // namespace kvn
