#include "tray_icons.h"

#include <QByteArray>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app_state.h"
#include "icons/icon_loader.h"
#include "io/whole_file.h"
#include "lib/main_thread.h"
#include "lib/thread.h"
#include "linux/icon_lookup.h"
#include "log/log.h"
#include "tray/tray_handlers.h"
#include "tray/tray_item.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t tray_row_icon_edge = 32;
constexpr std::size_t tray_icon_file_max_bytes = std::size_t{8} << 20;
constexpr const char* no_tray_host_text = "kein Infobereich auf dem Desktop (org.kde.StatusNotifierWatcher fehlt oder antwortet nicht)";

// Where a tray picture comes from: a folder's desktop icon or a picture file.
struct TrayIconSource {
    fs::path path;
    bool is_folder = true;
};

// Looks the pictures up and reads them on a thread of their own: a folder on a drive that hangs
// must not hold up the start. The UI thread only decodes the bytes that came, and hands each
// picture to `deliver` with its index.
void load_tray_pictures(std::vector<TrayIconSource> sources,
                        std::function<void(std::size_t, const QImage&)> deliver) {
    if (sources.empty()) return;
    start_detached_thread("tray-icons", [sources = std::move(sources), deliver = std::move(deliver)] {
        for (std::size_t i = 0; i < sources.size(); ++i) {
            const auto& source = sources[i];
            std::optional<fs::path> file =
                source.is_folder ? find_icon_for_path(source.path, true, tray_row_icon_edge) : source.path;
            if (!file) continue;
            WholeFileRead how;
            how.max_bytes = tray_icon_file_max_bytes;
            auto bytes = read_whole_file(*file, how);
            if (!bytes) continue;
            post_to_main_thread([i, deliver, bytes = std::move(*bytes)] {
                std::string error;
                QImage picture = decode_icon_bytes(QByteArray::fromStdString(bytes), tray_row_icon_edge, error);
                if (!picture.isNull()) deliver(i, picture);
            });
        }
    });
}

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

std::shared_ptr<MainTray> build_main_tray(const Config& config, bool scripted, const QImage& program_icon) {
    if (scripted || !config.show_tray_icon) return nullptr;
    auto tray = std::make_shared<MainTray>();
    if (!tray->show()) {
        log_line("Tray-Icon nicht verfügbar: {}", no_tray_host_text);
        return nullptr;
    }
    tray->set_tray_icon_image(program_icon);
    return tray;
}

void fill_main_tray(MainTray& tray, App& app, const Config& config) {
    std::vector<TrayMenuRow> rows;
    std::vector<TrayIconSource> sources;
    const MainTrayEntries entries = main_tray_entries(config);
    if (entries.other_menus) {
        for (const auto& other : config.other_roots) {
            rows.push_back(TrayMenuRow{QImage(), other_root_display_name(other)});
            sources.push_back(TrayIconSource{other.path, true});
        }
    }
    tray.set_menu_rows(std::move(rows));
    tray.set_custom_title(main_tray_custom_title(config));
    tray.set_entries(entries);
    register_main_tray_callbacks(tray, config);
    if (!app.test_mode) {
        load_tray_pictures(std::move(sources), [weak = std::weak_ptr<MainTray>(app.tray_menu_window)](
                                                   std::size_t row, const QImage& picture) {
            if (auto shown = weak.lock()) shown->set_row_icon(row, picture);
        });
    }
}

std::shared_ptr<OtherTray> build_other_tray(App& app, const Config& config, std::size_t index,
                                            const TrayIconSet& icons) {
    const OtherRoot& other = config.other_roots.at(index);
    auto tray = std::make_shared<OtherTray>(other_root_display_name(other), !other.name.empty());
    tray->set_entries(other_tray_entries(config));
    register_other_tray_callbacks(*tray, index, other.path);

    // The menu's own picture: its folder's icon or its picture file; the program icon and
    // then the built-in picture while none came.
    std::vector<TrayIconSource> sources{TrayIconSource{other.path, true}};
    if (other.icon == MenuIcon::custom && other.icon_file) sources.push_back(TrayIconSource{*other.icon_file, false});
    tray->set_tray_icon_image(icons.program_icon);
    if (!app.test_mode) {
        const bool folder_picture = other.icon == MenuIcon::folder;
        load_tray_pictures(std::move(sources), [weak = std::weak_ptr<OtherTray>(tray), folder_picture](
                                                   std::size_t which, const QImage& picture) {
            auto shown = weak.lock();
            if (!shown) return;
            if (which == 0) shown->set_folder_icon(picture);
            if (which == 1 || folder_picture) shown->set_tray_icon_image(picture);
        });
    }
    return tray;
}

void create_tray_icons(bool scripted, App& app, const Config& config, const TrayIconSet& icons) {
    if (app.tray_menu_window) fill_main_tray(*app.tray_menu_window, app, config);
    if (scripted) return;
    std::vector<std::shared_ptr<OtherTray>> trays;
    for (std::size_t i = 0; i < config.other_roots.size(); ++i) {
        if (!config.other_roots[i].tray_icon) continue;
        auto tray = build_other_tray(app, config, i, icons);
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
