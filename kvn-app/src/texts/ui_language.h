#pragma once
// Which catalogue language the UI speaks: the `language` setting, else the desktop's locale,
// with English for anything the catalogue does not have.
#include <string>

namespace kvn {

// The wanted code: a non-empty setting unchanged, else the environment locale's language.
std::string language_code(const std::string& setting);
// One of the 28 catalogue codes; "en" when the wanted one is not among them.
std::string supported_language(const std::string& setting);
// The locale that speaks the UI's language, for the desktop's own translations: the
// environment's messages locale while it speaks it (its territory kept), else the code.
std::string ui_locale(const std::string& setting);
// The locale of the launchers' own translated names: the UI's (ui_locale), except that a
// language of the desktop the UI does not speak keeps the desktop's locale.
std::string desktop_entry_locale(const std::string& setting);
// Switches the UI context to that language; every bound text follows.
void set_ui_language(const std::string& setting);
// The language the UI speaks now, as the setting's code: the settings window switches the UI
// to another before that setting is in force.
std::string shown_language(const std::string& setting);

}  // namespace kvn
