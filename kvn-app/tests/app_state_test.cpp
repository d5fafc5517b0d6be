#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <sstream>
#include <thread>

#include "app/app_state.h"
#include "config/config_load.h"
#include "config/config_save.h"
#include "app/config_apply.h"
#include "run/menu_config.h"
#include "run/own_config_save.h"
#include "config/policy.h"
#include "config/toml_parse.h"
#include "lib/main_thread.h"
#include "app_test_support.h"
#include "ui_loop_support.h"
#include "test_support.h"

namespace kvn {
namespace {

using test::with_path;

EntryOverride named_override(std::filesystem::path path, std::string name) {
    auto item = with_path<EntryOverride>(std::move(path));
    item.name = std::move(name);
    return item;
}

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The test thread stands in for the UI thread: posted closures wait here until it runs them.
class PostedTasks {
public:
    PostedTasks() {
        set_main_thread_poster([this](MainThreadTask task) {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
            ready_.notify_all();
        });
    }
    ~PostedTasks() { set_main_thread_poster({}); }

    // Runs what arrives until `done` holds or the deadline passes.
    template <class F>
    bool run_until(F&& done, std::chrono::seconds limit = 20s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            std::unique_lock lock(mutex_);
            if (!ready_.wait_until(lock, deadline, [&] { return !tasks_.empty(); })) return false;
            auto task = std::move(tasks_.front());
            tasks_.pop_front();
            lock.unlock();
            task();
        }
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<MainThreadTask> tasks_;
};

class AppStateTest : public testing::Test {
protected:
    test::TempDir dir{"kvn-app-state"};
    fs::path config_path = dir / "korvelin/config.toml";
    fs::path policy_path = dir / "policy.toml";

    std::shared_ptr<App> build(Config config, bool keys_mode = false) {
        AppSetup setup;
        setup.config = std::make_shared<const Config>(std::move(config));
        setup.config_path = config_path;
        setup.keys_mode = keys_mode;
        setup.watch_options.policy_path = policy_path;
        setup.watch_options.quiet_period = 20ms;
        return build_app_state(std::move(setup));
    }

    // Whether the app's watch of config.toml runs, asked until a generous deadline.
    static bool comes_to_watch(const App& app) {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!app.config_watch_slot->watching() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(5ms);
        }
        return app.config_watch_slot->watching();
    }

