#pragma once

// An App with a real folder cache and a Qt event loop, for the tests of loading, opening and
// selecting menu levels. Closures the workers post run when the test spins the loop.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QQuickWindow>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "cache/folder_cache.h"
#include "cache/folder_cache_state.h"
#include "config/config.h"
#include "entry/menu_entry.h"
#include "fake_platform.h"
#include "base/qt_main_thread.h"
#include "levels/level_fill.h"
#include "levels/level_layout.h"
#include "level_ui/level_models.h"
#include "levels/level_open.h"
#include "levels/level_row.h"
#include "levels/menu_level.h"
#include "menu_keys/window_handlers.h"
#include "menu_window/menu_window.h"
#include "menu_test_support.h"
#include "test_support.h"
#include "showing_probe.h"

namespace kvn::test {

// Entries of `folder` as a listing holds them; a name ending in "/" is a folder, one starting
// with "?" is listed only for searches.
inline SharedEntries level_entries(const std::filesystem::path& folder, const std::vector<std::string>& names) {
    std::vector<std::string> plain;
    std::vector<bool> search_only;
    for (const auto& name : names) {
        search_only.push_back(name.starts_with('?'));
        plain.push_back(search_only.back() ? name.substr(1) : name);
    }
    return menu_listing(folder, plain, [&](std::vector<MenuEntry>& entries) {
               for (std::size_t i = 0; i < entries.size(); ++i) entries[i].only_in_search = search_only[i];
           }).entries;
}

class LevelTest : public testing::Test {
protected:
    void SetUp() override {
        // Each test has its own event loop; none is left behind for the next.
        if (!QCoreApplication::instance()) qt_ = std::make_unique<QCoreApplication>(qt_argc_, qt_argv_);
        install_qt_main_thread_poster(&context_);
        std::filesystem::create_directories(root_);
        app_ = make_app(Config{});
    }

    void TearDown() override {
        drop_app_state();
        app_.reset();
        uninstall_qt_main_thread_poster();
        qt_.reset();
    }

    std::shared_ptr<App> make_app(Config config) {
        config.root = root_;
        config.open_delay_ms = 1;
        FolderCacheSetup cache_setup;
        cache_setup.platform = std::make_shared<FakePlatform>();
        cache_setup.config = std::make_shared<const Config>(clone_config(config));
        cache_setup.probe_registry = registry_;
        AppSetup setup;
        setup.config = std::make_shared<const Config>(std::move(config));
        setup.config_path = dir_ / "config/korvelin/config.toml";
        setup.keys_mode = true;
        setup.folder_cache = FolderCache::create(std::move(cache_setup));
        auto app = build_app_state(std::move(setup));
        show_state(app->menu.showing()).menu_shown = true;  // as while the menu is shown
        return app;
    }

    App& app() { return *app_; }
    MenuLevel& level(std::size_t index) { return app_->menu.levels().at(index); }

    // Puts a listing into the cache as a read would have, at `version`.
    void cache_listing(const std::filesystem::path& folder, SharedEntries entries,
                       std::uint64_t version, std::vector<EntryChange> log = {}) {
        auto& cache = *app_->menu.levels().folder_cache();
        MapsWriter locked = FolderCacheState::maps(cache).write();
        CacheSlot& slot = locked->slots[PathKey(folder)];
        slot.entries = std::move(entries);
        slot.version = version;
        slot.change_log = std::move(log);
    }

    // Opens the menu folder as level 0 and loads it.
    MenuLevel& open_root() {
        push_level(app().menu.levels(), new_menu_level(root_, starting_level_width(app().menu.levels())));
        load_level(app().menu.levels(), 0);
        return level(0);
    }

    // The real menu window of the menu, showing the levels, its handlers installed; null (and
    // the test failed) when it cannot be made. It lives as long as the App. Needs the drawing
    // application (test::ui_test_application).
    QQuickWindow* open_menu_window() {
        auto built = build_menu_window();
        if (!built) {
            ADD_FAILURE() << built.error();
            return nullptr;
        }
        app().menu.levels().set_menu_window(*built);
        (*built)->model().set_levels(&levels_model(app().menu.levels()));
        app().menu.keys().install_window_handlers(**built);
        return (*built)->window();
    }

    // Runs the event loop until `done` holds; false when the deadline passed first.
    template <class F>
    bool spin_until(F&& done, std::chrono::seconds limit = std::chrono::seconds(30)) {
        QTimer wake;
        wake.start(10);
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        }
        return true;
    }

    // The names the row model shows, and the names the level's rows point at.
    std::vector<std::string> row_names(std::size_t index) {
        std::vector<std::string> names;
        const MenuLevel& shown = level(index);
        for (std::size_t row = 0; row < shown.rows->size(); ++row) names.push_back(shown.rows->at(row).name.toStdString());
        return names;
    }
    std::vector<std::string> entry_names(std::size_t index) {
        std::vector<std::string> names;
        const MenuLevel& shown = level(index);
        for (std::size_t row = 0; row < shown.visible.size(); ++row) {
            const MenuEntry* entry = level_entry_at(shown, row);
            names.push_back(entry ? entry->name.str() : "<no entry>");
        }
        return names;
    }
    std::string selected_name(std::size_t index) {
        const MenuLevel& shown = level(index);
        if (shown.selected_row < 0) return {};
        const MenuEntry* entry = level_entry_at(shown, static_cast<std::size_t>(shown.selected_row));
        return entry ? entry->name.str() : std::string("?");
    }

    int qt_argc_ = 1;
    char qt_name_[14] = "kvn_app_tests";
    char* qt_argv_[2] = {qt_name_, nullptr};
    std::unique_ptr<QCoreApplication> qt_;
    TempDir dir_{"kvn-levels"};
    std::filesystem::path root_ = dir_ / "menu";
    std::shared_ptr<ProbeRegistry> registry_;
    QObject context_;
    std::shared_ptr<App> app_;
};

}  // namespace kvn::test
