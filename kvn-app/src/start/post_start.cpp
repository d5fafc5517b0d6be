#include "start/post_start.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>

#include "app/app_state.h"
#include "instance/instance_run.h"
#include "linux/tray_host_check.h"
#include "log/timed_step.h"
#include "run/post_to.h"
#include "start/start_switches.h"

namespace kvn {

namespace {

constexpr int tray_host_recheck_ms = 30'000;

void open_settings_at(App& app, std::optional<std::int32_t> page, std::optional<std::string> row) {
    if (app.hooks.open_settings_at) app.hooks.open_settings_at(page, row);
}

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

void post_start_menu(const StartInfo& info, App& app) {
    // The menus are the App's: while they are there, so is the App.
    if (info.keys_mode || has_switch(info.args, "--open")) {
        post_to(&app.menu, [owner = &app, requested = std::chrono::steady_clock::now()] {
            if (owner->hooks.open_main_menu) owner->hooks.open_main_menu(requested);
        });
    }
    if (info.pending_request) {
        post_to(&app.menu, [owner = &app, request = *info.pending_request] { run_instance_request(*owner, request); });
    }
}

void post_start_settings(const StartInfo& info, const StartReachability& reach, App& app) {
    switch (settings_at_start(info.args, reach)) {
        case SettingsAtStart::none: return;
        case SettingsAtStart::open_now:
            post_to(&app.menu,
                    [owner = &app, page = settings_page_switch(info.args), row = settings_row_switch(info.args)] {
                        open_settings_at(*owner, page, row);
                    });
            return;
        case SettingsAtStart::check_tray_host: {
            if (tray_host_registered().value_or(false)) return;
            if (!QCoreApplication::instance()) return;
            QTimer::singleShot(tray_host_recheck_ms, &app.menu, [owner = &app] {
                const TimedStep step = open_timed_step();
                if (tray_host_registered().value_or(false)) return;
                open_settings_at(*owner, std::nullopt, std::nullopt);
            });
            return;
        }
    }
}

}  // namespace kvn