    void TearDown() override { drop_app_state(); }
};

TEST_F(AppStateTest, HoldsBothConfigurationFormsAndTheStateFiles) {
    Config config = default_config();
    config.entry_override.push_back(named_override("/m/a", "first"));
    config.entry_override.push_back(named_override("/m//a/", "second"));
    config.hide_file_extensions = true;
    test::write_file(dir / "korvelin/bewertung.txt", "3 x\u00a07\n");
    test::write_file(dir / "korvelin/suchhinweis.txt", "\ngesucht\n\n");

    auto app = build(config, true);
    EXPECT_EQ(app.use_count(), 2) << "the UI thread's slot holds it while the loop runs";
    EXPECT_EQ(app->run.places_path, dir / "korvelin/position.toml");
    EXPECT_TRUE(config_eq(*app->run.raw_config, config));
    EXPECT_TRUE(config_eq(*app->run.effective_config, config));
    EXPECT_NE(app->run.raw_config, app->run.effective_config);
    ASSERT_EQ(app->run.entry_overrides.size(), 1u);
    EXPECT_EQ(app->run.entry_overrides.begin()->second.name, "second");
    EXPECT_TRUE(app->run.hide_extensions_default);
    EXPECT_GE(app->run.cpu_count, 1u);
    EXPECT_EQ(app->menu.notices().rating(), (std::array<std::uint64_t, 5>{3, 0, 7, 0, 0}));
    EXPECT_FALSE(app->menu.notices().search_hint().has_value());
    test::write_file(dir / "korvelin/bewertung.txt", "+5 -1 18446744073709551616");
    EXPECT_EQ(read_rating_state(dir / "korvelin"), (std::array<std::uint64_t, 5>{5, 0, 0, 0, 0}));
    test::write_file(dir / "korvelin/suchhinweis.txt", "4");
    EXPECT_EQ(read_search_hint_state(dir / "korvelin"), (std::array<std::uint64_t, 2>{4, 0}));
    EXPECT_FALSE(app->config_watch_slot->watching());  // a scripted run watches nothing

    drop_app_state();
    EXPECT_EQ(app.use_count(), 1);
}

TEST_F(AppStateTest, AnOutsideEditReachesTheAppButNeverAPinnedSetting) {
    PostedTasks ui;
    Config config = default_config();
    config.transparency_percent = 20;
    config.root_name = "Mine";
    ASSERT_TRUE(save_config(config, config_path).has_value());
    test::write_file(policy_path, "root_name = \"Firma\"\n");
    Config pinned = config;
    apply_policy(read_policy_file(policy_path), pinned);

    auto app = build(pinned);
    ASSERT_TRUE(comes_to_watch(*app));

    Config edited = config;
    edited.transparency_percent = 55;
    edited.root_name = "Edited";
    ASSERT_TRUE(save_config(edited, config_path).has_value());
    testing::internal::CaptureStderr();
    const bool applied = ui.run_until([&] { return app->run.raw_config->transparency_percent == 55; });
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(applied);
    EXPECT_EQ(app->run.raw_config->root_name, "Firma");
    EXPECT_EQ(app->run.effective_config->root_name, "Firma");
    EXPECT_EQ(app->run.effective_config->transparency_percent, 55u);
    EXPECT_NE(log.find("config.toml geändert, übernommen: transparency_percent\n"), std::string::npos) << log;
}

TEST_F(AppStateTest, TheProgramsOwnSavesAreNoEditsFromOutside) {
    PostedTasks ui;
    ASSERT_TRUE(save_config(default_config(), config_path).has_value());
    auto app = build(default_config());
    app->run.file_config = std::make_shared<const Config>(default_config());
    ASSERT_TRUE(comes_to_watch(*app));

    testing::internal::CaptureStderr();
    // One that waits for a restart, one in force at once, one that leaves the file as it is.
    save_own_config_change(app->run, [](Config& c) { c.preview_size = PreviewSize{600, 500}; });
    save_own_config_change(app->run, [](Config& c) { c.show_search_bar = false; });
    save_own_config_change(app->run, [](Config&) {});
    auto saved = load_config(config_path);  // after the saves queued before it
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->preview_size, (PreviewSize{600, 500}));
    EXPECT_FALSE(saved->show_search_bar);
    Config edited = clone_config(*saved);
    edited.transparency_percent = 55;
    ASSERT_TRUE(save_config(edited, config_path).has_value());
    const bool applied = ui.run_until([&] { return app->run.raw_config->transparency_percent == 55; });
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(applied);
    std::string named;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("config.toml")) named += line + "\n";
    EXPECT_EQ(named, "config.toml geändert, übernommen: transparency_percent\n") << log;
}

// The watcher's readings wait in the UI thread's queue while the program saves again: each is
// placed among the own saves by what it holds, never against the newest save alone.
TEST_F(AppStateTest, AReadingThatMeetsANewerOwnSaveIsNoEditFromOutside) {
    PostedTasks ui;
    ASSERT_TRUE(save_config(default_config(), config_path).has_value());
    auto app = build(default_config());
    app->run.file_config = std::make_shared<const Config>(default_config());
    ASSERT_TRUE(comes_to_watch(*app));
    const auto read_back = [&](std::uint64_t generation) {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (app->config_watch_slot->published.current().generation < generation &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        return app->config_watch_slot->published.current().generation >= generation;
    };
    const auto named_lines = [](const std::string& log) {
        std::string named;
        std::istringstream lines(log);
        for (std::string line; std::getline(lines, line);)
            if (line.starts_with("config.toml")) named += line + "\n";
        return named;
    };
    const bool shown = default_config().show_search_bar;

    testing::internal::CaptureStderr();
    // Switched off and on again, the first save read back only after the second was made.
    save_own_config_change(app->run, [shown](Config& c) { c.show_search_bar = !shown; });
    ASSERT_TRUE(read_back(1));
    save_own_config_change(app->run, [shown](Config& c) { c.show_search_bar = shown; });
    ASSERT_TRUE(read_back(2));
    ASSERT_TRUE(ui.run_until([&] { return app->last_applied_generation >= 2u; }));
    EXPECT_EQ(app->run.raw_config->show_search_bar, shown);

    // An edit from outside read while a newer own save is still to come: named once, and both
    // stay in force.
    Config edited = default_config();
    edited.transparency_percent = 55;
    ASSERT_TRUE(save_config(edited, config_path).has_value());
    ASSERT_TRUE(read_back(3));
    save_own_config_change(app->run, [shown](Config& c) { c.show_search_bar = !shown; });
    ASSERT_TRUE(read_back(4));
    ASSERT_TRUE(ui.run_until([&] { return app->last_applied_generation >= 4u; }));
    EXPECT_EQ(app->run.raw_config->transparency_percent, 55u);
    EXPECT_EQ(app->run.raw_config->show_search_bar, !shown);
    auto saved = load_config(config_path);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->transparency_percent, 55u);
    EXPECT_EQ(saved->show_search_bar, !shown);

    // Switched on and off again before the watcher reads: its reading holds both saves, and an
    // edit from outside that switches it on is no save of the program's.
    save_own_config_change(app->run, [shown](Config& c) { c.show_search_bar = shown; });
    save_own_config_change(app->run, [shown](Config& c) { c.show_search_bar = !shown; });
    Config switched = edited;
    switched.show_search_bar = shown;
    ASSERT_TRUE(save_config(switched, config_path).has_value());  // after the saves queued before it
    EXPECT_TRUE(ui.run_until([&] { return app->run.raw_config->show_search_bar == shown; }));
    // Written again as it is, from outside: a change of nothing, named as such.
    const std::uint64_t applied = app->last_applied_generation.value_or(0);
    ASSERT_TRUE(save_config(switched, config_path).has_value());
    EXPECT_TRUE(ui.run_until([&] { return app->last_applied_generation > applied; }));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(named_lines(log),
              "config.toml geändert, übernommen: transparency_percent\n"
              "config.toml geändert, übernommen: show_search_bar\n"
              "config.toml geändert, keine Einstellung geändert\n")
        << log;
}

