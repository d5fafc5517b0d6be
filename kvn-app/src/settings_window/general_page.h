#pragma once

// The General page's app icon and autostart. The icon's picture is looked for and decoded on a
// worker, a chosen picture file is copied into the configuration folder; the autostart entry
// is written and checked on a worker, the switch showing what the last check found.

#include <cstdint>
#include <filesystem>
#include <functional>

#include "lib/result.h"
#include "settings_window/settings_window_model.h"

namespace kvn {

class Settings;
struct SettingsSetup;
struct SettingsSession;

class GeneralPage : public GeneralActions {
public:
    // `setup` (the file the autostart entry starts) outlives the page.
    GeneralPage(Settings& settings, const SettingsSetup& setup);

    // The window's refill: the icon as set, the autostart entry checked again.
    void refresh();

    void app_icon_chosen(int index) override;
    void pick_app_icon() override;
    void autostart_toggled() override;

    // Result steps, on the UI thread.
    // The chosen picture is copied on a worker; its outcome comes back to app_icon_file_copied.
    void app_icon_file_picked(const std::filesystem::path& config_folder, const std::filesystem::path& chosen);
    void app_icon_file_copied(bool copied, std::uint64_t ticket);
    // The state of the autostart entry a check found, after a change that failed or not.
    void autostart_result(bool exists, bool change_failed, std::uint64_t pass);

private:
    enum class AppIconFollowUp { none, pick_when_missing, report_unreadable };
    SettingsSession* session() const;
    void apply_app_icon_choice(AppIconFollowUp follow_up);
    void pick_app_icon_file();
    void set_autostart(int wish);

    Settings& settings_;
    const SettingsSetup& setup_;
};

}  // namespace kvn
