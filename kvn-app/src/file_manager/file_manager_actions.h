#pragma once

// The action "make this the menu folder" in the context menus of file managers: a script for
// the GNOME file manager and a KDE service menu. Runs on the "folder-action" thread.

#include <filesystem>
#include <optional>
#include <string>

namespace kvn {

// With a label: writes the script named after it and the service menu, and removes the
// program's scripts of other labels. Without: removes the service menu and the program's
// scripts. Foreign scripts stay.
void install_file_manager_actions(const std::optional<std::string>& label);

// The same with the program and data folder given (for the tests).
void install_file_manager_actions_at(const std::optional<std::string>& label, const std::filesystem::path& program,
                                     const std::filesystem::path& data_folder);

// The file contents written for `label` and `program`.
std::string file_manager_script(const std::string& label, const std::filesystem::path& program);
std::string file_manager_service_menu(const std::string& label, const std::filesystem::path& program);

}  // namespace kvn
