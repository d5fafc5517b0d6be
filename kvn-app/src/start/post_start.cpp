#include "start/post_start.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>

#include "app/app_state.h"
#include "instance/instance_run.h"
#include "linux/tray_host_check.h"
#include "log/timed_step.h"
#include "start/start_switches.h"

namespace kvn {

namespace {

constexpr int tray_host_recheck_ms = 30'000;

void open_settings_at(std::optional<std::int32_t> page, std::optional<std::string> row) {
    with_app([&](App& app) {
        if (app.hooks.open_settings_at) app.hooks.open_settings_at(page, row);
    });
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

void post_start_menu(const StartInfo& info) {
    if (info.keys_mode || has_switch(info.args, "--open")) {
        post_timed_to_main_thread([requested = std::chrono::steady_clock::now()] {
            with_app([&](App& app) {
                if (app.hooks.open_main_menu) app.hooks.open_main_menu(requested);
            });
        });
    }
    if (info.pending_request) {
        post_timed_to_main_thread([request = *info.pending_request] {
            with_app([&](App& app) { run_instance_request(app, request); });
        });
    }
}

void post_start_settings(const StartInfo& info, const StartReachability& reach) {
    switch (settings_at_start(info.args, reach)) {
        case SettingsAtStart::none: return;
        case SettingsAtStart::open_now:
            post_timed_to_main_thread([page = settings_page_switch(info.args), row = settings_row_switch(info.args)] {
                open_settings_at(page, row);
            });
            return;
        case SettingsAtStart::check_tray_host: {
            if (tray_host_registered().value_or(false)) return;
            QCoreApplication* loop = QCoreApplication::instance();
            if (!loop) return;
            QTimer::singleShot(tray_host_recheck_ms, loop, [] {
                const TimedStep step = open_timed_step();
                if (tray_host_registered().value_or(false)) return;
                open_settings_at(std::nullopt, std::nullopt);
            });
            return;
        }
    }
}

}  // namespace kvn
