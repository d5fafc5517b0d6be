#include "start/scripted_run.h"

#include <QCoreApplication>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <utility>

#include "app/app_state.h"
#include "log/log.h"
#include "log/timed_step.h"
#include "menus/menus.h"
#include "menu_show/menu_show.h"
#include "run/run_end.h"
#include "start/snapshot.h"
#include "start/start_switches.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t first_key_ms = 800;
constexpr std::uint64_t default_gap_ms = 300;
constexpr std::uint64_t end_after_keys_ms = 1300;
constexpr std::uint64_t end_after_last_shot_ms = 100;
constexpr int redraw_interval_ms = 100;

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b) {
    return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b;
}

int timer_ms(std::uint64_t ms) {
    return static_cast<int>(std::min<std::uint64_t>(ms, INT_MAX));
}

}  // namespace

ScriptKey script_key_text(const std::string& word) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> names{{
        {"Up", script_key::up},
        {"Down", script_key::down},
        {"Left", script_key::left},
        {"Right", script_key::right},
        {"Home", script_key::home},
        {"End", script_key::end},
        {"PageUp", script_key::page_up},
        {"PageDown", script_key::page_down},
        {"F2", script_key::f2},
        {"F6", script_key::f6},
        {"Tab", "\t"},
        {"Esc", "\x1b"},
        {"Enter", "\n"},
        {"Return", "\n"},
        {"Space", " "},
        {"Backspace", "\b"},
    }};
    std::string_view name = word;
    const bool control = name.size() > 1 && name.starts_with('^');
    if (control) name.remove_prefix(1);
    for (const auto& [key, text] : names) {
        if (key == name) return ScriptKey{std::string(text), control};
    }
    return ScriptKey{word, false};
}

fs::path shot_path(const fs::path& snapshot, std::uint64_t at_ms) {
    const std::string extension = snapshot.has_extension() ? snapshot.extension().string() : std::string();
    return snapshot.parent_path() / (snapshot.stem().string() + "-" + std::to_string(at_ms) + extension);
}

std::optional<ScriptPlan> plan_scripted_run(const std::vector<std::string>& args,
                                            const std::optional<fs::path>& snapshot) {
    const auto keys = switch_value(args, "--keys");
    if (!keys && !snapshot) return std::nullopt;

    ScriptPlan plan;
    plan.snapshot = snapshot;
    std::uint64_t gap = default_gap_ms;
    if (auto text = switch_value(args, "--key-gap")) gap = parse_unsigned_text(*text).value_or(default_gap_ms);

    const QStringList words =
        keys ? QString::fromUtf8(keys->data(), static_cast<qsizetype>(keys->size())).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts)
             : QStringList{};
    std::uint64_t slot = 0;
    for (const QString& word : words) {
        const std::uint64_t at = saturating_add(first_key_ms, saturating_mul(slot, gap));
        ++slot;
        if (word == QStringLiteral("Wait")) continue;
        plan.keys.push_back(TimedWord{at, word.toStdString()});
    }
    plan.end_ms = saturating_add(saturating_mul(slot, gap), end_after_keys_ms);

    if (snapshot) {
        if (auto text = switch_value(args, "--shots")) {
            for (const QString& part : QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size())).split(QLatin1Char(','))) {
                const auto at = parse_unsigned_text(part.toStdString());
                if (!at) continue;
                plan.shots.push_back(TimedShot{*at, shot_path(*snapshot, *at)});
                plan.end_ms = std::max(plan.end_ms, saturating_add(*at, end_after_last_shot_ms));
            }
        }
    }
    return plan;
}

void press_script_key(App& app, const std::string& word) {
    const TimedStep step = open_timed_step();
    if (word == "More") {
        const bool open = app.app_menu.open_from_header();
        log_line("Taste {}: Menü „…“ {}", word, open ? "offen" : "zu");
        return;
    }
    const ScriptKey key = script_key_text(word);
    const auto start = std::chrono::steady_clock::now();
    app.menu.keys().run_key_command(key.text, key.control, false);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    const Menus& menu = app.menu;
    std::string search;
    if (const auto index = menu.levels().active_level(); index && *index < menu.levels().count()) search = menu.levels().at(*index).search_text;
    log_line("Taste {}: Suche \"{}\"{} in {:.1f} ms", word, search, menu.showing().menu_shown() ? "" : ", Menü zu",
             took.count());
}

void take_script_picture(const App& app, const fs::path& path) {
    const TimedStep step = open_timed_step();
    save_window_snapshot(app, path);
}

namespace {

constexpr int write_poll_ms = 50;
constexpr auto write_wait = std::chrono::seconds(10);

// The run ends once its pictures are written; a drive that does not take them in time is told
// of, and the run ends all the same.
void end_when_written(std::chrono::steady_clock::time_point deadline) {
    const auto unwritten = unwritten_pictures();
    if (!unwritten.empty() && std::chrono::steady_clock::now() < deadline) {
        QTimer::singleShot(write_poll_ms, QCoreApplication::instance(), [deadline] { end_when_written(deadline); });
        return;
    }
    for (const fs::path& path : unwritten) {
        log_line("Bild nicht gespeichert: das Laufwerk antwortet nicht ({})", path.string());
    }
    end_event_loop("Skriptlauf zu Ende");
}

}  // namespace

void finish_script(const App* app, const std::optional<fs::path>& path) {
    const TimedStep step = open_timed_step();
    if (app && path) save_window_snapshot(*app, *path);
    end_when_written(std::chrono::steady_clock::now() + write_wait);
}

void schedule_scripted_run(App& app, const ScriptPlan& plan) {
    QCoreApplication* loop = QCoreApplication::instance();
    if (!loop) return;
    // The steps are bound to the App's menus: while they are there, so is the App.
    QObject* const menus = &app.menu;
    // Precise: coarse timers of close times may fire out of order, the end before the last shot.
    for (const TimedWord& key : plan.keys) {
        QTimer::singleShot(timer_ms(key.at_ms), Qt::PreciseTimer, menus, [owner = &app, word = key.word] { press_script_key(*owner, word); });
    }
    for (const TimedShot& shot : plan.shots) {
        QTimer::singleShot(timer_ms(shot.at_ms), Qt::PreciseTimer, menus, [owner = &app, path = shot.path] { take_script_picture(*owner, path); });
    }
    if (!plan.shots.empty()) {
        // Keeps the off-screen window's drawing current between the shots.
        auto* redraw = new QTimer(loop);
        QObject::connect(redraw, &QTimer::timeout, menus, [owner = &app] {
            const TimedStep step = open_timed_step();
            static_cast<void>(capture_window_picture(*owner));
        });
        redraw->start(redraw_interval_ms);
    }
    // The end comes without the App too.
    QTimer::singleShot(timer_ms(plan.end_ms), Qt::PreciseTimer, loop, [owner = &app, menus = QPointer<QObject>(menus), path = plan.snapshot] {
        finish_script(menus ? owner : nullptr, path);
    });
}

}  // namespace kvn
