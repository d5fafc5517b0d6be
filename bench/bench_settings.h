#pragma once
// The program's settings controller for the benchmarks that open the settings window: a
// configuration of a fresh start in a folder of its own, the application state on it, and
// the event loop run until a condition holds.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/app_state.h"
#include "config/config_save.h"
#include "settings/settings.h"

struct BenchSettings {
    std::filesystem::path dir;
    std::shared_ptr<kvn::App> app;
    std::unique_ptr<kvn::Settings> settings;

    // False when the configuration could not be written.
    bool start(const std::string& name) {
        namespace fs = std::filesystem;
        dir = fs::temp_directory_path() / ("kvn-" + name + "-" + std::to_string(::getpid()));
        fs::create_directories(dir / "bin");
        kvn::Config file = kvn::default_config();
        file.language = "de";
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
        const fs::path program = dir / "bin" / "korvelin";
        settings_setup.program_file = [program]() -> kvn::Result<fs::path> { return program; };
        settings_setup.wayland = [] { return false; };
        settings = std::make_unique<kvn::Settings>(app->run, app->menu, nullptr, std::move(settings_setup));
        return true;
    }

    void stop() {
        settings.reset();
        app.reset();
        kvn::drop_app_state();
        std::filesystem::remove_all(dir);
    }
};

// Runs the event loop until `done` holds; false after `limit_ms`.
template <typename Done>
bool bench_run_until(Done done, int limit_ms = 20000) {
    QElapsedTimer limit;
    limit.start();
    while (!done()) {
        if (limit.elapsed() > limit_ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}
