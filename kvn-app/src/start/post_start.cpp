#include "start/post_start.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>

#include "instance/instance.h"
#include "dbus/tray_host_check.h"
#include "log/timed_step.h"
#include "menus/menus.h"
#include "run/post_to.h"
#include "start/start_switches.h"
#include "windows/windows.h"

namespace kvn {

namespace {

constexpr int tray_host_recheck_ms = 30'000;

}  // namespace

std::optional<std::int32_t> settings_page_switch(const std::vector<std::string>& args) {
    const auto text = switch_value(args, "--page");
    return text ? parse_signed_text(*text) : std::nullopt;
}

std::optional<std::string> settings_row_switch(const std::vector<std::string>& args) {
    const auto text = switch_value(args, "--row");
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

SettingsAtStart settings_at_start(const std::vector<std::string>& args, const StartReachability& reach) {
    const bool reachable = reach.hotkeys_ok || reach.other_entry || reach.keys_mode;
    const bool needs_check = reach.tray_icon ? reachable : reachable || !reach.tray_menu;
    if (has_switch(args, "--settings")) return SettingsAtStart::open_now;
    if (!needs_check) return SettingsAtStart::check_tray_host;
    if (reachable) return SettingsAtStart::none;
    return SettingsAtStart::open_now;
}

void post_start_menu(const StartInfo& info, Menus& menus, Instance& instance) {
    post_to(&menus, [&menus] { menus.prepare_desktop_previewer(); });
    if (info.keys_mode || has_switch(info.args, "--open")) {
        post_to(&menus, [&menus, requested = std::chrono::steady_clock::now()] { menus.open_main_menu(requested); });
    }
    if (info.pending_request) {
        post_to(&instance, [&instance, request = *info.pending_request] { instance.run_request(request); });
    }
}

void post_start_settings(const StartInfo& info, const StartReachability& reach, Windows& windows) {
    switch (settings_at_start(info.args, reach)) {
        case SettingsAtStart::none: return;
        case SettingsAtStart::open_now:
            post_to(&windows, [&windows, page = settings_page_switch(info.args), row = settings_row_switch(info.args)] {
                windows.open_settings_at(page, row);
            });
            return;
        case SettingsAtStart::check_tray_host: {
            if (tray_host_registered().value_or(false)) return;
            if (!QCoreApplication::instance()) return;
            QTimer::singleShot(tray_host_recheck_ms, &windows, [&windows] {
                const TimedStep step = open_timed_step();
                if (tray_host_registered().value_or(false)) return;
                windows.open_settings_at(std::nullopt, std::nullopt);
            });
            return;
        }
    }
}

}  // namespace kvn
