#pragma once

// The windows' controller: the settings window (its logic is the settings' own controller),
// the wish for another main menu folder, and the launcher question's close request.

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "settings_window/settings.h"

namespace kvn {

class HotkeyState;
class Menus;
struct RunState;

class Windows : public QObject {
    Q_OBJECT

public:
    Windows(RunState& run, Menus& menus, const HotkeyState* hotkeys = nullptr, SettingsSetup setup = {});
    ~Windows() override;

    // Opens the settings window, on a page and with the rows of a setting marked when given.
    void open_settings_at(std::optional<std::int32_t> page, std::optional<std::string> row);

    Settings& settings() { return settings_; }
    // The page the settings window opens on next.
    std::optional<std::int32_t> last_settings_page() const { return settings_.last_page(); }

    // The settings window's close request (see Settings::close_requested).
    void settings_close_requested();
    // The notice's wish for another main menu folder: a folder dialog; the chosen folder is
    // written into config.toml and the program starts over with it.
    void choose_main_menu_folder();

    // The launcher question's close request: like its cancel button, nothing is started. The
    // caller then hides the window.
    void launcher_question_close_requested();

    // The restart a closed settings window, a chosen menu folder or a version-1 answer asks
    // for, once no other window of the program holds what the user entered (the feedback
    // window, a question of the menu) and no file action runs; until then it is asked again.
    void restart_when_idle();

private:
    void main_menu_folder_picked(const std::filesystem::path& chosen, const std::filesystem::path& config_path);
    void show_missing_file_chooser_notice();

    RunState& run_;
    Menus& menus_;
    Settings settings_;
    QTimer restart_wait_;
};

}  // namespace kvn
