#include "tray_icons.h"


#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/app_state.h"
#include "icons/icon_wait.h"
#include "log/log.h"
#include "tray/tray_handlers.h"
#include "tray/tray_item.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t tray_row_icon_edge = 32;
constexpr const char* no_tray_host_text = "kein Infobereich auf dem Desktop (org.kde.StatusNotifierWatcher fehlt oder antwortet nicht)";

void register_main_tray_callbacks(MainTray& tray, const Config& config) {
    tray.tray_activated = [] { with_app(on_main_tray_activated); };
    tray.open_menu_chosen = [] { with_app(on_main_tray_open_menu); };
    tray.open_other_menu_chosen = [](int row) { with_app([row](App& app) { on_tray_open_other_menu(app, row); }); };
    tray.open_folder_chosen = [folder = config.root] {
        with_app([&folder](App& app) { on_tray_open_folder(app, folder); });
    };
    tray.settings_chosen = [] { with_app(on_main_tray_settings); };
    tray.reset_position_chosen = [] { with_app(on_main_tray_reset_position); };
    tray.feedback_chosen = [] { with_app(on_main_tray_feedback); };
    tray.restart_chosen = [] { with_app(on_main_tray_restart); };
    tray.quit_chosen = [] { with_app(on_main_tray_quit); };
}

void register_other_tray_callbacks(OtherTray& tray, std::size_t index, const fs::path& folder) {
    tray.tray_activated = [index] { with_app([index](App& app) { on_other_tray_activated(app, index); }); };
    tray.open_menu_chosen = [index] { with_app([index](App& app) { on_other_tray_open_menu(app, index); }); };
    tray.open_folder_chosen = [folder] { with_app([&folder](App& app) { on_tray_open_folder(app, folder); }); };
    tray.settings_chosen = [] { with_app(on_other_tray_settings); };
    tray.quit_chosen = [] { with_app(on_other_tray_quit); };
}

}  // namespace

std::shared_ptr<MainTray> build_main_tray(const Config& config, const fs::path& config_folder, bool scripted) {
    if (scripted || !config.show_tray_icon) return nullptr;
    auto tray = std::make_shared<MainTray>();
    if (!tray->show()) {
        log_line("Tray-Icon nicht verfügbar: {}", no_tray_host_text);
        return nullptr;
    }
    MainTray* const shown = tray.get();  // the picture comes only while the tray lives
    load_app_icon(config, config_folder, shown, [shown](const QImage& picture) { shown->set_tray_icon_image(picture); });
    return tray;
}

void fill_main_tray(MainTray& tray, App& app, const Config& config) {
    std::vector<TrayMenuRow> rows;
    const MainTrayEntries entries = main_tray_entries(config);
    if (entries.other_menus) {
        for (const auto& other : config.other_roots) rows.push_back(TrayMenuRow{QImage(), other_root_display_name(other)});
    }
    tray.set_menu_rows(std::move(rows));
    tray.set_custom_title(main_tray_custom_title(config));
    tray.set_entries(entries);
    register_main_tray_callbacks(tray, config);
    if (app.run.test_mode || !entries.other_menus) return;
    MainTray* const shown = &tray;  // the pictures come only while the tray lives
    for (std::size_t row = 0; row < config.other_roots.size(); ++row) {
        load_icon_with_timeout(config.other_roots[row].path, tray_row_icon_edge, shown,
                               [shown, row](const QImage& picture) { shown->set_row_icon(row, picture); });
    }
}

std::shared_ptr<OtherTray> build_other_tray(App& app, const Config& config, std::size_t index) {
    const OtherRoot& other = config.other_roots.at(index);
    auto tray = std::make_shared<OtherTray>(other_root_display_name(other), !other.name.empty());
    tray->set_entries(other_tray_entries(config));
    register_other_tray_callbacks(*tray, index, other.path);
    if (app.run.test_mode) return tray;
    // Its own picture, else the program's; the built-in one until either comes.
    OtherTray* const shown = tray.get();  // the pictures come only while the tray lives
    const auto set_picture = [shown](const QImage& picture) { shown->set_tray_icon_image(picture); };
    if (!load_root_icon(other, shown, set_picture)) {
        load_app_icon(config, app.run.config_path.parent_path(), shown, set_picture);
    }
    load_icon_with_timeout(other.path, tray_row_icon_edge, shown,
                           [shown](const QImage& picture) { shown->set_folder_icon(picture); });
    return tray;
}

void create_tray_icons(bool scripted, App& app, const Config& config) {
    if (app.tray_menu_window) fill_main_tray(*app.tray_menu_window, app, config);
    if (scripted) return;
    std::vector<std::shared_ptr<OtherTray>> trays;
    for (std::size_t i = 0; i < config.other_roots.size(); ++i) {
        if (!config.other_roots[i].tray_icon) continue;
        auto tray = build_other_tray(app, config, i);
        if (!tray->show()) {
            log_line("Tray-Icon für {} nicht verfügbar: {}", config.other_roots[i].path.string(), no_tray_host_text);
            continue;
        }
        trays.push_back(std::move(tray));
    }
    app.other_trays = std::move(trays);
    if (app.tray_menu_window || !app.other_trays.empty()) follow_closing_presses(app);
}

}  // namespace kvn
