/*
 * Builds the tray icons, fills their menus, wires their signals to the Tray and has their pictures
 * loaded. The main icon is made first by build_main_tray and handed over with set_main_tray;
 * create_icons then fills and connects it and makes the icons of the other menus. An icon may
 * exist before the desktop's tray is known and is shown once the lookup has found one. If the
 * desktop gets its tray only later, show_late_icons goes through the same steps with the
 * configuration then in force.
 */
#include "tray/tray_icons.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "icons/icon_wait.h"
#include "log/log.h"
#include "menus/menus.h"
#include "run/run_end.h"
#include "run/run_state.h"
#include "tray/desktop_tray.h"
#include "tray/tray.h"
#include "tray/tray_item.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// Used for the pictures inside the icons' menus, not for the tray icons themselves.
constexpr std::uint32_t tray_row_icon_edge = 32;

// A desktop known to have no tray: its reason.
std::optional<std::string> known_missing_tray() {
    // A lookup still under way gives no reason either, just like a tray that was found. Callers
    // then make the item and leave the outcome to show_in_desktop_tray.
    const auto known = desktop_tray();
    if (!known || known->tray != DesktopTray::none) return std::nullopt;
    return known->missing;
}

// Shows the icon once the desktop's tray is known (later when its X11 tray is still looked
// up); `missing` gets the reason when there is none.
void show_in_desktop_tray(TrayItem& item, std::function<void(const std::string&)> missing) {
    TrayItem* const shown = &item;
    // The item is also the receiver, so its plain pointer is not used after the item is gone. With
    // the choice already known, the callback runs before this call returns.
    when_desktop_tray_known(shown, [shown, missing = std::move(missing)](const DesktopTrayChoice& choice) {
        if (choice.tray == DesktopTray::none) {
            missing(choice.missing);
        } else {
            shown->show();
        }
    });
}

}  // namespace

// The icon returned is not connected yet and may still be hidden. If the lookup then finds no
// tray, it stays hidden with its owner until show_late_icons shows it.
std::shared_ptr<MainTray> build_main_tray(const Config& config, const fs::path& config_folder, bool scripted) {
    if (scripted || !config.show_tray_icon) return nullptr;
    if (const auto missing = known_missing_tray()) {
        log_line("Tray-Icon nicht verfügbar: {}", *missing);
        return nullptr;
    }
    auto tray = std::make_shared<MainTray>();
    show_in_desktop_tray(*tray, [](const std::string& missing) { log_line("Tray-Icon nicht verfügbar: {}", missing); });
    MainTray* const shown = tray.get();  // the picture comes only while the tray lives
    load_app_icon(config, config_folder, shown, [shown](const QImage& picture) { shown->set_tray_icon_image(picture); });
    return tray;
}

void Tray::set_main_tray(std::shared_ptr<MainTray> tray) {
    main_tray_ = std::move(tray);
}

// Can be run again on the same icon: rows, title and entries are replaced, and all connections
// from the icon to this Tray are dropped before the new ones are made. A connection between the
// two made elsewhere would be lost here.
void Tray::fill_main_tray(MainTray& tray, const Config& config) {
    std::vector<TrayMenuRow> rows;
    const MainTrayEntries entries = main_tray_entries(config);
    if (entries.other_menus) {
        // One row for each other menu, none skipped, so that a row number is also the index in
        // other_roots. The open entry and the row pictures below rely on this.
        for (const auto& other : config.other_roots) rows.push_back(TrayMenuRow{QImage(), other_root_display_name(other)});
    }
    tray.set_menu_rows(std::move(rows));
    tray.set_custom_title(main_tray_custom_title(config));
    tray.set_entries(entries);
    // Filled again, the icon is connected once.
    disconnect(&tray, nullptr, this, nullptr);
    connect(&tray, &TrayItem::activated, this, [this] { main_activated(); });
    // Goes to the menus directly, past main_activated: a chosen entry is not a click that a
    // closing press could swallow.
    connect(&tray, &MainTray::open_menu_chosen, this, [this] { menus_.toggle_main_menu(Clock::now()); });
    connect(&tray, &MainTray::open_other_menu_chosen, this, [this](int row) {
        if (row >= 0) open_other_menu(static_cast<std::size_t>(row));
    });
    // The folder is copied, so a changed main folder reaches this entry only when the menu is
    // filled again.
    connect(&tray, &MainTray::open_folder_chosen, this,
            [this, folder = config.root] { open_folder_in_file_manager(run_, folder); });
    connect(&tray, &MainTray::settings_chosen, this, [this] { ask(InstanceRequest::Kind::settings); });
    connect(&tray, &TrayItem::settings_pointed, this, &Tray::settings_pointed);
    connect(&tray, &TrayItem::own_menu_shown, this, &Tray::own_menu_shown);
    connect(&tray, &MainTray::reset_position_chosen, this, [this] { ask(InstanceRequest::Kind::reset); });
    connect(&tray, &MainTray::feedback_chosen, this, [this] { ask(InstanceRequest::Kind::feedback); });
    connect(&tray, &MainTray::restart_chosen, this, [this] { ask(InstanceRequest::Kind::restart); });
    connect(&tray, &MainTray::quit_chosen, this, [] { end_event_loop("Beenden im Menü des Tray-Symbols"); });
    if (run_.test_mode || !entries.other_menus) return;
    MainTray* const shown = &tray;  // the pictures come only while the tray lives
    for (std::size_t row = 0; row < config.other_roots.size(); ++row) {
        // desktop_tray_takes_png is handed over as a function, not as its result, because the
        // answer can change while the tray is still being looked up.
        load_icon_with_timeout(config.other_roots[row].path, tray_row_icon_edge, shown,
                               [shown, row](const QImage& picture) { shown->set_row_icon(row, picture); },
                               desktop_tray_takes_png);
    }
}

