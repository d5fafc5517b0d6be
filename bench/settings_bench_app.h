#pragma once
// The program's state and settings controller for the benchmarks that open the settings
// window: a configuration of the caller's in a folder of its own, keys mode, no program file
// of its own and no Wayland. Dropped in the right order when it goes. And the event loop run
// until a condition holds.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/app_state.h"
#include "bench_loop.h"
#include "config/config_save.h"
#include "base/qt_main_thread.h"
#include "settings_window/settings.h"
#include "settings_window/settings_session.h"

// Runs the event loop until `done` holds; false after `limit_ms`. It sleeps while nothing is
// due, as the program's loop does: a loop that polls takes a core from the threads and the X
// server beside it (a timer wakes it to test `done`).
template <typename Done>
bool bench_run_until(Done done, int limit_ms = 20000) {
    QElapsedTimer limit;
    limit.start();
    QTimer wake;
    wake.start(5);
    while (!done()) {
        if (limit.elapsed() > limit_ms) return false;
        bench_handle_events();
    }
    return true;
}

// The application with the software renderer, work from other threads posted to it, and the
// rounds the first argument asks for (`fallback` without one).
struct SettingsBenchGui {
    SettingsBenchGui(int& argc, char** argv, int fallback)
        : application((qputenv("QT_QUICK_BACKEND", "software"), argc), argv),
          rounds(argc > 1 ? std::max(1, std::atoi(argv[1])) : fallback) {
        kvn::install_qt_main_thread_poster(&application);
    }
    QGuiApplication application;
    int rounds;
};

// The defaults in German, as the benchmarks' figures were taken.
inline kvn::Config settings_bench_config() {
    kvn::Config file = kvn::default_config();
    file.language = "de";
    return file;
}

struct SettingsBenchApp {
    std::filesystem::path dir;
    std::shared_ptr<kvn::App> app;
    std::unique_ptr<kvn::Settings> settings;

    // False (with a line on stderr) when the configuration cannot be written. A closed window's
    // engine stays `engine_kept` for a reopening, as in the program.
    bool start(const char* name, const kvn::Config& file,
               std::chrono::milliseconds engine_kept = kvn::SettingsSetup{}.engine_kept_after_close) {
        dir = std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "bin");
        if (!kvn::save_config(file, dir / "config.toml")) {
            std::fprintf(stderr, "cannot write %s\n", (dir / "config.toml").c_str());
            return false;
        }
        kvn::AppSetup setup;
        setup.config = std::make_shared<const kvn::Config>(file);
        setup.config_path = dir / "config.toml";
        setup.keys_mode = true;
        app = kvn::build_app_state(std::move(setup));
        app->run.policy_path = dir / "policy.toml";
        kvn::SettingsSetup settings_setup;
        const std::filesystem::path program = dir / "bin" / "korvelin";
        settings_setup.program_file = [program]() -> kvn::Result<std::filesystem::path> { return program; };
        settings_setup.wayland = [] { return false; };
        settings_setup.engine_kept_after_close = engine_kept;
        settings = std::make_unique<kvn::Settings>(app->run, app->menu, nullptr, std::move(settings_setup));
        return true;
    }
    // Opens the settings window; none (with a line on stderr) when it is not made.
    QQuickWindow* open_window() {
        settings->open();
        // The window is built over a few turns of the loop.
        bench_run_until([&] { return !settings->window_building(); });
        kvn::SettingsSession* session = settings->session();
        QQuickWindow* window = session ? session->window.window() : nullptr;
        if (!window) std::fprintf(stderr, "the settings window did not open\n");
        return window;
    }
    ~SettingsBenchApp() { stop(); }
    void stop() {
        settings.reset();
        app.reset();
        if (!dir.empty()) {
            kvn::drop_app_state();
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
            dir.clear();
        }
    }
};

