/*
 * Decides what appears once the program has started: the main menu, a pending request, or the
 * settings when there may be no other way to reach the program. Menu, request and an immediate
 * settings window are posted to the main thread rather than run here, and the hooks are looked up
 * only when the posted work runs.
 */
#include "post_start.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <charconv>
#include <chrono>

#include "app_state.h"
#include "instance_run.h"
#include "linux/tray_host_check.h"
#include "log/timed_step.h"

namespace kvn {

namespace {

constexpr int tray_host_recheck_ms = 30'000;

// Takes whatever follows the first occurrence, even another switch; a name in last place counts as
// having no value.
std::optional<std::string> value_after(const std::vector<std::string>& args, std::string_view name) {
    const auto it = std::find(args.begin(), args.end(), name);
    if (it == args.end() || std::next(it) == args.end()) return std::nullopt;
    return *std::next(it);
}

bool has_arg(const std::vector<std::string>& args, std::string_view name) {
    return std::find(args.begin(), args.end(), name) != args.end();
}

void open_settings_at(std::optional<std::int32_t> page, std::optional<std::string> row) {
    with_app([&](App& app) {
        if (app.hooks.open_settings_at) app.hooks.open_settings_at(page, row);
    });
}

}  // namespace

std::optional<std::int32_t> settings_page_switch(const std::vector<std::string>& args) {
    auto text = value_after(args, "--page");
    if (!text) return std::nullopt;
    std::string_view digits = *text;
    // std::from_chars accepts no plus sign, so one is removed here. "+5" gives 5, but "+-5" must
    // be refused, or it would pass as -5.
    if (digits.starts_with('+')) {
        digits.remove_prefix(1);
        if (digits.starts_with('-')) return std::nullopt;
    }
    std::int32_t page = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), page);
    // The whole text must be a number that fits 32 bits: "12x", an empty value and an overflow all
    // give no page.
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    if (digits.front() == '-' && digits.size() == 1) return std::nullopt;
    return page;
}

std::optional<std::string> settings_row_switch(const std::vector<std::string>& args) {
    return value_after(args, "--row");
}

SettingsAtStart settings_at_start(const std::vector<std::string>& args, const StartReachability& reach) {
    const bool reachable = reach.hotkeys_ok || reach.other_entry || reach.keys_mode;
    // False means the tray decides: nothing else reaches the program, but it has a tray icon or a
    // tray menu. With neither of them and no other way in, the settings open at once.
    const bool needs_check = reach.tray_icon ? reachable : reachable || !reach.tray_menu;
    if (has_arg(args, "--settings")) return SettingsAtStart::open_now;
    if (!needs_check) return SettingsAtStart::check_tray_host;
    if (reachable) return SettingsAtStart::none;
    return SettingsAtStart::open_now;
}

void post_start_menu(const StartInfo& info) {
    if (info.keys_mode || has_arg(info.args, "--open")) {
        // The time is taken when the work is queued, so the wait in the queue counts too.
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
            // An unknown answer is treated like a missing host. The timer then asks once more, so
            // a host that registers within the 30 seconds keeps the settings closed.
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