// The index is kept in the connections, so the icon belongs to that position in other_roots; after
// a change of the list it has to be built anew. An index out of range throws.
std::shared_ptr<OtherTray> Tray::build_other_tray(const Config& config, std::size_t index) {
    const OtherRoot& other = config.other_roots.at(index);
    auto tray = std::make_shared<OtherTray>(other_root_display_name(other), !other.name.empty());
    tray->set_entries(other_tray_entries(config));
    OtherTray* const item = tray.get();
    connect(item, &TrayItem::activated, this, [this, index] { other_activated(index); });
    connect(item, &OtherTray::open_menu_chosen, this, [this, index] { open_other_menu(index); });
    connect(item, &OtherTray::open_folder_chosen, this,
            [this, folder = other.path] { open_folder_in_file_manager(run_, folder); });
    connect(item, &OtherTray::settings_chosen, this, [this] { ask(InstanceRequest::Kind::settings); });
    connect(item, &TrayItem::settings_pointed, this, &Tray::settings_pointed);
    connect(item, &TrayItem::own_menu_shown, this, &Tray::own_menu_shown);
    connect(item, &OtherTray::quit_chosen, this, [] { end_event_loop("Beenden im Menü eines weiteren Tray-Symbols"); });
    if (run_.test_mode) return tray;
    // Its own picture, else the program's (also when its own cannot be read); the built-in one
    // until either comes.
    const auto set_picture = [item](const QImage& picture) { item->set_tray_icon_image(picture); };
    // The fallback may run after the caller's configuration is gone, so it gets its own copy of
    // the two fields set here. The other fields keep their defaults, which matters if
    // load_app_icon comes to need more of them.
    Config program;
    program.app_icon = config.app_icon;
    program.root = config.root;
    const auto own_or_program = [item, set_picture, program = std::make_shared<const Config>(std::move(program)),
                                 folder = run_.config_path.parent_path()](const QImage& own) {
        if (!own.isNull()) {
            set_picture(own);
            return;
        }
        load_app_icon(*program, folder, item, set_picture);
    };
    // Without a picture of its own to load, the program's is asked for right away. Otherwise
    // own_or_program decides when the answer comes, and a null picture leads to the program's.
    if (!load_root_icon(other, item, own_or_program, {.tell_none = true})) {
        load_app_icon(config, run_.config_path.parent_path(), item, set_picture);
    }
    load_icon_with_timeout(other.path, tray_row_icon_edge, item,
                           [item](const QImage& picture) { item->set_folder_icon(picture); }, desktop_tray_takes_png);
    return tray;
}

// The main icon is filled even in a scripted run; the other icons are not made there.
void Tray::create_icons(bool scripted, const Config& config) {
    if (main_tray_) fill_main_tray(*main_tray_, config);
    if (scripted) return;
    std::vector<std::shared_ptr<OtherTray>> trays;
    // The position in other_roots is passed on, not the one among the icons: with icons wanted for
    // menus 0 and 2, the second icon is built with index 2.
    for (std::size_t i = 0; i < config.other_roots.size(); ++i) {
        if (!config.other_roots[i].tray_icon) continue;
        const std::string path = config.other_roots[i].path.string();
        if (const auto missing = known_missing_tray()) {
            log_line("Tray-Icon für {} nicht verfügbar: {}", path, *missing);
            continue;
        }
        auto tray = build_other_tray(config, i);
        show_in_desktop_tray(*tray, [path](const std::string& missing) {
            log_line("Tray-Icon für {} nicht verfügbar: {}", path, missing);
        });
        trays.push_back(std::move(tray));
    }
    // The former icons are released only now, after the new ones are built.
    other_trays_ = std::move(trays);
    const bool wanted = config.show_tray_icon || std::ranges::any_of(config.other_roots, &OtherRoot::tray_icon);
    // Called again from show_late_icons, this registers nothing more, since the tray is known by
    // then.
    if (wanted) when_desktop_tray_comes(this, [this](const DesktopTrayChoice&) { show_late_icons(); });
}

// As the start makes them, from the main menu's configuration in force now.
void Tray::show_late_icons() {
    if (!run_.raw_config) return;
    const Config& config = *run_.raw_config;
    if (!config.show_tray_icon) {
        // Switched off since the start: dropped before create_icons, which would otherwise fill
        // it.
        main_tray_.reset();
    } else if (main_tray_) {
        main_tray_->show();  // made while the tray was looked up, never shown
    } else {
        main_tray_ = build_main_tray(config, run_.config_path.parent_path(), false);
    }
    // Comes after the main icon is settled, because a newly built one gets its menu and
    // connections here.
    create_icons(false, config);
}

// Lasts until fill_main_tray next sets the title from the configuration.
void Tray::set_title(const std::string& title) {
    if (main_tray_) main_tray_->set_custom_title(title);
}

}  // namespace kvn