// What the settings window applies of the folder reads is in force at once, not only once the
// watcher reads the saved file back; a pinned value stays.
TEST_F(AppStateTest, TheSettingsWindowsFolderReadSettingsAreTakenAtOnce) {
    auto app = build(default_config());
    app->run.policy = std::make_shared<const Policy>(*parse_toml("only_folders = false\n"));
    Config edited = default_config();
    edited.sort = SortMode::name;
    edited.only_folders = true;
    edited.search_fuzzy = !edited.search_fuzzy;
    apply_settings_change(*app, edited);
    EXPECT_EQ(app->run.raw_config->sort, SortMode::name);
    EXPECT_EQ(app->run.raw_config->search_fuzzy, edited.search_fuzzy);
    EXPECT_FALSE(app->run.raw_config->only_folders);
}

TEST_F(AppStateTest, AChangeTakesPresentationFieldsFromThePolicyAppliedRecord) {
    auto app = build(default_config(), true);
    Config changed = default_config();
    changed.menu_style = MenuStyle::retro;
    changed.accent_color = "red";
    changed.root = "/elsewhere";  // not a presentation field: stays as started
    changed.settings_locked = true;
    Policy policy = *parse_toml("accent_color = \"green\"\nwidth_max_percent = 80\n");

    apply_config_change(*app, changed, policy);
    EXPECT_EQ(app->run.raw_config->menu_style, MenuStyle::retro);
    EXPECT_EQ(app->run.raw_config->accent_color, "green");
    EXPECT_EQ(app->run.raw_config->root, default_config().root);
    EXPECT_EQ(app->run.effective_config, app->run.raw_config);
    EXPECT_FALSE(app->run.size_drag_allowed);
    EXPECT_FALSE(app->run.header_footer_changes_allowed);

    changed.settings_locked = false;
    apply_config_change(*app, changed, policy);
    EXPECT_FALSE(app->run.size_drag_allowed);  // the policy pins a size key
    EXPECT_TRUE(app->run.header_footer_changes_allowed);
    EXPECT_EQ(changed_setting_keys(default_config(), *app->run.raw_config),
              (std::vector<std::string>{"accent_color", "menu_style", "width_max_percent"}));
}

