#pragma once

// The windows' controller: the settings window's session, the page it opens on, its key
// capture, and the window system's requests to close the settings window and the launcher
// question. Both windows are hidden, not destroyed, by whoever asked; the program releases
// them afterwards.

#include <QObject>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "windows/close_requests.h"

namespace kvn {

class Menus;
struct RunState;

class Windows : public QObject {
    Q_OBJECT

public:
    Windows(RunState& run, Menus& menus);
    ~Windows() override;

    // Opens the settings window, on a page and with a row marked when given. The settings
    // window is not in this program yet: the request is logged as not available.
    void open_settings_at(std::optional<std::int32_t> page, std::optional<std::string> row);

    // The open settings window; none while it is closed.
    const std::shared_ptr<SettingsSession>& settings_session() const { return settings_session_; }
    void set_settings_session(std::shared_ptr<SettingsSession> session) { settings_session_ = std::move(session); }
    // The settings window captures a key.
    bool key_capture() const { return key_capture_; }
    void set_key_capture(bool capturing) { key_capture_ = capturing; }
    // The page the settings window opens on next.
    std::optional<std::int32_t> last_settings_page() const { return last_settings_page_; }

    // The settings window's close request: ends captures, remembers its place and page,
    // restarts the program when a change asked for it, and releases the session on the next
    // turn of the event loop once the window is hidden. The caller then hides the window.
    void settings_close_requested();
    // The notice's wish for another main menu folder: a folder dialog; the chosen folder is
    // written into config.toml and the program starts over with it.
    void choose_main_menu_folder();

    // The launcher question's close request: like its cancel button, nothing is started. The
    // caller then hides the window.
    void launcher_question_close_requested();

private:
    void main_menu_folder_picked(const std::filesystem::path& chosen, const std::filesystem::path& config_path);
    void show_missing_file_chooser_notice();
    void save_settings_window_place(const WindowPlace& place);
    void drop_hidden_settings_session(const std::shared_ptr<SettingsSession>& closed);

    RunState& run_;
    Menus& menus_;
    std::shared_ptr<SettingsSession> settings_session_;
    bool key_capture_ = false;
    std::optional<std::int32_t> last_settings_page_;
};

}  // namespace kvn