TEST_F(AppStateTest, APolicyMadeWhileRunningIsTakenOverAsAnEditIs) {
    PostedTasks ui;
    ASSERT_TRUE(save_config(default_config(), config_path).has_value());
    auto app = build(default_config());
    app->run.file_config = std::make_shared<const Config>(default_config());
    ASSERT_TRUE(comes_to_watch(*app));
    ASSERT_TRUE(app->run.header_footer_changes_allowed);

    testing::internal::CaptureStderr();
    test::write_file(policy_path, "search_bar_position = \"bottom\"\n");
    const bool applied =
        ui.run_until([&] { return app->run.raw_config->search_bar_position == BarPosition::bottom; });
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(applied);
    EXPECT_FALSE(app->run.header_footer_changes_allowed);
    EXPECT_NE(log.find("Richtlinie geändert, übernommen: search_bar_position\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("config.toml geändert"), std::string::npos) << log;

    // A change from the menu or the settings window keeps the pinned value: the policy taken
    // over counts, the file is not read again.
    fs::remove(policy_path);
    Config changed = default_config();
    changed.search_bar_position = BarPosition::top;
    apply_config_change(*app, changed);
    EXPECT_EQ(app->run.raw_config->search_bar_position, BarPosition::bottom);
}

TEST_F(AppStateTest, OtherMenusGetTheirOwnConfigurationOncePerRawRecord) {
    Config config = default_config();
    config.other_roots.push_back(with_path<OtherRoot>("/m/plain"));
    config.other_roots.push_back(with_path<OtherRoot>("/m/own"));
    config.other_roots.push_back(with_path<OtherRoot>("/m/own"));
    config.other_roots[2].settings.table().insert("size_percent", 150);
    auto app = build(config, true);

    EXPECT_EQ(config_for_menu(app->run, "/m/plain"), app->run.raw_config);
    const auto own = config_for_menu(app->run, "/m//own/");
    EXPECT_EQ(own->size_percent, 150u);
    EXPECT_EQ(config_for_menu(app->run, "/m/own"), own);
    ASSERT_EQ(app->run.menu_configs.size(), 1u);
    EXPECT_TRUE(app->run.menu_configs.contains(2));
    replace_config(*app, clone_config(*app->run.raw_config));
    EXPECT_TRUE(app->run.menu_configs.empty());
}

TEST_F(AppStateTest, AMenuWithItsOwnSettingsBringsThemToTheWindowsAsItOpens) {
    Config config = default_config();
    config.other_roots.push_back(with_path<OtherRoot>("/m/own"));
    config.other_roots[0].settings.table().insert("size_percent", 150);
    auto app = build(config, true);
    const float row_height = app->menu.levels().metrics().row_height;

    const auto own = app->menu.take_menu_config("/m/own");
    EXPECT_EQ(own->size_percent, 150u);
    EXPECT_EQ(app->run.effective_config, own);
    const float own_height = app->menu.levels().metrics().row_height;
    EXPECT_GT(own_height, row_height);

    // Back to the main menu: its configuration is in force again.
    EXPECT_EQ(app->menu.take_menu_config(config.root), app->run.raw_config);
    EXPECT_EQ(app->run.effective_config, app->run.raw_config);
    EXPECT_LT(app->menu.levels().metrics().row_height, own_height);
}

TEST_F(AppStateTest, TheFolderActionStartsOnlyWhenItsLabelChanges) {
    auto app = build(default_config(), true);
    // The program writes the file manager's files itself.
    EXPECT_TRUE(app->install_file_manager_entry);
    std::atomic<int> installs{0};
    app->install_file_manager_entry = [&](const std::optional<std::string>&) { ++installs; };
    start_folder_action(*app, true);
    start_folder_action(*app, true);
    start_folder_action(*app, false);
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (installs < 2 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
    EXPECT_EQ(installs, 2);
    EXPECT_EQ(app->file_manager_entry_label, std::optional<std::optional<std::string>>(std::in_place));
}

}  // namespace
}  // namespace kvn

namespace kvn {
namespace {

// The process can end with the App still in the slot (the toolkit exits at once when the display
// connection breaks): the App must go exactly once.
TEST(AppSlot, AnAppLeftInTheSlotGoesOnce) {
    test::TempDir dir{"kvn-app-slot"};
    int destroyed = 0;
    std::thread([&] {
        auto app = test::build_test_app(dir / "config.toml");
        auto probe = std::shared_ptr<int>(new int(0), [&](int* p) {
            ++destroyed;
            delete p;
        });
        // The connection, and the probe with it, lives as long as the App's menus.
        QObject::connect(&app->menu, &Menus::window_framed, [probe] { ++*probe; });
        probe.reset();
        app.reset();  // only the thread's slot holds it now
    }).join();
    EXPECT_EQ(destroyed, 1);
}

}  // namespace
}  // namespace kvn
