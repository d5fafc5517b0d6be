// The settings window's logic against a window of its own (the program's window comes with
// its own markup): opening, applying and saving, per-menu editing, resets, hot keys, the
// General page and the close path.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAccessible>
#include <QCoreApplication>
#include <QJSValue>
#include <QKeyEvent>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuick/private/qquickpixmapcache_p.h>
#include <QTimer>
#include <toml++/toml.h>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "cache/folder_cache.h"
#include "config/config_load.h"
#include "config/config_save.h"
#include "config/save_queue.h"
#include "globals/look.h"
#include "globals/theme.h"
#include "globals/window_globals.h"
#include "level_ui/row_pictures.h"
#include "lib/thread.h"
#include "settings/config_pictures.h"
#include "settings/folder_rules.h"
#include "settings_window/folder_rules_page.h"
#include "settings_window/folders_page.h"
#include "settings_window/general_page.h"
#include "settings_window/look_page.h"
#include "settings_window/settings.h"
#include "settings_window/settings_icons.h"
#include "lib/path_key.h"
#include "sort/order_stores.h"
#include "fake_platform.h"
#include "fuse_drive.h"
#include "test_support.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"
#include "update/update_feed.h"
#include "ui_loop_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;

QUrl test_window() { return QUrl::fromLocalFile(QStringLiteral(KVN_APP_TEST_DIR "/settings/SettingsTestWindow.qml")); }

QString text(TextId id, const QStringList& arguments = {}) { return tr(ui_context(), id, arguments); }

constexpr ModifierSet control = modifier_bit(0), alt = modifier_bit(1), super = modifier_bit(3);

CaptureKeyEvent press(std::string code, ModifierSet held = 0, std::optional<std::string> typed = std::nullopt) {
    return CaptureKeyEvent{std::move(code), std::move(typed), std::nullopt, true, held};
}

// An App in the slot, its config.toml, and a settings controller with the test window.
struct SettingsStage {
    test::TempDir dir{"kvn-settings"};
    test::UiLoop loop;
    std::shared_ptr<App> app;
    std::unique_ptr<Settings> settings;
    std::vector<Config> applied;
    bool wayland = false;
    // The system refuses the update check's thread; how often it was asked for.
    bool refuse_update_thread = false;
    int update_threads_asked = 0;
    fs::path program = dir / "bin" / "korvelin";

    // The texts the tests compare are German unless the configuration names another language.
    static Config german() {
        Config c = default_config();
        c.language = "de";
        return c;
    }

    explicit SettingsStage(Config file = german(), QUrl markup = test_window(),
                           std::chrono::milliseconds engine_kept = std::chrono::milliseconds(60'000)) {
        if (file.language.empty()) file.language = "de";
        EXPECT_TRUE(save_config(file, dir / "config.toml"));
        app = test::build_test_app(dir / "config.toml");
        app->run.policy_path = dir / "policy.toml";
        SettingsSetup setup;
        setup.markup = std::move(markup);
        setup.program_file = [this]() -> Result<fs::path> { return program; };
        setup.wayland = [this] { return wayland; };
        setup.engine_kept_after_close = engine_kept;
        setup.start_update_thread = [this](std::string name, std::function<void()> body) {
            ++update_threads_asked;
            return !refuse_update_thread && start_detached_thread(std::move(name), std::move(body));
        };
        settings = std::make_unique<Settings>(app->run, app->menu, nullptr, std::move(setup));
        QObject::connect(settings.get(), &Settings::config_applied, [this](const Config& c) { applied.push_back(c); });
    }
    ~SettingsStage() {
        wait_for_all_saves();
        // The window's workers end before the test does: none may run on into the process's exit.
        loop.run_until([] {
            return test::threads_named("settings-open") == 0 && test::threads_named("settings-read") == 0 &&
                   test::threads_named("settings-apps") == 0 && test::threads_named("settings-reach") == 0 &&
                   test::threads_named("autostart") == 0 && test::threads_named("icon-wait") == 0 &&
                   test::threads_named("background") == 0 && test::threads_named("background-copy") == 0 &&
                   test::threads_named("background-remove") == 0 && test::threads_named("override-icon-copy") == 0 &&
                   test::threads_named("order-write") == 0;
        });
        settings.reset();
        app.reset();
        drop_app_state();
    }

    // Opens the window and waits until it shows the files' state.
    SettingsWindowModel& open() {
        settings->open();
        EXPECT_TRUE(loop.run_until([&] { return settings->session() && settings->session()->window.shown(); }))
            << state();
        return *settings->session()->model;
    }
    // Runs the loop a pass at a time until the asked-for window is built, so that none of the
    // turns its opening posts after the build has run yet.
    bool built() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (settings->window_building() && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the engine's loader thread
        }
        return settings->session() != nullptr;
    }
    // What a wait that ran out found, so a rare failure tells its cause.
    std::string state() {
        std::string told = settings->session() ? "a session" : "no session";
        if (settings->session()) told += settings->session()->window.shown() ? ", shown" : ", not shown";
        return told + ", " + std::to_string(test::threads_named("settings-open")) + " file readers running";
    }
    SettingsWindowModel& model() { return *settings->session()->model; }
    // The closed window's session and every part of it went.
    bool window_gone() const { return !settings->session() && !settings->releasing(); }
    Config on_disk() {
        wait_for_all_saves();
        auto loaded = load_config(dir / "config.toml");
        EXPECT_TRUE(loaded) << loaded.error().message;
        return loaded ? *loaded : default_config();
    }
    // The row of `key` in one of the model's row lists.
    void set_row(SettingRows* rows, std::string_view key, const QVariant& value, int role) {
        for (int i = 0; i < rows->rowCount(); ++i) {
            if (rows->rows()[static_cast<std::size_t>(i)].key == key) {
                rows->setData(rows->index(i), value, role);
                return;
            }
        }
        ADD_FAILURE() << "no row " << key;
    }
};

TEST(SettingsSession, OpensWithTheFilesStateAndThePolicysLocks) {
    Config file = default_config();
    file.size_percent = 140;
    file.hotkey = "control+alt+KeyK";
    file.exclude = {"*.tmp"};
    SettingsStage stage(file);
    test::write_file(stage.dir / "policy.toml", "language = \"en\"\nappearance = \"dark\"\n");
    SettingsWindowModel& m = stage.open();
    EXPECT_EQ(m.size_percent(), 140);
    EXPECT_EQ(m.hotkey_text(), QStringLiteral("Ctrl+Alt+K")) << "in the pinned language";
    EXPECT_EQ(m.content_rows()->rows().at(14).text, "*.tmp");
    EXPECT_EQ(m.policy_locks()->locked_keys(), QStringLiteral(" appearance  language "));
    EXPECT_TRUE(m.policy_locks()->locked(QStringLiteral("language")));
    EXPECT_EQ(m.language_index(), 2) << "the pinned value is shown";
    EXPECT_EQ(m.appearance(), 2);
    EXPECT_EQ(m.section_states().size(), 24);
    EXPECT_EQ(m.section_states().at(9), 1);
    EXPECT_EQ(m.colour_pairs().size(), 8);
    EXPECT_EQ(m.preset_swatches().size(), 8);
    EXPECT_EQ(m.colour_to_hex(QColor(1, 2, 3, 4)), QStringLiteral("#010203"));
    EXPECT_EQ(m.colour_to_hex(Qt::red), QStringLiteral("#ff0000"));
    const ColourText& codes = *stage.settings->session()->window.root().globals()->colour_text;
    EXPECT_EQ(codes.hex_to_colour(QStringLiteral(" 00FF00 ")), QColor(0, 255, 0));
    EXPECT_EQ(codes.hex_to_colour(QStringLiteral("#0f0")), QColor(0, 0, 0, 0)) << "three digits are no code here";
    EXPECT_EQ(codes.colour_to_hex(QColor(1, 2, 3)), QStringLiteral("#010203"));

    // Opened again: the file is read again, the window stays the one.
    QQuickWindow* window = stage.settings->session()->window.window();
    file.size_percent = 90;
    ASSERT_TRUE(save_config(file, stage.dir / "config.toml"));
    stage.settings->open();
    EXPECT_TRUE(stage.loop.run_until([&] { return stage.model().size_percent() == 90; }))
        << stage.model().size_percent() << "; " << stage.state();
    EXPECT_EQ(stage.settings->session()->window.window(), window);
}

TEST(SettingsSession, OpenedAtAPageAndASettingTheRowsOfThatSettingStandOutForAWhile) {
    SettingsStage stage;
    stage.settings->open(6, std::string("title_mode"));
    ASSERT_TRUE(stage.loop.run_until([&] { return stage.settings->session() && stage.settings->session()->window.shown(); }));
    SettingsWindowModel& m = stage.model();
    EXPECT_EQ(m.current_page(), 6);
    EXPECT_EQ(m.highlighted_keys(), QStringLiteral(" title_mode "));
    EXPECT_EQ(m.selected_key(), QStringLiteral("title_mode"));
    EXPECT_TRUE(stage.loop.run_until([&] { return m.selected_key().isEmpty(); }, std::chrono::seconds(30)));
    EXPECT_TRUE(m.highlighted_keys().isEmpty());
}

// Asked for ahead (a pointer on a settings entry) or not: a locked window neither opens nor
// loads anything, a broken one says so when it opens.
TEST(SettingsSession, LockedSettingsDoNotOpenAndABrokenWindowIsNoSession) {
    {
        Config locked = default_config();
        locked.settings_locked = true;
        SettingsStage stage(locked);
        stage.app->run.effective_config = std::make_shared<const Config>(locked);
        stage.settings->prepare_window_types();
        stage.settings->open();
        stage.loop.settle();
        EXPECT_FALSE(stage.settings->session());
        EXPECT_FALSE(stage.settings->window_types_asked());
    }
    SettingsStage stage;
    for (const bool ahead : {false, true}) {
        SettingsSetup broken;
        broken.markup = QUrl(QStringLiteral("qrc:/no/such/Window.qml"));
        Settings settings(stage.app->run, stage.app->menu, nullptr, broken);
        if (ahead) {
            settings.prepare_window_types();
            stage.loop.settle();
        }
        const std::string log = test::logged([&] {
            settings.open();
            stage.loop.run_until([&] { return !settings.window_building(); });
        });
        EXPECT_FALSE(settings.session()) << ahead;
        EXPECT_NE(log.find("Einstellungsfenster nicht verfügbar: "), std::string::npos) << ahead << log;
    }
}

// The types asked for ahead serve an opening that comes while they still load.
TEST(SettingsSession, TypesAskedForAheadServeAnOpeningWhileTheyLoad) {
    SettingsStage stage;
    stage.settings->prepare_window_types();
    stage.settings->prepare_window_types();
    ASSERT_TRUE(stage.settings->window_types_asked());
    EXPECT_EQ(stage.open().current_page(), 0);
}

// Asked for before the first window's types are in, the opening waits for them off the UI
// thread: the last ask meanwhile is the one that opens, and a close request drops it.
TEST(SettingsSession, AnOpeningWaitsForTheFirstWindowsTypesAndTheLastAskWins) {
    {
        SettingsStage stage;
        stage.settings->open_when_loaded();
        ASSERT_FALSE(stage.settings->session()) << "the types load first";
        stage.settings->open_when_loaded(6, std::string("title_mode"));
        ASSERT_TRUE(stage.loop.run_until([&] { return stage.settings->session() && stage.settings->session()->window.shown(); }))
            << stage.state();
        EXPECT_EQ(stage.model().current_page(), 6);
        EXPECT_EQ(stage.model().selected_key(), QStringLiteral("title_mode"));
        // Open now: another ask goes to the window at once.
        stage.settings->open_when_loaded(2);
        EXPECT_EQ(stage.model().current_page(), 2);
    }
    SettingsStage stage;
    stage.settings->open_when_loaded();
    stage.settings->close_requested();
    ASSERT_TRUE(stage.loop.run_until([&] { return !stage.settings->window_types_loading(); }));
    stage.loop.settle();
    EXPECT_FALSE(stage.settings->session()) << "the close came before the types";
}

// The first window is built over turns of the loop: an ask meanwhile opens it on that ask's
// page and rows, and a close request drops the opening before anything shows.
TEST(SettingsSession, AnAskWhileTheWindowIsBuiltWinsAndACloseDropsTheBuild) {
    SettingsStage stage;
    stage.settings->open(2);
    ASSERT_TRUE(stage.settings->window_building());
    EXPECT_FALSE(stage.settings->session());
    stage.settings->close_requested();
    EXPECT_FALSE(stage.settings->window_building());
    stage.loop.settle();
    EXPECT_FALSE(stage.settings->session()) << "closed before it was built";

    stage.settings->open(2);
    stage.settings->open(6, std::string("title_mode"));
    ASSERT_TRUE(stage.loop.run_until([&] { return stage.settings->session() && stage.settings->session()->window.shown(); }))
        << stage.state();
    EXPECT_EQ(stage.model().current_page(), 6);
    EXPECT_EQ(stage.model().selected_key(), QStringLiteral("title_mode"));
}

// The program's own window: it builds the page it opens on and no other first (asked for, or
// the one it was closed on), and loads the other pages' types and makes the stage's
// demonstrations after its first frame; a page, an option list or the colour picker asked for
// before their types are in is shown at once.
TEST(SettingsSession, TheWindowBuildsOnlyThePageItOpensOnAndTheOthersTypesLater) {
    SettingsStage stage(SettingsStage::german(), settings_window_markup());
    auto page_slot = [&] { return stage.settings->session()->window.window()->findChild<QObject*>("page_slot"); };
    auto shown_type = [&] {
        const auto* page = page_slot()->property("item").value<QObject*>();
        return page ? std::string(page->metaObject()->className()) : std::string("none");
    };
    auto opens_on_alone = [&](std::optional<std::int32_t> page, std::string_view type) {
        stage.settings->open(page);
        ASSERT_TRUE(stage.built());
        // Built in a turn after the window's own, before the window shows.
        ASSERT_TRUE(stage.loop.run_until([&] { return shown_type() != "none"; })) << type;
        // Before any frame: a page built first and replaced would wait hidden for its drop.
        EXPECT_FALSE(page_slot()->property("dropped").value<QObject*>()) << type;
        EXPECT_EQ(shown_type().rfind(type, 0), 0U) << shown_type();
    };
    opens_on_alone(9, "InteractionPage");
    QQuickWindow* window = stage.settings->session()->window.window();
    // Nothing of the stage's demonstrations shows at rest: they are made after the first frame.
    auto demos = [&] {
        const auto* slot = window->findChild<QObject*>("stage_demo_host_slot");
        return slot ? slot->property("item").value<QObject*>() : nullptr;
    };
    EXPECT_FALSE(demos());
    bool loading_at_first_frame = false;
    bool list_while_loading = false;
    bool picker_while_loading = false;
    std::string shown_while_loading;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&] {
            loading_at_first_frame = stage.settings->window_types_loading();
            auto* dropdown = page_slot()->findChild<QObject*>("dropdown");
            if (dropdown && QMetaObject::invokeMethod(dropdown, "open_list")) {
                QVariant list;
                QMetaObject::invokeMethod(dropdown, "open_list_item", Q_RETURN_ARG(QVariant, list));
                list_while_loading = list.value<QObject*>() && list.value<QObject*>()->property("opened").toBool();
            }
            stage.model().set_colour_picker_popup(true);
            const auto* picker = window->findChild<QObject*>("colour_picker_slot")->property("item").value<QObject*>();
            picker_while_loading = picker && picker->property("popup").value<QObject*>();
            stage.model().set_current_page(11);
            shown_while_loading = shown_type();
        },
        Qt::SingleShotConnection);
    ASSERT_TRUE(stage.loop.run_until([&] { return !shown_while_loading.empty(); })) << stage.state();
    EXPECT_TRUE(loading_at_first_frame);
    EXPECT_TRUE(list_while_loading) << "an option list opened at the first frame";
    EXPECT_TRUE(picker_while_loading) << "the colour picker opened at the first frame";
    stage.model().set_colour_picker_popup(false);
    EXPECT_EQ(shown_while_loading.rfind("AboutPage", 0), 0U) << shown_while_loading;
    ASSERT_TRUE(stage.loop.run_until([&] { return !stage.settings->window_types_loading(); }));
    ASSERT_TRUE(stage.loop.run_until([&] { return demos() != nullptr; })) << "the demonstrations after the first frame";
    // Every entry of the list reaches its own page.
    const char* types[] = {"GeneralPage", "FoldersPage", "AppearancePage", "ColoursPage", "PositionSizePage",
                           "ContentPage", "HeaderFooterPage", "SettingsFolderRulesPage", "OpenClosePage",
                           "InteractionPage", "AdvancedPage", "AboutPage"};
    for (std::int32_t page = 0; page < settings_page_count; ++page) {
        stage.model().set_current_page(page);
        EXPECT_EQ(shown_type().rfind(types[page], 0), 0U) << page << " " << shown_type();
    }
    stage.model().set_current_page(4);
    window->close();
    ASSERT_TRUE(stage.loop.run_until([&] { return stage.window_gone(); }));
    opens_on_alone(std::nullopt, "PositionSizePage");
}

// The page is built and takes the running settings in turns of their own while the files are
// read; the first frame shows it with the file's values, and the running ones never come back.
TEST(SettingsSession, TheFirstFrameShowsThePageWithTheFilesValues) {
    // The running program has the defaults; the file another size.
    SettingsStage stage(SettingsStage::german(), settings_window_markup());
    Config file = SettingsStage::german();
    file.size_percent = 90;
    ASSERT_NE(default_config().size_percent, file.size_percent);
    ASSERT_TRUE(save_config(file, stage.dir / "config.toml"));
    stage.settings->open(4);
    ASSERT_TRUE(stage.built());
    QQuickWindow* window = stage.settings->session()->window.window();
    std::optional<double> size_at_first_frame;
    bool page_at_first_frame = false;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&] {
            size_at_first_frame = stage.model().size_percent();
            const QObject* slot = window->findChild<QObject*>("page_slot");
            page_at_first_frame = slot && slot->property("item").value<QObject*>();
        },
        Qt::SingleShotConnection);
    ASSERT_TRUE(stage.loop.run_until([&] { return size_at_first_frame.has_value(); })) << stage.state();
    EXPECT_EQ(*size_at_first_frame, 90);
    EXPECT_TRUE(page_at_first_frame);
    stage.loop.settle();
    EXPECT_EQ(stage.model().size_percent(), 90);
}

// Before the first frame the page, the running settings, the stage, the files' fill, the first
// frame's drawing and the window's show each come in a pass of the event loop of their own, even
// when the files are read first: together, two of them held the UI thread past half a frame on a
// busy machine.
TEST(SettingsSession, AnOpeningsStepsComeInPassesOfTheirOwn) {
    // The running program has another size than the model's first, the file a third.
    SettingsStage stage(SettingsStage::german(), settings_window_markup());
    Config running = SettingsStage::german();
    running.size_percent = 130;
    stage.app->run.replace_raw_config(running);
    Config file = running;
    file.size_percent = 90;
    ASSERT_TRUE(save_config(file, stage.dir / "config.toml"));
    stage.settings->open(4);
    ASSERT_TRUE(stage.built());
    QQuickWindow* window = stage.settings->session()->window.window();
    const QObject* slot = window->findChild<QObject*>("page_slot");
    ASSERT_TRUE(slot);
    const QAbstractItemModel* stage_rows = stage.settings->session()->stage->stage_sample_rows();
    // The first frame is drawn while the window is still hidden, then it shows.
    bool running_seen = false, drawn_hidden = false;
    QObject::connect(window, &QQuickWindow::afterFrameEnd, window, [&] { drawn_hidden |= !window->isVisible(); });
    const auto done = [&] {
        running_seen |= stage.model().size_percent() == 130;
        return std::vector<std::pair<const char*, bool>>{
            {"page", slot->property("item").value<QObject*>() != nullptr},
            {"running", running_seen},
            {"stage", stage_rows->rowCount() > 0},
            {"fill", stage.model().size_percent() == 90},
            {"drawn", drawn_hidden},
            {"shown", window->isVisible()}};
    };
    // What each pass that did something did.
    std::vector<std::string> passes;
    auto before = done();
    for (const auto& [step, made] : before) EXPECT_FALSE(made) << step << " before the first pass";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!window->isVisible() && std::chrono::steady_clock::now() < deadline) {
        // One pass: what was posted before it, not what it posts.
        QCoreApplication::sendPostedEvents();
        const auto now = done();
        std::string made;
        for (std::size_t i = 0; i < now.size(); ++i) {
            if (now[i].second && !before[i].second) made += (made.empty() ? "" : "+") + std::string(now[i].first);
        }
        if (!made.empty()) passes.push_back(made);
        else std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the files' thread
        before = now;
    }
    const std::vector<std::string> expected{"page", "running", "stage", "fill", "drawn", "shown"};
    EXPECT_EQ(passes, expected) << stage.state();
    stage.loop.settle();
    EXPECT_EQ(stage.model().size_percent(), 90);
}

// The colour picker's types, and the toolkit's popup types under them, load only once the
// page whose parts open the picker shows, after the window's first frame.
TEST(SettingsSession, TheColourPickersTypesLoadOnlyWithTheColoursPage) {
    SettingsStage stage(SettingsStage::german(), settings_window_markup());
    stage.settings->open(0);
    ASSERT_TRUE(stage.built());
    QQuickWindow* window = stage.settings->session()->window.window();
    int frames = 0;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] { ++frames; });
    const auto drawn = [&] {
        const int before = frames;
        return stage.loop.run_until([&] { return frames > before && !stage.settings->window_types_loading(); });
    };
    ASSERT_TRUE(drawn()) << stage.state();
    stage.model().set_current_page(2);
    ASSERT_TRUE(drawn()) << "another page drawn";
    EXPECT_FALSE(stage.settings->picker_types_asked()) << "another page asks for the picker's types";
    // Seen right after the window's own answer to the page's frame (a load of types the engine
    // has at hand may end at once, so what counts is that it was asked for).
    bool asked_at_its_frame = false;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&] { asked_at_its_frame = stage.settings->picker_types_asked(); }, Qt::SingleShotConnection);
    stage.model().set_current_page(settings_page_colours);
    ASSERT_TRUE(drawn());
    EXPECT_TRUE(asked_at_its_frame) << "the Colours page's frame starts the picker's load";
    stage.model().set_colour_picker_popup(true);
    const auto* picker = window->findChild<QObject*>("colour_picker_slot")->property("item").value<QObject*>();
    EXPECT_TRUE(picker && picker->property("popup").value<QObject*>());
    stage.model().set_colour_picker_popup(false);
}

TEST(SettingsSession, AChangeIsAppliedAndSavedAtOnceWithoutThePinnedValues) {
    SettingsStage stage;
    test::write_file(stage.dir / "policy.toml", "language = \"fr\"\n");
    SettingsWindowModel& m = stage.open();
    EXPECT_EQ(m.language_index(), 3);

    m.set_size_percent(170);
    m.setting_changed();
    ASSERT_FALSE(stage.applied.empty());
    EXPECT_EQ(stage.applied.back().size_percent, 170U) << "the program runs with it at once";
    EXPECT_FALSE(m.restart_on_close()) << "a look setting applies live";
    const Config saved = stage.on_disk();
    EXPECT_EQ(saved.size_percent, 170U);
    EXPECT_EQ(saved.language, "de") << "the pinned value never reaches the user's file";
    EXPECT_EQ(m.language_index(), 3);

    // A choice moved off the pinned value shows the pinned value again.
    m.set_language_index(2);
    m.setting_changed();
    EXPECT_EQ(m.language_index(), 3);
    EXPECT_EQ(stage.on_disk().language, "de");

    // A setting the running program takes only after a restart.
    stage.set_row(m.content_rows(), "sort", 5, SettingRows::choice_role);
    m.setting_changed();
    EXPECT_TRUE(m.restart_on_close());
    EXPECT_EQ(stage.on_disk().sort, SortMode::name);
}

TEST(SettingsSession, QuickChangesAreWrittenWithTheirLastStateAndKeepAnotherWritersChange) {
    SettingsStage stage;
    SettingsWindowModel& m = stage.open();
    for (int size = 60; size <= 200; size += 10) {
        m.set_size_percent(size);
        m.setting_changed();
    }
    // A read-modify-write job of the menus between the window's saves.
    queue_save(stage.dir / "config.toml", [path = stage.dir / "config.toml"]() -> IoResult<> {
        auto c = load_config(path);
        c->close_delay_ms = 4321;
        return save_config(*c, path);
    }, {});
    m.set_icon_size_percent(150);
    m.setting_changed();
    const Config saved = stage.on_disk();
    EXPECT_EQ(saved.size_percent, 200U);
    EXPECT_EQ(saved.icon_size_percent, 150U);
    EXPECT_EQ(saved.close_delay_ms, 4321U);
}

TEST(SettingsSession, WhileTheFileWasUnreadableAtStartASaveWritesNothingUntilItCanBeRead) {
    SettingsStage stage;
    SettingsWindowModel& m = stage.open();
    stage.app->run.config_reload_due = true;
    test::write_file(stage.dir / "config.toml", "size_percent = [\n");  // damaged: nothing can be merged
    m.set_size_percent(180);
    const std::string log = test::logged([&] {
        m.setting_changed();
        wait_for_all_saves();
    });
    EXPECT_TRUE(stage.loop.run_until([&] { return !m.save_status().isEmpty(); }));
    EXPECT_TRUE(m.save_status().startsWith(text(txt::settings_not_saved, {QString()}))) << m.save_status().toStdString();
    EXPECT_NE(log.find("Einstellungen nicht gespeichert, config.toml nicht lesbar: "), std::string::npos) << log;
    EXPECT_EQ(test::read_file(stage.dir / "config.toml"), "size_percent = [\n");
    EXPECT_TRUE(stage.app->run.config_reload_due);

    // The file readable again, with a change of its own: merged, the window's change wins.
    Config outside = default_config();
    outside.open_delay_ms = 300;
    ASSERT_TRUE(save_config(outside, stage.dir / "config.toml"));
    m.set_icon_size_percent(120);
    m.setting_changed();
    const Config saved = stage.on_disk();
    EXPECT_EQ(saved.size_percent, 180U);
    EXPECT_EQ(saved.icon_size_percent, 120U);
    EXPECT_EQ(saved.open_delay_ms, 300U);
    EXPECT_TRUE(stage.loop.run_until([&] { return !stage.app->run.config_reload_due; }));
}

TEST(SettingsSession, TheFocusTakesOverAnOutsideEditButNotWhileTheLastSaveFailed) {
    SettingsStage stage;
    SettingsWindowModel& m = stage.open();
    Config outside = default_config();
    outside.size_percent = 77;
    ASSERT_TRUE(save_config(outside, stage.dir / "config.toml"));
    stage.settings->focus_changed(true);
    EXPECT_TRUE(stage.loop.run_until([&] { return m.size_percent() == 77; }));
    ASSERT_FALSE(stage.applied.empty());
    EXPECT_EQ(stage.applied.back().size_percent, 77U);

    // A change saved right after the focus came: the read of the older file is not taken.
    outside.size_percent = 55;
    ASSERT_TRUE(save_config(outside, stage.dir / "config.toml"));
    stage.settings->focus_changed(true);
    m.set_size_percent(210);
    m.setting_changed();
    stage.loop.settle();
    wait_for_all_saves();
    EXPECT_TRUE(stage.loop.run_until([] { return test::threads_named("settings-read") == 0; }));
    stage.loop.settle();
    EXPECT_EQ(m.size_percent(), 210);
    EXPECT_EQ(stage.on_disk().size_percent, 210U);
}

// The watcher's word that config.toml changed: the open window reads it as at the focus. Its own
// saves, which the watcher sees too, change nothing in it.
TEST(SettingsSession, AChangedFileIsReadAgainAndTheWindowsOwnSavesRefillNothing) {
    SettingsStage stage;
    SettingsWindowModel& m = stage.open();
    const auto read_done = [&] {
        EXPECT_TRUE(stage.loop.run_until([] { return test::threads_named("settings-read") == 0; }));
        stage.loop.settle();
    };
    m.set_size_percent(130);
    m.set_title_mode(2);
    m.set_root_name(QStringLiteral("Eigenes Menü"));
    m.setting_changed();
    stage.set_row(m.content_rows(), "exclude", QStringLiteral("*.tmp | ~/Alt"), SettingRows::text_role);
    m.setting_changed();
    wait_for_all_saves();
    const std::size_t applied = stage.applied.size();
    const bool restart = m.restart_on_close();
    stage.settings->config_file_changed();
    read_done();
    EXPECT_EQ(stage.applied.size(), applied) << "the window's own save is nothing new";
    EXPECT_EQ(m.restart_on_close(), restart);

    Config outside = stage.on_disk();
    outside.icon_size_percent = 150;
    ASSERT_TRUE(save_config(outside, stage.dir / "config.toml"));
    stage.settings->config_file_changed();
    read_done();
    EXPECT_EQ(m.icon_size_percent(), 150);
    EXPECT_EQ(m.size_percent(), 130);
    ASSERT_EQ(stage.applied.size(), applied + 1);
    EXPECT_EQ(stage.applied.back().icon_size_percent, 150U);
}

// Says when a file of a folder was opened for reading and closed again.
class FileReads {
public:
    explicit FileReads(const fs::path& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0) inotify_add_watch(fd_, folder.c_str(), IN_CLOSE_NOWRITE);
    }
    ~FileReads() {
        if (fd_ >= 0) close(fd_);
    }
    FileReads(const FileReads&) = delete;
    FileReads& operator=(const FileReads&) = delete;

    bool read_through(std::string_view name) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        alignas(inotify_event) char buffer[4096];
        while (fd_ >= 0 && std::chrono::steady_clock::now() < deadline) {
            pollfd ready{fd_, POLLIN, 0};
            if (poll(&ready, 1, 100) <= 0) continue;
            const ssize_t got = read(fd_, buffer, sizeof buffer);
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && std::string_view(event->name) == name) return true;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return false;
    }

private:
    int fd_;
};

// A save of `path` that waits until let go, at the latest when this goes.
class HeldSave {
public:
    explicit HeldSave(const fs::path& path) {
        queue_save(path, [held = gate_.get_future().share()]() -> IoResult<> {
            held.wait();
            return {};
        }, {});
    }
    ~HeldSave() { let_go(); }
    HeldSave(const HeldSave&) = delete;
    HeldSave& operator=(const HeldSave&) = delete;
    void let_go() {
        if (!gone_) gate_.set_value();
        gone_ = true;
    }

private:
    std::promise<void> gate_;
    bool gone_ = false;
};

// Two reads of config.toml under way at once: the reopening's, which read the file and then
// waits for a save of the places, and the watcher's of a later edit. The one that read the
// older file, landing last, leaves the newer state shown.
TEST(SettingsSession, AReadOfAnOlderFileLandingLastLeavesTheNewerOneShown) {
    Config file = default_config();
    file.size_percent = 140;
    SettingsStage stage(file);
    stage.app->run.places_path = stage.dir / "position.toml";
    SettingsWindowModel& m = stage.open();
    ASSERT_TRUE(stage.loop.run_until([] { return test::threads_named("settings-read") == 0; }));
    stage.loop.settle();
    ASSERT_EQ(m.size_percent(), 140);

    HeldSave places(stage.dir / "position.toml");
    FileReads reads(stage.dir.path());
    stage.settings->open();
    ASSERT_TRUE(reads.read_through("config.toml"));
    file.size_percent = 90;
    ASSERT_TRUE(save_config(file, stage.dir / "config.toml"));
    stage.settings->config_file_changed();
    ASSERT_TRUE(stage.loop.run_until([&] { return m.size_percent() == 90; })) << m.size_percent();
    ASSERT_EQ(test::threads_named("settings-open"), 1) << "the reopening still waits";

    places.let_go();
    ASSERT_TRUE(stage.loop.run_until([] { return test::threads_named("settings-open") == 0; }));
    stage.loop.settle();
    EXPECT_EQ(m.size_percent(), 90);
    EXPECT_EQ(stage.settings->session()->on_disk.size_percent, 90U);
}

TEST(SettingsSession, AnAdditionalMenuKeepsItsOwnValuesInItsTable) {
    Config file = default_config();
    OtherRoot menu;
    menu.path = "/home/u/Werkzeug";
    menu.hotkey = "control+alt+KeyW";
    file.other_roots.push_back(std::move(menu));
    SettingsStage stage(file);
    SettingsWindowModel& m = stage.open();
    EXPECT_EQ(m.menu_choices(), (QStringList{text(txt::main_menu), QStringLiteral("Werkzeug")}));
    EXPECT_EQ(m.edited_menu(), 0);
    EXPECT_FALSE(m.edited_menu_state()->editing_other_menu());

    m.menu_chosen(1);
    EXPECT_EQ(m.edited_menu(), 1);
    EXPECT_TRUE(m.edited_menu_state()->editing_other_menu());
    m.set_size_percent(160);
    m.setting_changed();
    EXPECT_TRUE(m.restart_on_close()) << "a menu's own value changed";
    EXPECT_EQ(m.edited_menu_state()->menu_keys(), QStringLiteral(" size_percent "));
    Config saved = stage.on_disk();
    EXPECT_EQ(saved.size_percent, 100U);
    EXPECT_EQ(saved.other_roots.at(0).settings.table()["size_percent"].value<std::int64_t>(), 160);

    // "Like the main menu": the menu's own value goes.
    m.edited_menu_state()->use_main_menu_value(QStringLiteral("size_percent"));
    EXPECT_EQ(m.size_percent(), 100);
    saved = stage.on_disk();
    EXPECT_TRUE(saved.other_roots.at(0).settings.empty());

    // Back to the main menu, and a key for all menus changed from the menu.
    m.menu_chosen(1);
    m.set_language_index(3);
    m.setting_changed();
    m.menu_chosen(0);
    EXPECT_FALSE(m.edited_menu_state()->editing_other_menu());
    EXPECT_EQ(stage.on_disk().language, "fr");
}

TEST(SettingsSession, ASectionResetIsUndoneByTheSameResetUntilTheNextChange) {
    SettingsStage stage;
    SettingsWindowModel& m = stage.open();
    m.set_size_percent(130);
    m.set_columns_max(3);
    m.setting_changed();
    EXPECT_EQ(m.section_states().at(9), 1);

    // The head's button stays while the reset runs: the section never shows as unchanged.
    std::vector<int> shown;
    const auto watch = QObject::connect(&m, &SettingsWindowModel::section_states_changed,
                                        [&] { shown.push_back(m.section_states().at(9)); });
    m.section_reset(9);
    QObject::disconnect(watch);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 0), 0);
    EXPECT_EQ(m.size_percent(), 100);
    EXPECT_EQ(m.section_states().at(9), 2);
    EXPECT_EQ(stage.on_disk().size_percent, 100U);
    m.section_reset(9);
    EXPECT_EQ(m.size_percent(), 130);
    EXPECT_EQ(m.columns_max(), 3);
    EXPECT_EQ(m.section_states().at(9), 1);
    EXPECT_EQ(stage.on_disk().size_percent, 130U);

    // Any other change ends the undo.
    m.section_reset(9);
    m.set_icon_size_percent(120);
    m.setting_changed();
    m.section_reset(9);
    EXPECT_EQ(m.size_percent(), 100);
    EXPECT_EQ(m.section_states().at(9), 2);
    // A section at its defaults accepts a reset too.
    m.section_reset(3);
    EXPECT_EQ(m.section_states().at(3), 2);
    EXPECT_NE(m.section_states().at(9), 2);
}

TEST(SettingsSession, ASectionResetUnderAPolicyMovesOnlyTheFreeKeys) {
    Config file = default_config();
    file.size_percent = 90;
    file.icon_size_percent = 130;
    SettingsStage stage(file);
    test::write_file(stage.dir / "policy.toml",
                     "size_percent = 120\nappear_at_mouse_location = true\nclassic_context_menu = true\n");
    SettingsWindowModel& m = stage.open();
    // Sections that differ from the defaults only by pinned keys have nothing to reset.
    EXPECT_EQ(m.section_states().at(8), 0);
    EXPECT_EQ(m.section_states().at(18), 0);
    EXPECT_EQ(m.section_states().at(9), 1);

    m.section_reset(9);
    EXPECT_EQ(m.size_percent(), 120) << "the pinned value is shown";
    EXPECT_EQ(m.icon_size_percent(), 100);
    EXPECT_EQ(m.section_states().at(9), 2);
    Config saved = stage.on_disk();
    EXPECT_EQ(saved.size_percent, 90U) << "the user's own value of a pinned key stays in the file";
    EXPECT_EQ(saved.icon_size_percent, 100U);
    m.section_reset(9);
    EXPECT_EQ(m.size_percent(), 120);
    EXPECT_EQ(m.icon_size_percent(), 130);
    saved = stage.on_disk();
    EXPECT_EQ(saved.size_percent, 90U);
    EXPECT_EQ(saved.icon_size_percent, 130U);

    // A section whose keys are all pinned: no undo is offered and nothing is written.
    m.section_reset(18);
    EXPECT_EQ(m.section_states().at(18), 0);
    EXPECT_EQ(m.section_states().at(9), 1);
    EXPECT_FALSE(stage.on_disk().classic_context_menu);
}

TEST(SettingsSession, RestoringTheDefaultsKeepsTheFoldersAndCanBeUndone) {
    Config file = default_config();
    file.root = "/home/u/Menü";
    file.extra_paths.push_back(ExtraPath{"/home/u/Mehr"});
    file.root_name = "Werkzeug";
    file.hotkey = "control+KeyQ";
    file.size_percent = 150;
    file.color_background = "#123456";
    SettingsStage stage(file);
    const std::string before = test::read_file(stage.dir / "config.toml");
    SettingsWindowModel& m = stage.open();
    m.restore_defaults();
    ASSERT_TRUE(stage.loop.run_until([&] { return m.defaults_restored(); }));
    EXPECT_EQ(m.restore_defaults_note(), text(txt::reset_to_defaults_notice));
    // config.toml as it was went aside before the defaults replaced it.
    EXPECT_EQ(test::read_file(stage.dir / "config.toml.sicherung"), before);
    Config saved = stage.on_disk();
    EXPECT_EQ(saved.root, fs::path("/home/u/Menü"));
    EXPECT_EQ(saved.extra_paths.size(), 1U);
    EXPECT_EQ(saved.root_name, "Werkzeug") << "the menu's own name stays";
    EXPECT_EQ(saved.hotkey, default_hotkey);
    EXPECT_EQ(saved.size_percent, 100U);
    EXPECT_EQ(saved.color_background, "");
    ASSERT_FALSE(stage.applied.empty());
    EXPECT_EQ(stage.applied.back().size_percent, 100U) << "the program runs with the defaults at once";

    m.undo_restore_defaults();
    EXPECT_FALSE(m.defaults_restored());
    saved = stage.on_disk();
    EXPECT_EQ(saved.hotkey, "control+KeyQ");
    EXPECT_EQ(saved.size_percent, 150U);
    // A later change ends the undo: it would throw that change away with the defaults.
    m.restore_defaults();
    ASSERT_TRUE(stage.loop.run_until([&] { return m.defaults_restored(); }));
    m.set_icon_size_percent(111);
    m.setting_changed();
    EXPECT_FALSE(m.defaults_restored());
    EXPECT_EQ(m.restore_defaults_note(), QString());
    m.undo_restore_defaults();
    saved = stage.on_disk();
    EXPECT_EQ(saved.icon_size_percent, 111U);
    EXPECT_EQ(saved.size_percent, 100U);
}

TEST(SettingsSession, AnImportShowsWhatItChangesAndTakesEffectOnlyWhenTaken) {
    Config file = default_config();
    file.language = "de";
    file.file_manager = "/usr/bin/nautilus";
    SettingsStage stage(file);
    test::write_file(stage.dir / "policy.toml", "show_tray_icon = true\n");
    SettingsWindowModel& m = stage.open();
    const fs::path import = stage.dir / "Sicherung.toml";
    // Read by the configuration's own reader: out-of-range values come in held to their limits,
    // a key the policy pins keeps the pinned value.
    test::write_file(import, "language = \"de\"\nsize_percent = 100000\nfile_manager = \"/tmp/fm\"\n"
                             "show_tray_icon = false\n");
    stage.settings->import_file_read(import, load_config(import), false, 0);
    const QStringList lines = m.import_changes().split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.at(0), QStringLiteral("file_manager = '/tmp/fm'")) << "the program comes first";
    EXPECT_TRUE(lines.contains(QStringLiteral("size_percent = 250"))) << m.import_changes().toStdString();
    EXPECT_FALSE(m.import_changes().contains(QStringLiteral("show_tray_icon")));
    EXPECT_EQ(stage.on_disk().file_manager, "/usr/bin/nautilus") << "nothing is taken before the answer";

    m.import_cancelled();
    EXPECT_TRUE(m.import_changes().isEmpty());
    m.import_confirmed();
    EXPECT_EQ(stage.on_disk().file_manager, "/usr/bin/nautilus");

    stage.settings->import_file_read(import, load_config(import), false, 0);
    m.import_confirmed();
    EXPECT_TRUE(m.import_changes().isEmpty());
    ASSERT_TRUE(stage.loop.run_until([&] { return !m.config_file_result().isEmpty(); }));
    EXPECT_TRUE(m.config_file_result().startsWith(text(txt::imported_from, {QStringLiteral("|")}).section(QLatin1Char('|'), 0, 0)));
    EXPECT_TRUE(m.config_file_result().contains(QStringLiteral("Sicherung.toml"))) << m.config_file_result().toStdString();
    const Config saved = stage.on_disk();
    EXPECT_EQ(saved.file_manager, "/tmp/fm");
    EXPECT_EQ(saved.size_percent, 250U);

    // A file that is no settings file changes nothing and says why in one line.
    test::write_file(import, "[kaputt\n");
    stage.settings->import_file_read(import, load_config(import), false, 0);
    EXPECT_TRUE(m.import_changes().isEmpty());
    EXPECT_TRUE(m.config_file_result().startsWith(text(txt::invalid_settings_file, {QString()})));
    EXPECT_FALSE(m.config_file_result().contains(QLatin1Char('\n')));
}

TEST(SettingsSession, TheResultLinesFollowALanguageChosenWhileTheyShow) {
    SettingsStage stage;
    stage.program = stage.dir / "target" / "korvelin";
    SettingsWindowModel& m = stage.open();
    m.check_updates();
    const fs::path import = stage.dir / "kaputt.toml";
    test::write_file(import, "[kaputt\n");
    stage.settings->import_file_read(import, load_config(import), false, 0);
    m.restore_defaults();
    ASSERT_TRUE(stage.loop.run_until([&] { return m.defaults_restored(); }));
    // The restore took the language back to the environment's; German again, then English.
    m.set_language_index(1);
    m.setting_changed();
    const QString german_update = m.update_status();
    const QString german_file = m.config_file_result();
    // The change itself ends the restore's note with its undo.
    EXPECT_EQ(m.restore_defaults_note(), QString());
    ASSERT_EQ(german_update, text(txt::cannot_update_itself));
    m.set_language_index(2);
    m.setting_changed();
    EXPECT_EQ(m.update_status(), text(txt::cannot_update_itself));
    EXPECT_NE(m.update_status(), german_update);
    EXPECT_TRUE(m.config_file_result().startsWith(text(txt::invalid_settings_file, {QString()})))
        << m.config_file_result().toStdString();
    EXPECT_NE(m.config_file_result(), german_file);
}

TEST(SettingsSession, AnUpdateCheckThatCannotRunSaysSoAndASecondPressWaits) {
    SettingsStage stage;
    // A development build's program file: the updater leaves it alone.
    stage.program = stage.dir / "target" / "korvelin";
    SettingsWindowModel& m = stage.open();
    m.check_updates();
    EXPECT_FALSE(m.update_check_running());
    EXPECT_EQ(m.update_status(), text(txt::cannot_update_itself));
    m.set_update_status(QStringLiteral("läuft"));
    m.set_update_check_running(true);
    m.check_updates();
    EXPECT_EQ(m.update_status(), QStringLiteral("läuft")) << "a check under way is not started again";
    stage.settings->update_check_done(std::unexpected(std::string("kein Netz")));
    EXPECT_FALSE(m.update_check_running());
    EXPECT_EQ(m.update_status(), text(txt::update_check_failed, {QStringLiteral("kein Netz")}));
}

TEST(SettingsSession, AnUpdateCheckWhoseThreadIsRefusedSaysWhyAndCanBePressedAgain) {
    SettingsStage stage;
    stage.refuse_update_thread = true;
    SettingsWindowModel& m = stage.open();
    m.check_updates();
    EXPECT_FALSE(m.update_check_running()) << "the button is not left disabled";
    EXPECT_EQ(m.update_status(), text(txt::update_check_failed, {QStringLiteral("Thread update-check nicht gestartet")}));
    m.check_updates();
    EXPECT_EQ(stage.update_threads_asked, 2) << "the next press tries again";
    EXPECT_FALSE(m.update_check_running());
}

TEST(SettingsSession, TheWindowOpensWithTheNewerVersionAnEarlierCheckFound) {
    {
        SettingsStage stage;
        SettingsWindowModel& m = stage.open();
        EXPECT_EQ(m.available_version(), QString()) << "no check found one yet";
        EXPECT_EQ(m.update_status(), QString());
    }
    remember_newer_version("0.0.1");
    {
        SettingsStage stage;
        EXPECT_EQ(stage.open().available_version(), QString()) << "older than the running version";
    }
    remember_newer_version("98.2");
    remember_newer_version("99.1");
    remember_newer_version("98.7");
    SettingsStage stage;
    SettingsWindowModel& m = stage.open();
    EXPECT_EQ(m.available_version(), QStringLiteral("99.1"));
    EXPECT_EQ(m.update_status(), text(txt::version_available, {QStringLiteral("99.1")}));
    stage.settings->update_check_done(std::optional<std::string>{});
    EXPECT_EQ(m.available_version(), QString()) << "a check's end empties it";
}

TEST(SettingsSession, AHotKeyIsCapturedCheckedAgainstTheOthersAndStored) {
    Config file = default_config();
    OtherRoot menu;
    menu.path = "/home/u/Werkzeug";
    menu.hotkey = "control+alt+KeyA";
    file.other_roots.push_back(std::move(menu));
    file.link_hotkey = "control+alt+KeyL";
    SettingsStage stage(file);
    SettingsWindowModel& m = stage.open();
    Settings& s = *stage.settings;

    EXPECT_FALSE(s.key_event(press("KeyM", control, "m"))) << "no capture: typing goes to the window";
    m.hotkey_capture();
    EXPECT_TRUE(m.hotkey_capturing());
    EXPECT_TRUE(s.key_event(press("KeyM", 0, "m")));
    EXPECT_EQ(m.hotkey_status(), text(txt::modifier_key_hint));
    s.key_event(press("KeyM", modifier_bit(2), "m"));
    EXPECT_EQ(m.hotkey_status(), text(txt::shortcut_not_usable, {QStringLiteral("Umschalt+M")}));
    s.key_event(press("KeyA", alt | control, "a"));
    EXPECT_EQ(m.hotkey_status(), text(txt::shortcut_opens_other_menu, {QStringLiteral("Strg+Alt+A")}));
    s.key_event(press("KeyL", alt | control, "l"));
    EXPECT_EQ(m.hotkey_status(), text(txt::shortcut_taken, {QStringLiteral("Strg+Alt+L")}));
    EXPECT_TRUE(m.hotkey_capturing()) << "the capture goes on";
    s.key_event(press("KeyK", control | super, "k"));
    EXPECT_FALSE(m.hotkey_capturing());
    EXPECT_EQ(m.hotkey_text(), QStringLiteral("Strg+Win+K"));
    EXPECT_EQ(stage.on_disk().hotkey, "control+super+KeyK");

    // The link row: Escape ends without a change.
    m.link_hotkey_capture();
    s.key_event(press("KeyX", 0, "x"));
    EXPECT_EQ(m.link_hotkey_status(), text(txt::modifier_key_hint));
    m.link_hotkey_capture();  // a second click stops it
    EXPECT_FALSE(m.link_hotkey_capturing());
    m.link_hotkey_capture();
    s.key_event(press("Escape"));
    EXPECT_FALSE(m.link_hotkey_capturing());
    EXPECT_EQ(stage.on_disk().link_hotkey, "control+alt+KeyL");
    m.link_hotkey_remove();
    EXPECT_EQ(m.link_hotkey_text(), QString());
    EXPECT_EQ(stage.on_disk().link_hotkey, "");

    // The default is refused while a separate menu holds it.
    stage.settings->session()->edited.other_roots[0].hotkey = default_hotkey;
    m.hotkey_default();
    EXPECT_EQ(m.hotkey_status(), text(txt::shortcut_opens_other_menu, {QStringLiteral("Strg+Win+M")}));
    EXPECT_EQ(stage.on_disk().hotkey, "control+super+KeyK");

    // Modifiers alone on X11 only.
    m.hotkey_capture();
    s.key_event(press("ControlLeft"));
    s.key_event(press("AltLeft", control));
    s.key_event(CaptureKeyEvent{"AltLeft", std::nullopt, std::nullopt, false, control | alt});
    EXPECT_EQ(stage.on_disk().hotkey, "control+alt");
    stage.wayland = true;
    m.hotkey_capture();
    s.key_event(press("ControlLeft"));
    s.key_event(press("ShiftLeft", control));
    s.key_event(CaptureKeyEvent{"ShiftLeft", std::nullopt, std::nullopt, false, control | modifier_bit(2)});
    EXPECT_TRUE(m.hotkey_capturing());
    EXPECT_EQ(stage.on_disk().hotkey, "control+alt");
}

TEST(SettingsSession, TheMouseButtonTriggerAndThePinnedHotKey) {
    SettingsStage stage;
    test::write_file(stage.dir / "policy.toml", "hotkey = \"control+KeyP\"\n");
    SettingsWindowModel& m = stage.open();
    Settings& s = *stage.settings;
    EXPECT_FALSE(s.mouse_button_pressed(MouseButton::middle, 0)) << "not capturing";
    m.mouse_button_capture();
    EXPECT_TRUE(s.key_event(press("KeyA", control, "a"))) << "keys are taken while the button is captured";
    EXPECT_TRUE(s.mouse_button_pressed(MouseButton::back, control));
    EXPECT_FALSE(m.mouse_capturing());
    EXPECT_EQ(m.mouse_hotkey_text(), QStringLiteral("Strg+Zurück-Taste"));
    EXPECT_EQ(m.mouse_button(), 4);
    EXPECT_EQ(stage.on_disk().mouse_hotkey, "control+back");
    m.mouse_button_remove();
    EXPECT_EQ(m.mouse_button(), 3);
    EXPECT_EQ(stage.on_disk().mouse_hotkey, "");

    // Whatever the window sends, a pinned key does not change.
    m.hotkey_capture();
    s.key_event(press("KeyJ", control, "j"));
    m.hotkey_default();
    EXPECT_EQ(stage.on_disk().hotkey, default_hotkey) << "the file keeps its own value";
    EXPECT_EQ(stage.settings->session()->edited.hotkey, "control+KeyP");
}

TEST(SettingsSession, ACustomAppIconIsCopiedIntoTheConfigurationFolder) {
    SettingsStage stage;
    SettingsWindowModel& m = stage.open();
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString((stage.dir / "Logo.PNG").string())));

    stage.settings->general_page().app_icon_file_picked(stage.dir.path(), stage.dir / "Logo.PNG");
    EXPECT_TRUE(stage.loop.run_until([&] { return m.app_icon_choice() == 2; }));
    EXPECT_TRUE(fs::exists(stage.dir / "app-symbol.png"));
    EXPECT_EQ(stage.on_disk().app_icon, AppIcon::custom);
    EXPECT_TRUE(stage.loop.run_until([&] { return m.app_icon_loaded(); }));
    EXPECT_EQ(m.app_icon_error(), 0);

    stage.settings->general_page().app_icon_file_picked(stage.dir.path(), stage.dir / "gone.png");
    EXPECT_TRUE(stage.loop.run_until([&] { return m.app_icon_error() == 1; }));
    EXPECT_TRUE(fs::exists(stage.dir / "app-symbol.png")) << "the old picture stays";

    // The first choice keeps the version-1 icon while it is set.
    m.app_icon_chosen(0);
    EXPECT_EQ(stage.on_disk().app_icon, AppIcon::standard);
    stage.settings->session()->edited.app_icon = AppIcon::v1;
    m.set_app_icon_not_v1(false);
    m.app_icon_chosen(0);
    EXPECT_EQ(stage.on_disk().app_icon, AppIcon::v1);
    m.app_icon_chosen(1);
    EXPECT_EQ(stage.on_disk().app_icon, AppIcon::folder);
}

TEST(SettingsSession, ABackgroundPictureIsCopiedReadOffTheUiThreadAndRemovedWithItsCopy) {
    SettingsStage stage;
    SettingsWindowModel& m = stage.open();
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    ASSERT_TRUE(picture.save(QString::fromStdString((stage.dir / "Foto.JPG").string()), "PNG"));

    stage.settings->look_page().background_image_picked(stage.dir.path(), stage.dir / "Foto.JPG");
    EXPECT_TRUE(stage.loop.run_until([&] { return m.background_picture_loaded(); }));
    EXPECT_TRUE(m.has_background_image());
    EXPECT_EQ(m.background_picture().size(), QSize(40, 20));
    EXPECT_EQ(stage.on_disk().background_image, fs::path("hintergrund.jpg"));
    EXPECT_TRUE(fs::exists(stage.dir / "hintergrund.jpg"));
    // The sample menu on the stage draws it as the menus do, from the window's theme.
    const auto& globals = stage.settings->session()->window.root().globals();
    ASSERT_TRUE(globals && globals->theme);
    EXPECT_EQ(globals->theme->background_image().size(), QSize(40, 20));
    EXPECT_EQ(globals->theme->background_image().pixelColor(5, 5), QColor(Qt::magenta));

    // A picture that cannot be copied changes nothing.
    stage.settings->look_page().background_image_picked(stage.dir.path(), stage.dir / "gone.png");
    EXPECT_TRUE(stage.loop.run_until([] { return test::threads_named("background-copy") == 0; }));
    EXPECT_EQ(stage.on_disk().background_image, fs::path("hintergrund.jpg"));

    m.remove_background_image();
    EXPECT_FALSE(m.has_background_image());
    EXPECT_FALSE(m.background_picture_loaded());
    EXPECT_FALSE(globals->theme->has_background_image());
    EXPECT_FALSE(stage.on_disk().background_image.has_value());
    EXPECT_TRUE(stage.loop.run_until([&] { return !fs::exists(stage.dir / "hintergrund.jpg"); }));

    // Pinned by the policy: neither chosen nor removed.
    stage.settings->session()->policy.insert("background_image", "");
    stage.settings->look_page().background_image_picked(stage.dir.path(), stage.dir / "Foto.JPG");
    EXPECT_TRUE(stage.loop.run_until([] { return test::threads_named("background-copy") == 0; }));
    EXPECT_FALSE(m.has_background_image());
}

TEST(SettingsSession, APresetSetsTheAccentColoursAndStyleAndItsPreviewChangesNothing) {
    SettingsStage stage;
    SettingsWindowModel& m = stage.open();
    const auto& globals = stage.settings->session()->window.root().globals();
    ASSERT_TRUE(globals && globals->theme);
    const QColor background = globals->theme->background();

    m.colour_preset_hover(2);
    EXPECT_NE(globals->theme->background(), background) << "the Paper preset shows";
    EXPECT_EQ(stage.settings->session()->edited.accent_color, "blue");
    m.colour_preset_hover(-1);
    EXPECT_EQ(globals->theme->background(), background) << "the edited look again";

    m.colour_preset(1);
    const Config saved = stage.on_disk();
    EXPECT_EQ(saved.accent_color, "#000080");
    EXPECT_EQ(saved.menu_style, MenuStyle::retro);
    EXPECT_EQ(m.accent_index(), -1);
    EXPECT_EQ(m.colour_preset_choice(), 1);
    EXPECT_EQ(m.menu_style(), 3);

    m.colour_preset(3);
    EXPECT_EQ(stage.on_disk().accent_color, "green");
    EXPECT_EQ(stage.on_disk().color_background, "#eef5ec");
    EXPECT_EQ(stage.on_disk().menu_style, MenuStyle::retro) << "a preset without a style keeps it";
    EXPECT_EQ(m.accent_index(), 6);

    const std::size_t applied = stage.applied.size();
    m.colour_preset(8);
    m.colour_preset(-1);
    EXPECT_EQ(stage.applied.size(), applied) << "no such preset";

    // What the policy pins stays in the preview, as the click keeps it.
    stage.settings->session()->policy.insert("color_background", "#112233");
    stage.settings->session()->policy.insert("menu_style", "cards");
    m.colour_preset_hover(1);
    EXPECT_EQ(globals->theme->background(), QColor(0x11, 0x22, 0x33));
    EXPECT_FALSE(globals->theme->retro_style());
    m.colour_preset_hover(-1);
}

TEST(SettingsSession, ThePickersColourIsStoredAsACodeAndItsPreviewOnlyShows) {
    SettingsStage stage;
    SettingsWindowModel& m = stage.open();
    m.colour_picked(0, true, QStringLiteral(" #ABC "));
    EXPECT_EQ(stage.on_disk().color_dark_mode_background, "#aabbcc");
    EXPECT_EQ(stage.on_disk().color_background, "") << "the light colour stays";
    m.colour_picked(0, true, QStringLiteral("red"));
    EXPECT_EQ(stage.on_disk().color_dark_mode_background, "#aabbcc") << "no colour code keeps the colour";
    m.colour_picked(16, false, QStringLiteral("00ff00"));
    EXPECT_EQ(stage.on_disk().color_slider_dragging, "#00ff00");

    m.colour_picked(-1, false, QStringLiteral("#123456"));
    EXPECT_EQ(stage.on_disk().accent_color, "#123456");
    EXPECT_EQ(m.accent_index(), -1) << "a code of its own is the custom colour";
    m.colour_picked(-1, false, QString());
    EXPECT_EQ(stage.on_disk().accent_color, "blue");
    EXPECT_EQ(m.accent_index(), 0);

    const auto& globals = stage.settings->session()->window.root().globals();
    ASSERT_TRUE(globals && globals->theme && globals->look);
    const std::size_t saved = stage.applied.size();
    m.colour_preview(1, false, QColor(0x20, 0x20, 0x20));
    EXPECT_EQ(globals->theme->colour_overrides_light()[1].value<QColor>(), QColor(0x20, 0x20, 0x20));
    EXPECT_EQ(globals->theme->contrast_texts_light()[1].value<QColor>(), QColor(Qt::white));
    m.colour_preview(-1, false, QColor(0xff, 0xee, 0x00));
    EXPECT_EQ(globals->look->accent_light, QColor(0xff, 0xee, 0x00));
    EXPECT_EQ(globals->look->accent_text_light, QColor(Qt::black));
    m.colour_preview(40, false, QColor(Qt::red));
    EXPECT_EQ(stage.applied.size(), saved) << "a preview stores nothing";
    EXPECT_EQ(stage.on_disk().color_text, "");
}

TEST(SettingsSession, TheLookChosenUnderTheSampleHoldsUntilTheAppearanceChanges) {
    SettingsStage stage;
    SettingsWindowModel& m = stage.open();
    const auto& globals = stage.settings->session()->window.root().globals();
    ASSERT_TRUE(globals && globals->look);
    Look& look = *globals->look;
    EXPECT_EQ(look.colour_scheme_mode, 0);
    look.colour_scheme_mode = 1;  // the preview's light tab

    m.colour_picked(-1, false, QStringLiteral("#123456"));
    m.colour_picked(0, false, QStringLiteral("#abcdef"));
    m.colour_preset_hover(2);
    m.colour_preset_hover(-1);
    m.colour_preset(3);
    EXPECT_EQ(look.colour_scheme_mode, 1) << "other changes keep the chosen look";

    m.set_appearance(2);
    m.setting_changed();
    EXPECT_EQ(look.colour_scheme_mode, 2) << "a new appearance takes over";
    m.set_appearance(0);
    m.setting_changed();
    EXPECT_EQ(look.colour_scheme_mode, 0);
}

// The look of the defaults lasts while the pointer rests on the row that restores them; the
// administrator's values stay in it, as "Restore" keeps them.
TEST(SettingsSession, TheRowThatRestoresTheDefaultsShowsTheirLookWhileThePointerRestsOnIt) {
    for (const bool pinned : {false, true}) {
        SCOPED_TRACE(pinned ? "appearance pinned" : "nothing pinned");
        Config file = SettingsStage::german();
        file.appearance = Appearance::dark;
        file.menu_style = MenuStyle::classic;
        SettingsStage stage(file);
        if (pinned) test::write_file(stage.dir / "policy.toml", "appearance = \"dark\"\n");
        stage.open();
        const auto& globals = stage.settings->session()->window.root().globals();
        ASSERT_TRUE(globals && globals->look && globals->theme && globals->setting_notes_bus);
        const std::size_t saved = stage.applied.size();
        const int dark = static_cast<int>(Appearance::dark);
        EXPECT_EQ(globals->look->colour_scheme_mode, dark);
        EXPECT_TRUE(globals->theme->classic_style());

        globals->setting_notes_bus->set_hovered_key(QStringLiteral("restore_defaults"));
        EXPECT_EQ(globals->look->colour_scheme_mode, pinned ? dark : static_cast<int>(Appearance::automatic));
        EXPECT_FALSE(globals->theme->classic_style()) << "the defaults' menu style";
        globals->setting_notes_bus->set_hovered_key(QStringLiteral("backup"));
        EXPECT_EQ(globals->look->colour_scheme_mode, dark);
        EXPECT_TRUE(globals->theme->classic_style());
        EXPECT_EQ(stage.applied.size(), saved) << "a preview stores nothing";
        EXPECT_EQ(stage.on_disk().menu_style, MenuStyle::classic);
    }
}

TEST(SettingsSession, TheAccentChooserOffersTheNamedAccents) {
    SettingsStage stage;
    SettingsWindowModel& m = stage.open();
    const QVariantList pairs = m.colour_pairs();
    ASSERT_EQ(pairs.size(), 8);
    EXPECT_EQ(pairs[0].toMap()[QStringLiteral("light")].value<QColor>(), QColor(0x00, 0x7a, 0xff));
    EXPECT_EQ(pairs[0].toMap()[QStringLiteral("dark")].value<QColor>(), QColor(0x0a, 0x84, 0xff));
    EXPECT_EQ(pairs[7].toMap()[QStringLiteral("light")].value<QColor>(), QColor(0x8e, 0x8e, 0x93));
}

TEST(SettingsSession, StartAtLoginWritesTheAutostartEntryAndShowsWhatIsThere) {
    // Set before the stage's threads start and restored after they end: a thread reading the
    // environment while it changes may read freed memory.
    test::TempDir xdg{"kvn-xdg"};
    test::ScopedEnv config_home("XDG_CONFIG_HOME", xdg.path().string());
    SettingsStage stage;
    SettingsWindowModel& m = stage.open();
    const fs::path entry = xdg / "autostart" / "korvelin.desktop";
    m.set_autostart_enabled(true);
    m.autostart_toggled();
    EXPECT_TRUE(stage.loop.run_until([&] { return fs::exists(entry); }));
    EXPECT_TRUE(stage.loop.run_until([&] { return m.autostart_enabled(); }));
    // The desktop's own checker takes the entry as it is written.
    if (std::system("command -v desktop-file-validate >/dev/null 2>&1") == 0) {
        const std::string check = "desktop-file-validate '" + entry.string() + "'";
        EXPECT_EQ(std::system(check.c_str()), 0);
    }
    m.set_autostart_enabled(false);
    m.autostart_toggled();
    EXPECT_TRUE(stage.loop.run_until([&] { return !fs::exists(entry); }));
    m.set_autostart_enabled(false);
    m.autostart_toggled();  // off without an entry is no error
    EXPECT_TRUE(stage.loop.run_until([&] { return !m.autostart_enabled(); }));

    // A file of someone else's in the entry's place: nothing is written, the toggle shows it is there.
    test::write_file(entry, "[Desktop Entry]\nName=Jemand\n");
    m.set_autostart_enabled(false);
    m.autostart_toggled();
    EXPECT_TRUE(stage.loop.run_until([&] { return m.autostart_enabled(); })) << "it exists";
    EXPECT_EQ(test::read_file(entry), "[Desktop Entry]\nName=Jemand\n");
}

// Workers of quick flips may run in any order; the entry and the switch end as last asked.
TEST(SettingsSession, QuickStartAtLoginFlipsEndAsLastAsked) {
    // Set before the stage's threads start and restored after they end: a thread reading the
    // environment while it changes may read freed memory.
    test::TempDir xdg{"kvn-xdg"};
    test::ScopedEnv config_home("XDG_CONFIG_HOME", xdg.path().string());
    SettingsStage stage;
    SettingsWindowModel& m = stage.open();
    const fs::path entry = xdg / "autostart" / "korvelin.desktop";
    for (const bool last : {true, false}) {
        for (int i = 0; i < 40; ++i) {
            m.set_autostart_enabled(i % 2 == 0 ? last : !last);
            m.autostart_toggled();
        }
        m.set_autostart_enabled(last);
        m.autostart_toggled();
        EXPECT_TRUE(stage.loop.run_until([&] {
            return test::threads_named("autostart") == 0 && fs::exists(entry) == last && m.autostart_enabled() == last;
        }));
        stage.loop.settle();
        EXPECT_EQ(fs::exists(entry), last);
        EXPECT_EQ(m.autostart_enabled(), last);
    }
}

// A failed change says so, not only by the switch flipping back; the next change clears it.
TEST(SettingsSession, AStartAtLoginChangeThatFailsShowsAMessage) {
    // Set before the stage's threads start and restored after they end: a thread reading the
    // environment while it changes may read freed memory.
    test::TempDir xdg{"kvn-xdg"};
    test::ScopedEnv config_home("XDG_CONFIG_HOME", xdg.path().string());
    SettingsStage stage;
    const fs::path entry = xdg / "autostart" / "korvelin.desktop";
    test::write_file(entry, "[Desktop Entry]\nName=Jemand\n");
    SettingsWindowModel& m = stage.open();
    EXPECT_TRUE(stage.loop.run_until([&] { return m.autostart_enabled(); }));
    m.set_autostart_enabled(false);
    m.autostart_toggled();
    EXPECT_TRUE(stage.loop.run_until([&] { return m.autostart_status() == text(txt::autostart_not_changed); }));
    EXPECT_TRUE(m.autostart_enabled()) << "the switch shows the entry that is there";
    fs::remove(entry);
    m.set_autostart_enabled(true);
    m.autostart_toggled();
    EXPECT_EQ(m.autostart_status(), QString());
    EXPECT_TRUE(stage.loop.run_until([&] { return fs::exists(entry) && m.autostart_enabled(); }));
    EXPECT_TRUE(stage.loop.run_until([] { return test::threads_named("autostart") == 0; }));
    stage.loop.settle();
    EXPECT_EQ(m.autostart_status(), QString());
}

TEST(SettingsSession, TheFolderPageShowsAndEditsTheFoldersOfTheMainMenu) {
    test::TempDir home{"kvn-settings-home"};
    test::ScopedEnv home_env("HOME", home.path().string());
    Config file = SettingsStage::german();
    file.root = home / "Menü";
    file.extra_paths = {ExtraPath{"~/Docs", true, false, false}, ExtraPath{"/srv/ablage/", false, true, true}};
    OtherRoot photos;
    photos.path = home / "Bilder";
    photos.name = "Fotos";
    OtherRoot music;
    music.path = "/x/Musik";
    file.other_roots = {photos, music};
    SettingsStage stage(file);
    SettingsWindowModel& m = stage.open();
    EXPECT_EQ(m.menu_folder_name(), "Menü");
    EXPECT_EQ(m.menu_folder_path_text(), "~/Menü");
    EXPECT_EQ(m.more_menu_folders_text(), "Fotos, Musik");
    ASSERT_EQ(m.extra_folder_rows().size(), 2);
    const QVariantMap first = m.extra_folder_rows()[0].toMap(), second = m.extra_folder_rows()[1].toMap();
    EXPECT_EQ(first["title"].toString(), "Docs");
    EXPECT_EQ(first["detail"].toString(), "~/Docs · mit Unterordnern");
    EXPECT_EQ(second["title"].toString(), "ablage");
    EXPECT_EQ(second["detail"].toString(), "/srv/ablage/ · nur Dateien · nur bei Suche");

    // The menu folder and an additional folder already listed add nothing; the same folder
    // written otherwise is another text and is added. Each is saved.
    stage.settings->folders_page().extra_folder_picked(home / "Menü/");
    stage.settings->folders_page().extra_folder_picked("/srv//ablage");
    EXPECT_EQ(stage.on_disk().extra_paths.size(), 2u);
    stage.settings->folders_page().extra_folder_picked(home / "Docs");
    ASSERT_EQ(stage.on_disk().extra_paths.size(), 3u);
    EXPECT_TRUE(m.restart_on_close()) << "the menus take their folders at a start";
    EXPECT_EQ(m.extra_folder_rows().size(), 3);

    // Including the subfolders makes the folder search-only as well; the others stay.
    m.set_selected_extra_folder(2);
    m.set_selected_extra_recursive(true);
    m.extra_folder_options_changed();
    EXPECT_TRUE(m.selected_extra_search_only());
    Config saved = stage.on_disk();
    EXPECT_TRUE(saved.extra_paths[2].recursive && saved.extra_paths[2].search_only && !saved.extra_paths[2].only_files);
    EXPECT_TRUE(saved.extra_paths[0].recursive && !saved.extra_paths[0].search_only);
    // Switched off again it stays search-only until the user says otherwise.
    m.set_selected_extra_recursive(false);
    m.extra_folder_options_changed();
    EXPECT_TRUE(stage.on_disk().extra_paths[2].search_only);
    // A refill, as after config.toml changed from outside, shows the selected folder's options.
    m.set_selected_extra_folder(1);
    m.set_selected_extra_recursive(true);
    m.set_selected_extra_only_files(false);
    stage.settings->folders_page().fill();
    EXPECT_FALSE(m.selected_extra_recursive());
    EXPECT_TRUE(m.selected_extra_only_files() && m.selected_extra_search_only());
    // While another menu is edited a flip is not stored and the switch shows the stored option.
    m.menu_chosen(1);
    m.set_selected_extra_folder(2);
    m.set_selected_extra_only_files(true);
    m.extra_folder_options_changed();
    EXPECT_FALSE(m.selected_extra_only_files());
    EXPECT_FALSE(stage.on_disk().extra_paths[2].only_files);
    m.menu_chosen(0);

    // Removing past the end changes nothing but clears the selection; removing one keeps the order.
    stage.settings->folders_page().remove_extra_folder(7);
    EXPECT_EQ(m.selected_extra_folder(), -1);
    EXPECT_EQ(stage.on_disk().extra_paths.size(), 3u);
    stage.settings->folders_page().remove_extra_folder(0);
    saved = stage.on_disk();
    ASSERT_EQ(saved.extra_paths.size(), 2u);
    EXPECT_EQ(saved.extra_paths[0].path, "/srv/ablage/");

    stage.settings->folders_page().menu_folder_picked(home / "Neu");
    EXPECT_EQ(stage.on_disk().root, home / "Neu");
    EXPECT_EQ(m.menu_folder_path_text(), "~/Neu");
}

// A folder on a dead drive: the window opens and its row says the drive does not answer,
// until it does.
TEST(SettingsSession, AnAdditionalFolderOnADeadDriveShowsAsUnreachable) {
    test::TempDir work{"kvn-settings-drive"};
    test::FuseDeadDrive drive(work.path());
    std::string why;
    switch (drive.mount(why)) {
        case test::FuseDeadDrive::Mount::mounted: break;
        case test::FuseDeadDrive::Mount::not_possible: GTEST_SKIP() << why;
        case test::FuseDeadDrive::Mount::failed: FAIL() << why;
    }
    Config file = SettingsStage::german();
    file.extra_paths = {ExtraPath{drive.root() / "menu", false, false, false}};
    SettingsStage stage(file);
    SettingsWindowModel& m = stage.open();
    const auto detail = [&m] { return m.extra_folder_rows().value(0).toMap()["detail"].toString(); };
    const QString shown = QString::fromStdString((drive.root() / "menu").string());
    EXPECT_EQ(detail(), shown);
    EXPECT_TRUE(stage.loop.run_until([&] { return detail() == text(txt::drive_not_reachable, {isolated_path(shown)}); }));
    EXPECT_FALSE(m.extra_folder_rows().value(0).toMap()["reachable"].toBool());
    drive.release();
    EXPECT_TRUE(stage.loop.run_until([&] { return detail() == shown; }));
}

TEST(SettingsSession, TheApplicationsFoldersAreAddedOnceAndOnlyWhenTheyExist) {
    SettingsStage stage;
    const fs::path data = stage.dir / "data", share = stage.dir / "share";
    fs::create_directories(data / "applications");
    fs::create_directories(share / "applications");
    test::ScopedEnv data_home("XDG_DATA_HOME", data.string());
    test::ScopedEnv data_dirs("XDG_DATA_DIRS", share.string() + ":relative:" + share.string() + "/::/gibt/es/nicht");
    SettingsWindowModel& m = stage.open();
    for (int press = 0; press < 2; ++press) {
        const std::uint64_t before = stage.settings->session()->saves_queued;
        stage.settings->folders_page().add_applications_folder();
        EXPECT_TRUE(stage.loop.run_until([&] { return stage.settings->session()->saves_queued > before; }));
    }
    const Config saved = stage.on_disk();
    ASSERT_EQ(saved.extra_paths.size(), 2u);
    EXPECT_EQ(saved.extra_paths[0].path, data / "applications");
    EXPECT_EQ(saved.extra_paths[1].path, share / "applications");
    EXPECT_TRUE(saved.extra_paths[1].recursive && saved.extra_paths[1].only_files && saved.extra_paths[1].search_only);
    EXPECT_EQ(m.extra_folder_rows().size(), 2);
}

TEST(SettingsSession, TheFileManagerProgramIsStoredWithItsNameOrLeftToTheDesktop) {
    SettingsStage stage;
    SettingsWindowModel& m = stage.open();
    stage.settings->folders_page().file_manager_picked("/opt/Tools/FM.EXE");
    EXPECT_EQ(m.file_manager_name(), "FM");
    EXPECT_EQ(stage.on_disk().file_manager, "/opt/Tools/FM.EXE");
    m.file_manager_choice();
    EXPECT_EQ(m.file_manager_name(), "");
    EXPECT_EQ(stage.on_disk().file_manager, "");
    EXPECT_TRUE(m.restart_on_close()) << "the menus take it at a start";
}

TEST(SettingsFolderTexts, APathIsWrittenFromTheHomeFolder) {
    struct Case {
        const char* path;
        const char* home;
        const char* shown;
    };
    for (const Case& c : {Case{"/home/u", "/home/u", "~"}, Case{"/home/u/", "/home/u", "~"},
                          Case{"/home/u/Menü", "/home/u/", "~/Menü"}, Case{"/home/uwe", "/home/u", "/home/uwe"},
                          Case{"~/Docs", "/home/u", "~/Docs"}, Case{"/srv", "", "/srv"}, Case{"/etc", "/", "/etc"}}) {
        const std::optional<fs::path> home = *c.home ? std::optional<fs::path>(c.home) : std::nullopt;
        EXPECT_EQ(home_relative_text(c.path, home), c.shown) << c.path << " with " << c.home;
    }
}

TEST(SettingsSession, ClosingEndsTheCaptureRemembersThePageAndLetsTheSessionGo) {
    SettingsStage stage;
    SettingsWindowModel& m = stage.open();
    m.set_current_page(4);
    m.hotkey_capture();
    stage.settings->session()->stage_timer.start(10'000);
    QQuickWindow* window = stage.settings->session()->window.window();
    window->close();
    EXPECT_FALSE(m.hotkey_capturing());
    EXPECT_FALSE(stage.settings->session()->stage_timer.isActive());
    EXPECT_EQ(stage.settings->last_page(), 4);
    EXPECT_TRUE(stage.settings->session()) << "let go on the next turn";
    EXPECT_TRUE(stage.loop.run_until([&] { return stage.window_gone(); }));

    // Opened again it starts on the page it closed on.
    SettingsWindowModel& again = stage.open();
    EXPECT_EQ(again.current_page(), 4);
    // Closed and opened again in the same turn: the session stays.
    SettingsSession* session = stage.settings->session();
    stage.settings->close_requested();
    stage.settings->open();
    EXPECT_TRUE(stage.loop.run_until([&] { return session->window.shown(); }));
    stage.loop.settle();
    EXPECT_EQ(stage.settings->session(), session);
}

// A closed window's engine and types stay a while for a reopening, then go with their memory; a
// window opened after that loads its types anew.
TEST(SettingsSession, AClosedWindowsEngineStaysForAReopeningAndGoesAfterAWhile) {
    SettingsStage stage(SettingsStage::german(), test_window(), std::chrono::milliseconds(1500));
    for (int round = 0; round < 2; ++round) {
        stage.open();
        stage.settings->session()->window.window()->close();
        ASSERT_TRUE(stage.loop.run_until([&] { return stage.window_gone(); }));
        EXPECT_TRUE(stage.settings->window_engine_kept()) << "round " << round;
    }
    EXPECT_TRUE(stage.loop.run_until([&] { return !stage.settings->window_engine_kept(); }));
    // Types asked for ahead (the tray entry pointed at) without an opening go the same way.
    stage.settings->prepare_window_types();
    EXPECT_TRUE(stage.settings->window_engine_kept());
    EXPECT_TRUE(stage.loop.run_until([&] { return !stage.settings->window_engine_kept(); }));

    SettingsWindowModel& again = stage.open();
    EXPECT_TRUE(stage.settings->window_engine_kept());
    EXPECT_EQ(again.current_page(), 0);
}

// Qt Quick keeps a picture no item shows for a later ask, with its texture: those of a closed
// window stayed after its engine went, and each opening left more of them among the heap's
// freed blocks.
TEST(SettingsSession, TheClosedWindowsPicturesGoWithItsEngine) {
    SettingsStage stage(SettingsStage::german(), test_window(), std::chrono::milliseconds(500));
    stage.open();
    QQuickWindow* window = stage.settings->session()->window.window();
    auto* picture = window->findChild<QQuickItem*>(QStringLiteral("picture"));
    ASSERT_NE(picture, nullptr);
    constexpr int ready = 1;  // Image.Ready
    ASSERT_TRUE(stage.loop.run_until([&] { return picture->property("status").toInt() == ready; }));
    const QUrl source = picture->property("source").toUrl();
    const auto cached = [&] { return QQuickPixmap::isCached(source, QRect(), QSize(), 0, QQuickImageProviderOptions()); };
    ASSERT_TRUE(cached());
    window->close();
    ASSERT_TRUE(stage.loop.run_until([&] { return stage.window_gone(); }));
    EXPECT_TRUE(cached()) << "kept for a reopening while the engine stays";
    ASSERT_TRUE(stage.loop.run_until([&] { return !stage.settings->window_engine_kept(); }));
    EXPECT_FALSE(cached());
}

// Asked after the program's own accessibility factory (the tests run each in a process of its
// own): the class names that no factory answered for, which the toolkit keeps until the end.
std::vector<QString> unanswered_classes;
QAccessibleInterface* record_unanswered(const QString& class_name, QObject*) {
    unanswered_classes.push_back(class_name);
    return nullptr;
}

// The markup's classes take a new name in every engine ("SettingsTestWindow_QMLTYPE_12"): each
// window opened after a release added its names to that store.
TEST(SettingsSession, TheWindowsOwnClassesAreNotLeftToTheToolkitsAccessibilityStore) {
    QAccessible::installFactory(&record_unanswered);
    {
        SettingsStage stage(SettingsStage::german(), test_window(), std::chrono::milliseconds(200));
        for (int round = 0; round < 2; ++round) {
            stage.open();
            QQuickWindow* window = stage.settings->session()->window.window();
            QAccessibleInterface* read = QAccessible::queryAccessibleInterface(window);
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(read->role(), QAccessible::Window);
            window->close();
            ASSERT_TRUE(stage.loop.run_until([&] { return stage.window_gone() && !stage.settings->window_engine_kept(); }));
        }
    }
    QAccessible::removeFactory(&record_unanswered);
    for (const QString& name : unanswered_classes) EXPECT_FALSE(name.contains(QStringLiteral("_QML"))) << name.toStdString();
}

// An opening between the drop's turns, once the pages' types went and before the engine does:
// the window loads the other pages' types after its first frame again, as a fresh one does.
TEST(SettingsSession, AWindowOpenedWhileTheEngineGoesLoadsThePagesTypesAgain) {
    SettingsStage stage(SettingsStage::german(), settings_window_markup(), std::chrono::milliseconds(300));
    // The window's own types asked for ahead, as the tray's entry pointed at asks: they go last.
    stage.settings->prepare_window_types();
    stage.open();
    ASSERT_TRUE(stage.loop.run_until([&] { return !stage.settings->window_types_loading(); }));
    stage.settings->session()->window.window()->close();
    ASSERT_TRUE(stage.loop.run_until([&] { return stage.window_gone(); }));
    // A turn at a time: the window's own types go after the pages', the engine two turns later.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (stage.settings->window_types_asked() && std::chrono::steady_clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    ASSERT_TRUE(stage.settings->window_engine_kept()) << "the engine went in the same turn as the types";
    stage.settings->open();
    ASSERT_TRUE(stage.built());
    bool swapped = false;
    bool loading_at_first_frame = false;
    QQuickWindow* window = stage.settings->session()->window.window();
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&] {
            swapped = true;
            loading_at_first_frame = stage.settings->window_types_loading();
        },
        Qt::SingleShotConnection);
    ASSERT_TRUE(stage.loop.run_until([&] { return swapped; })) << stage.state();
    EXPECT_TRUE(loading_at_first_frame) << "the other pages' types were not asked for again";
    EXPECT_TRUE(stage.loop.run_until([&] { return !stage.settings->window_types_loading(); }));
}

// A closed window goes a part a turn. Whatever comes between two of its turns finds it whole or
// gone: an opening by a request or at once shows a whole window that switches pages, and the
// program's end lets the rest go, as it does a new window's build under way.
TEST(SettingsSession, WhatComesWhileAClosedWindowGoesFindsItWholeOrGone) {
    const auto window_of = [](Settings& settings) {
        return settings.session() ? settings.session()->window.window() : nullptr;
    };
    const auto page_of = [&](Settings& settings) -> QObject* {
        QQuickWindow* window = window_of(settings);
        QObject* slot = window ? window->findChild<QObject*>(QStringLiteral("page_slot")) : nullptr;
        return slot ? slot->property("item").value<QObject*>() : nullptr;
    };
    const auto whole = [&](Settings& settings) {
        return page_of(settings) && window_of(settings)->findChild<QObject*>(QStringLiteral("stage_sample_menu"));
    };
    enum class Meanwhile { request, open, end, end_in_build };
    for (const Meanwhile meanwhile : {Meanwhile::request, Meanwhile::open, Meanwhile::end, Meanwhile::end_in_build}) {
        SCOPED_TRACE(static_cast<int>(meanwhile));
        auto stage = std::make_unique<SettingsStage>(SettingsStage::german(), settings_window_markup());
        bool went = false;
        int between_parts = 0;
        for (int turns = 0; !went; ++turns) {
            SCOPED_TRACE(turns);
            ASSERT_LT(turns, 40) << "the closed window never went";
            if (!stage) stage = std::make_unique<SettingsStage>(SettingsStage::german(), settings_window_markup());
            if (!stage->settings->session()) stage->open();
            ASSERT_TRUE(stage->loop.run_until([&] { return whole(*stage->settings); }));
            stage->settings->session()->window.window()->close();
            for (int turn = 0; turn < turns; ++turn) QCoreApplication::processEvents();
            went = stage->window_gone();
            between_parts += stage->settings->releasing() ? 1 : 0;
            switch (meanwhile) {
                case Meanwhile::request: stage->settings->open_when_loaded(); break;
                case Meanwhile::open: stage->settings->open(); break;
                case Meanwhile::end: stage.reset(); continue;
                case Meanwhile::end_in_build:
                    stage->settings->open();
                    // Before the close's drop the same window is only shown again; after it the new
                    // one is built once the old one went.
                    if (!stage->settings->session()) {
                        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                        while (!stage->settings->window_building() && std::chrono::steady_clock::now() < deadline) {
                            EXPECT_TRUE(stage->settings->releasing() || stage->settings->window_building());
                            QCoreApplication::processEvents();
                        }
                        ASSERT_TRUE(stage->settings->window_building());
                        EXPECT_FALSE(stage->settings->releasing()) << "the old window's record stays in the kept engine";
                    }
                    stage.reset();
                    continue;
            }
            ASSERT_TRUE(stage->loop.run_until([&] {
                return whole(*stage->settings) && stage->settings->session()->window.shown();
            })) << stage->state();
            const void* general = page_of(*stage->settings);
            stage->model().set_current_page(settings_page_colours);
            EXPECT_TRUE(stage->loop.run_until([&] {
                const QObject* page = page_of(*stage->settings);
                return page && page != general;
            }));
            stage->model().set_current_page(0);
        }
        EXPECT_GE(between_parts, 3) << "no turn came between the parts";
    }
}

// A window closed while its Colours page is still being made ahead (closed right after its first
// frame) finishes nothing of that page as it goes: finished, its pictures started a reading
// thread that stayed with the kept engine.
TEST(SettingsSession, AWindowClosedWhileItsPageIsMadeAheadFinishesNothingOfIt) {
    SettingsStage stage(SettingsStage::german(), settings_window_markup());
    stage.settings->open();
    ASSERT_TRUE(stage.built());
    QQuickWindow* window = stage.settings->session()->window.window();
    QObject* slot = window->findChild<QObject*>(QStringLiteral("page_slot"));
    ASSERT_TRUE(slot);
    const auto under_way = [&] { return slot->property("ahead_incubator").value<QJSValue>().isObject(); };
    const auto made_ahead = [&] { return slot->property("ahead").value<QObject*>() != nullptr; };
    // A pass at a time, so that the close comes in the first turn the page is under way.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!under_way() && !made_ahead() && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(under_way()) << (made_ahead() ? "made in one turn" : "never made ahead");
    // Its incubator outlives the window: the kept engine holds the script heap.
    const QJSValue incubator = slot->property("ahead_incubator").value<QJSValue>();
    window->close();
    ASSERT_TRUE(stage.loop.run_until([&] { return stage.window_gone(); }));
    const int ready = 1;  // Component.Ready
    EXPECT_NE(incubator.property(QStringLiteral("status")).toInt(), ready) << "the page made ahead was finished after the close";
    EXPECT_TRUE(incubator.property(QStringLiteral("object")).isNull());
    EXPECT_TRUE(stage.settings->window_engine_kept());
}

// A second request (the tray, a second start) reads the files again before it raises the window;
// the title bar's close that comes first is honoured, and the session goes.
TEST(SettingsSession, AWindowClosedWhileASecondOpeningReadsTheFilesStaysClosed) {
    SettingsStage stage;
    stage.open();
    QPointer<QQuickWindow> window = stage.settings->session()->window.window();
    stage.settings->open();
    // The files are in and the showing waits in the queue (the loop does not run); then the close.
    // A thread the read starts inherits its name and may outlive it: then the close comes while the
    // files are still read, which must end the same way, so the wait is no assertion.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (test::threads_named("settings-open") != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    window->close();
    stage.loop.settle();
    EXPECT_FALSE(window && window->isVisible());
    EXPECT_TRUE(stage.loop.run_until([&] { return stage.window_gone(); }));
}

// Asked for again in the turn between its close and the close's drop (a second start's request
// queued behind the title bar's close), the window shows again.
TEST(SettingsSession, AWindowAskedForRightAfterItsCloseShowsAgain) {
    SettingsStage stage;
    stage.open();
    QPointer<QQuickWindow> window = stage.settings->session()->window.window();
    window->close();
    stage.settings->open_when_loaded();
    EXPECT_TRUE(stage.loop.run_until([&] {
        const SettingsSession* session = stage.settings->session();
        return session && session->window.window() && session->window.window()->isVisible();
    })) << stage.state();
}

TEST(SettingsSession, TheStageFollowsTheEditedSettingsThePageAndThePointer) {
    SettingsStage stage;
    SettingsWindowModel& m = stage.open();
    ::kvn::SettingsStage* shown = m.stage();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown, stage.settings->session()->stage.get());
    EXPECT_GT(shown->stage_level().row_count, 0) << "the sample before the folder is read";

    // The Content page always shows the built-in sample; a change the page reports rebuilds it.
    m.set_current_page(5);
    EXPECT_TRUE(shown->stage_level().is_sample);
    const int without_hidden = shown->stage_level().row_count;
    stage.set_row(m.content_rows(), "hidden_files", 1, SettingRows::choice_role);
    m.setting_changed();
    EXPECT_GT(shown->stage_level().row_count, without_hidden) << "the hidden sample entries show";

    const auto& globals = stage.settings->session()->window.root().globals();
    ASSERT_TRUE(globals && globals->setting_notes_bus);
    globals->setting_notes_bus->set_hovered_key(QStringLiteral("size_percent"));
    EXPECT_EQ(shown->hovered_key(), QStringLiteral("size_percent"));
    EXPECT_EQ(shown->stage_measure(), 3);
    globals->setting_notes_bus->set_hovered_key({});
    EXPECT_EQ(shown->stage_measure(), 0);

    // The hot-key demonstration presses the keys of the hot key as the page shows it.
    globals->setting_notes_bus->set_hovered_key(QStringLiteral("hotkey"));
    shown->replay(true);
    EXPECT_EQ(shown->stage_demo_keys().join(QLatin1Char('|')), m.hotkey_text().split(QLatin1Char('+')).join(QLatin1Char('|')));
    EXPECT_FALSE(shown->stage_demo_keys().isEmpty());

    // The close-delay demonstration waits the delay edited while its row is still pointed at.
    globals->setting_notes_bus->set_hovered_key(QStringLiteral("close_delay_ms"));
    shown->replay(true);
    EXPECT_EQ(shown->demo_duration_ms(), 2400.0) << "the default delay's step";
    m.set_close_delay_ms(2000);
    m.setting_changed();
    shown->replay(true);
    EXPECT_EQ(shown->demo_duration_ms(), 3000.0) << "the step of a 2 s delay";

    // The pointer resting on a setting plays its demonstration; closing stops it with the window.
    globals->setting_notes_bus->set_hovered_key(QStringLiteral("search_fuzzy"));
    EXPECT_TRUE(stage.loop.run_until([&] { return shown->stage_demo_step() == 1; }));
    globals->setting_notes_bus->set_hovered_key(QStringLiteral("search_subfolders"));
    EXPECT_EQ(shown->stage_demo_step(), 0) << "back to rest for the new setting";
    // Losing the focus stops the step about to come.
    stage.settings->focus_changed(false);
    EXPECT_FALSE(stage.loop.run_until([&] { return shown->stage_demo_step() != 0; }, std::chrono::milliseconds(900)));
    stage.settings->focus_changed(true);
    globals->setting_notes_bus->set_hovered_key(QStringLiteral("search_fuzzy"));
    // (The close request alone: the session stays while its window still shows.)
    stage.settings->close_requested();
    EXPECT_FALSE(stage.loop.run_until([&] { return shown->stage_demo_step() != 0; }, std::chrono::milliseconds(900)));
    ASSERT_EQ(stage.settings->session() ? stage.settings->session()->stage.get() : nullptr, shown);
}

// A Plasma desktop whose applet file names a 1920 x 1080 wallpaper, for as long as it lives.
struct PlasmaWallpaper {
    PlasmaWallpaper() {
        QImage picture(1920, 1080, QImage::Format_RGB32);
        picture.fill(QColor(0x2a, 0x9d, 0x8f));
        saved = picture.save(QString::fromStdString((desktop / "wall.png").string()));
        test::write_file(desktop / "plasma-org.kde.plasma.desktop-appletsrc",
                         "[Containments][1][Wallpaper][org.kde.image][General]\nImage=file://" +
                             (desktop / "wall.png").string() + "\n");
    }
    test::TempDir desktop{"kvn-wallpaper"};
    bool saved = false;
    test::ScopedEnv config_home{"XDG_CONFIG_HOME", desktop.path().string()};
    test::ScopedEnv current_desktop{"XDG_CURRENT_DESKTOP", "KDE"};
};

// The desktop's wallpaper, found through Plasma's applet file, reaches the stage off the UI
// thread, sharp and blurred, at most 153,600 pixels.
TEST(SettingsSession, TheStageTakesTheDesktopsWallpaper) {
    const PlasmaWallpaper wallpaper;
    ASSERT_TRUE(wallpaper.saved);
    SettingsStage stage;
    SettingsWindowModel& m = stage.open();
    ::kvn::SettingsStage* shown = m.stage();
    ASSERT_TRUE(stage.loop.run_until([&] { return shown->stage_wallpaper_shown(); }));
    const QImage& sharp = shown->stage_wallpaper();
    EXPECT_LE(static_cast<qint64>(sharp.width()) * sharp.height(), 153'600);
    EXPECT_FALSE(shown->stage_wallpaper_alt().isNull());
    EXPECT_EQ(shown->stage_wallpaper_alt().size(), sharp.size());
}

// The pictures the stage made for its window leave the row pictures' store once the window is
// closed: every opening kept its wallpaper and its link demonstration's site icon otherwise.
// The store keeps what others show.
TEST(SettingsSession, AClosedWindowsWallpaperLeavesTheRowPictures) {
    const PlasmaWallpaper wallpaper;
    ASSERT_TRUE(wallpaper.saved);
    SettingsStage stage;
    ::kvn::SettingsStage* shown = stage.open().stage();
    ASSERT_TRUE(stage.loop.run_until([&] { return shown->stage_wallpaper_shown(); }));
    // As the markup asks for them.
    RowPictureStore& store = *row_pictures().store();
    const std::vector<qint64> made{store.put(shown->stage_wallpaper()), store.put(shown->stage_wallpaper_alt()),
                                   store.put(shown->stage_tray_picture()), store.put(shown->stage_sample_picture()),
                                   store.put(shown->stage_link_icon())};
    QImage other(8, 8, QImage::Format_ARGB32_Premultiplied);
    other.fill(Qt::red);
    const qint64 kept = store.put(other);
    stage.settings->session()->window.window()->close();
    ASSERT_TRUE(stage.loop.run_until([&] { return stage.window_gone(); }));
    for (const qint64 key : made) EXPECT_TRUE(store.find(key).isNull()) << key;
    EXPECT_FALSE(store.find(kept).isNull());
    store.forget(other);
}

// The window's icon and the General page's preview of the program's picture, put in the row
// pictures' store as the markup asks for them, are the same pictures in every window: the
// store holds no more of them after the third window than after the first.
TEST(SettingsSession, EveryWindowShowsTheSameProgramPictures) {
    SettingsStage stage;
    RowPictureStore& store = *row_pictures().store();
    std::vector<std::size_t> held;
    for (int window = 0; window < 3; ++window) {
        SettingsWindowModel& m = stage.open();
        ASSERT_TRUE(stage.loop.run_until([&] { return m.app_icon_loaded(); }));
        ASSERT_FALSE(m.window_icon().isNull());
        store.put(m.window_icon());
        store.put(m.app_icon_image());
        stage.settings->session()->window.window()->close();
        ASSERT_TRUE(stage.loop.run_until([&] { return stage.window_gone(); }));
        held.push_back(store.size());
    }
    EXPECT_EQ(held.front(), held.back());
}

TEST(SettingsSession, AChangeThatNeedsARestartRestartsTheProgramOnClose) {
    SettingsStage stage;
    SettingsWindowModel& m = stage.open();
    bool restart = false;
    QObject::connect(stage.settings.get(), &Settings::restart_requested, [&] { restart = true; });
    stage.settings->close_requested();
    EXPECT_FALSE(restart);
    stage.open();
    m.set_search_subfolders(true);
    m.setting_changed();
    EXPECT_TRUE(m.restart_on_close());
    stage.settings->close_requested();
    EXPECT_TRUE(restart);
}

TEST(SettingsSession, OutsideChangesAndRenamedFoldersReachTheWindowsRecords) {
    Config file = default_config();
    file.root = "/data/Menu";
    file.background_image = fs::path("/data/Menu/bild.png");
    SettingsStage stage(file);
    SettingsWindowModel& m = stage.open();
    m.set_size_percent(130);
    m.setting_changed();
    m.section_reset(9);  // keeps a record for the undo

    stage.settings->take_outside_change([](Config& c) { c.show_search_bar = false; });
    EXPECT_FALSE(m.show_search_bar());
    EXPECT_NE(m.section_states().at(9), 2) << "an outside change ends the undo";

    // The folder is renamed; the program's own job moves the paths in the file.
    m.section_reset(9);
    stage.settings->follow_renamed_path(stage.dir.path(), "/data/Menu", "/data/Menü");
    Config moved = stage.on_disk();
    moved.root = "/data/Menü";
    moved.background_image = fs::path("/data/Menü/bild.png");
    ASSERT_TRUE(save_config(moved, stage.dir / "config.toml"));
    SettingsSession& s = *stage.settings->session();
    EXPECT_EQ(s.edited.root, fs::path("/data/Menü"));
    EXPECT_EQ(s.on_disk.root, fs::path("/data/Menü"));
    EXPECT_EQ(*s.edited.background_image, fs::path("/data/Menü/bild.png"));
    ASSERT_TRUE(s.pending_reset);
    EXPECT_EQ(s.pending_reset->before.root, fs::path("/data/Menü")) << "the undo's record follows too";
    m.section_reset(9);  // the undo
    m.set_icon_size_percent(140);
    m.setting_changed();
    EXPECT_EQ(stage.on_disk().root, fs::path("/data/Menü")) << "no save of the window writes the old path";
    EXPECT_EQ(*stage.on_disk().background_image, fs::path("/data/Menü/bild.png"));
}

TEST(SettingsSession, ARenamedFolderLeavesTheRulesThePolicyPinsWhereItNamesThem) {
    Config file = default_config();
    file.root = "/data/Menu";
    SettingsStage stage(file);
    test::write_file(stage.dir / "policy.toml", "[[folder_filter]]\npath = \"/data/Menu/Akten\"\nhide = [\"Geheim.pdf\"]\n");
    stage.open();
    stage.settings->follow_renamed_path(stage.dir.path(), "/data/Menu/Akten", "/data/Menu/Ablage");
    const SettingsSession& s = *stage.settings->session();
    ASSERT_EQ(s.edited.folder_filter.size(), 1u);
    EXPECT_EQ(s.edited.folder_filter[0].path, fs::path("/data/Menu/Akten"));
}

TEST(SettingsIcons, EachIconIsLoadedOncePerKeyAndWindowOpening) {
    test::UiLoop loop;
    SettingsIcons icons;
    std::vector<std::string> loads;
    std::mutex loads_mutex;
    const auto load_count = [&] {
        const std::lock_guard lock(loads_mutex);
        return loads.size();
    };
    icons.loader().load = [&](const IconRequest& request, std::string&, IconDecodeGate&) -> IconAnswer {
        const std::lock_guard lock(loads_mutex);
        loads.push_back(request.key);
        if (request.load_path == "/no/icon") return {};
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        return image;
    };
    std::vector<std::string> arrived;
    QObject::connect(&icons, &SettingsIcons::icon_arrived, [&](const std::string& key, const QImage&) { arrived.push_back(key); });

    const SettingsIcon first = icons.icon("/home/u/Menü", std::nullopt, 34, true);
    EXPECT_FALSE(first.loaded);
    EXPECT_EQ(first.key, "34:/home/u/Menü");
    icons.icon("/home/u/Menü", std::nullopt, 34, true);  // the same row in another list
    EXPECT_EQ(icons.icon("/home/u/Menü", std::nullopt, 96, false).key, "96:/home/u/Menü");
    EXPECT_EQ(icons.icon("/home/u/a.txt", fs::path("/home/u/icon.png"), 34, false).key, "34:own:/home/u/icon.png");
    icons.icon("/no/icon", std::nullopt, 34, false);
    EXPECT_TRUE(loop.run_until([&] { return arrived.size() == 3; }));
    // The failed icon's load sends nothing: its call to the loader is what is waited for.
    EXPECT_TRUE(loop.run_until([&] { return load_count() >= 4; }));
    EXPECT_EQ(load_count(), 4U);
    EXPECT_TRUE(icons.icon("/home/u/Menü", std::nullopt, 34, true).loaded);
    EXPECT_FALSE(icons.icon("/no/icon", std::nullopt, 34, false).loaded) << "a failed icon is not asked again";
    loop.settle();
    EXPECT_EQ(load_count(), 4U);
    icons.reset();
    icons.icon("/no/icon", std::nullopt, 34, false);
    EXPECT_TRUE(loop.run_until([&] { return load_count() == 5; })) << "tried once more after a new opening";
}

}  // namespace
}  // namespace kvn

namespace kvn {
namespace {

TEST(SettingsKeyEvents, AKeyEventIsReadByItsPhysicalKeyAndTheLayoutsCharacter) {
    // Key events name the application's keyboard, which lives as long as the application.
    test::ui_test_application();
    // X11 key codes are the kernel's input codes plus 8: M is 50, the left logo key 125.
    const QKeyEvent control_m(QEvent::KeyPress, Qt::Key_M, Qt::ControlModifier, 58, 0x6d, 0x4, QStringLiteral("\r"));
    const CaptureKeyEvent m = capture_event_of(control_m);
    EXPECT_EQ(m.code, "KeyM");
    EXPECT_EQ(m.typed, "m") << "not the control character the event carries";
    EXPECT_EQ(m.held, modifier_bit(0));
    EXPECT_TRUE(m.pressed);

    const QKeyEvent german_z(QEvent::KeyRelease, Qt::Key_Z, Qt::ShiftModifier | Qt::MetaModifier, 21 + 8, 0, 0);
    const CaptureKeyEvent z = capture_event_of(german_z);
    EXPECT_EQ(z.code, "KeyY");
    EXPECT_EQ(z.typed, "z");
    EXPECT_EQ(z.held, modifier_bit(2) | modifier_bit(3));
    EXPECT_FALSE(z.pressed);

    const QKeyEvent dead(QEvent::KeyPress, Qt::Key_Dead_Circumflex, Qt::ControlModifier, 41 + 8, 0, 0);
    EXPECT_EQ(capture_event_of(dead).dead, "^");
    EXPECT_FALSE(capture_event_of(dead).typed);

    const QKeyEvent logo(QEvent::KeyPress, Qt::Key_Super_L, Qt::NoModifier, 125 + 8, 0, 0);
    EXPECT_EQ(capture_event_of(logo).code, "SuperLeft");
    const QKeyEvent f24(QEvent::KeyPress, Qt::Key_F24, Qt::NoModifier, 194 + 8, 0, 0);
    EXPECT_EQ(capture_event_of(f24).code, "F24");
    const QKeyEvent unknown(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, 250 + 8, 0, 0);
    EXPECT_EQ(capture_event_of(unknown).code, "");
}

// The Folder rules page: a folder listed without rules gets them through the editor's
// callbacks, each change saved at once and described in the folder's row.
TEST(FolderRules, TheEditorsChoicesBecomeTheFoldersRule) {
    SettingsStage stage;
    SettingsWindowModel& m = stage.open();
    const fs::path folder = stage.dir / "Rechnungen";
    stage.settings->folder_rules().add_rules_folder(folder);
    ASSERT_EQ(m.rule_folders().size(), 1);
    EXPECT_EQ(m.selected_rule_folder(), 0);
    EXPECT_EQ(m.filter_preset(), 0);
    EXPECT_TRUE(stage.on_disk().folder_filter.empty()) << "listing alone makes no rule";

    m.rule_sort_chosen(6);
    Config saved = stage.on_disk();
    ASSERT_EQ(saved.folder_filter.size(), 1u);
    EXPECT_TRUE(same_path(saved.folder_filter[0].path, folder));
    EXPECT_EQ(saved.folder_filter[0].sort, SortMode::name);
    EXPECT_FALSE(saved.folder_filter[0].hide_extensions);
    const QString joint = QString::fromUtf8(" \u00B7 ");
    EXPECT_TRUE(m.rule_folders()[0].toMap()[QStringLiteral("detail")].toString().endsWith(
        joint + text(txt::all_files) + joint + text(txt::by_name)));

    m.filter_preset_chosen(3);
    EXPECT_EQ(m.filter_preset(), 3) << "the images preset is recognised again";
    m.filter_preset_chosen(5);  // custom: nothing to write
    EXPECT_EQ(m.filter_preset(), 3);
    m.set_filter_show_text(QStringLiteral(" *.pdf ;*.docx |"));
    m.set_filter_hide_text(QStringLiteral("Alt | re:^x|y"));
    m.filter_patterns_edited();
    EXPECT_EQ(m.filter_show_text(), QStringLiteral("*.pdf | *.docx"));
    EXPECT_EQ(m.filter_preset(), 5);
    m.rule_extensions_chosen(2);
    m.rule_fuzzy_chosen(2);
    saved = stage.on_disk();
    ASSERT_EQ(saved.folder_filter.size(), 1u) << "one rule per folder";
    EXPECT_EQ(saved.folder_filter[0].show, "*.pdf|*.docx");
    EXPECT_EQ(saved.folder_filter[0].hide, (TextList{"Alt", "re:^x|y"}));
    EXPECT_EQ(saved.folder_filter[0].hide_extensions, true);
    EXPECT_EQ(saved.folder_filter[0].search_fuzzy, false);
    EXPECT_EQ(m.hide_extensions_choice(), 2);
    EXPECT_EQ(m.search_fuzzy_choice(), 2);
    EXPECT_EQ(m.rule_folders()[0].toMap()[QStringLiteral("detail")].toString(),
              QString::fromStdString(folder.string()) + joint + QStringLiteral("*.pdf | *.docx") + joint +
                  text(txt::without_named, {QStringLiteral("Alt, re:^x|y")}) + joint + text(txt::by_name) + joint +
                  text(txt::without_extensions) + joint + text(txt::search_mode_exact));

    // Removing every rule unlists the folder.
    m.remove_folder_rules(0);
    EXPECT_TRUE(stage.on_disk().folder_filter.empty());
    EXPECT_TRUE(m.rule_folders().isEmpty());
    EXPECT_EQ(m.selected_rule_folder(), -1);
}

TEST(FolderRules, ASeparateMenuSwitchedOffComesBackWithItsNameAndHotKey) {
    Config file = SettingsStage::german();
    file.root = "/m/Menu";
    OtherRoot menu;
    menu.path = "/m/Werkzeug";
    menu.name = "Werkzeug";
    menu.hotkey = "control+alt+KeyW";
    menu.icon = MenuIcon::folder;
    menu.settings.table().insert("size_percent", 120.0);
    file.other_roots.push_back(std::move(menu));
    SettingsStage stage(file);
    SettingsWindowModel& m = stage.open();
    m.folder_rules_opened(0);
    EXPECT_TRUE(m.separate_menu());
    EXPECT_EQ(m.rules_menu_index(), 0);
    EXPECT_EQ(m.menu_name(), QStringLiteral("Werkzeug"));
    EXPECT_EQ(m.menu_icon_kind(), 1);
    EXPECT_EQ(m.menu_hotkey_text(), QStringLiteral("Strg+Alt+W"));

    m.set_separate_menu(false);
    m.separate_menu_toggled();
    EXPECT_TRUE(stage.on_disk().other_roots.empty());
    EXPECT_EQ(m.rules_menu_index(), -1);
    ASSERT_EQ(m.rule_folders().size(), 1) << "still listed";
    m.set_separate_menu(true);
    m.separate_menu_toggled();
    const Config saved = stage.on_disk();
    ASSERT_EQ(saved.other_roots.size(), 1u);
    EXPECT_EQ(saved.other_roots[0].name, "Werkzeug");
    EXPECT_EQ(saved.other_roots[0].hotkey, "control+alt+KeyW");
    EXPECT_EQ(saved.other_roots[0].icon, MenuIcon::folder);
    EXPECT_EQ(saved.other_roots[0].settings.size(), 1u);

    m.set_menu_name(QStringLiteral("  Werkstatt "));
    m.menu_name_edited();
    m.menu_icon_chosen(7);
    EXPECT_EQ(stage.on_disk().other_roots[0].name, "Werkstatt");
    EXPECT_EQ(stage.on_disk().other_roots[0].icon, MenuIcon::custom);
    // The stage's taskbar labels the menu's button with its name, else its folder's.
    const auto row_text = [&m](const char* field) { return m.other_root_rows()[0].toMap()[QString::fromLatin1(field)].toString(); };
    ASSERT_EQ(m.other_root_rows().size(), 1);
    EXPECT_EQ(row_text("title"), QStringLiteral("Werkstatt"));
    EXPECT_EQ(row_text("folder_name"), QStringLiteral("Werkzeug"));
    m.set_menu_name(QString());
    m.menu_name_edited();
    EXPECT_EQ(row_text("title"), QStringLiteral("Werkzeug"));
    m.set_menu_name(QStringLiteral("Werkstatt"));
    m.menu_name_edited();

    // The menu folder itself never becomes a separate menu.
    stage.settings->folder_rules().add_rules_folder("/m/Menu/");
    m.set_separate_menu(true);
    m.separate_menu_toggled();
    EXPECT_FALSE(m.separate_menu());
    EXPECT_EQ(stage.on_disk().other_roots.size(), 1u);
}

TEST(FolderRules, OwnNamesAreEditedAndRemovedInTheSelectedFolder) {
    Config file = SettingsStage::german();
    file.entry_override.push_back(EntryOverride{"/d/a.pdf", "", fs::path("icons/a.png")});
    file.entry_override.push_back(EntryOverride{"/d/b.pdf", "Bee", std::nullopt});
    file.entry_override.push_back(EntryOverride{"/d/sub/c.pdf", "Cee", std::nullopt});
    SettingsStage stage(file);
    SettingsWindowModel& m = stage.open();
    ASSERT_EQ(m.rule_folders().size(), 2);  // /d and /d/sub
    m.folder_rules_opened(0);
    ASSERT_EQ(m.override_rows().size(), 2);
    EXPECT_EQ(m.override_rows()[0].toMap()[QStringLiteral("title")].toString(), QStringLiteral("a.pdf"));
    EXPECT_EQ(m.override_rows()[1].toMap()[QStringLiteral("title")].toString(), QStringLiteral("Bee"));

    m.set_selected_override(0);
    m.override_selected();
    EXPECT_EQ(m.override_file_name(), QStringLiteral("a.pdf"));
    EXPECT_TRUE(m.override_has_icon());
    m.set_override_name(QStringLiteral(" Aa "));
    m.override_name_edited();
    m.override_icon_reset();
    Config saved = stage.on_disk();
    EXPECT_EQ(saved.entry_override[0].name, "Aa");
    EXPECT_FALSE(saved.entry_override[0].icon);
    EXPECT_FALSE(m.override_has_icon());

    m.set_selected_override(1);
    m.override_removed();
    saved = stage.on_disk();
    ASSERT_EQ(saved.entry_override.size(), 2u);
    EXPECT_EQ(saved.entry_override[1].path, "/d/sub/c.pdf");
    EXPECT_EQ(m.selected_override(), -1);
    EXPECT_EQ(m.override_rows().size(), 1);
}

TEST(FolderRules, ARenamedFolderKeepsItsRowAndSelection) {
    SettingsStage stage;
    SettingsWindowModel& m = stage.open();
    stage.settings->folder_rules().add_rules_folder("/d/Alt/Innen");
    stage.settings->follow_renamed_path(stage.dir.path(), "/d/Alt", "/d/Neu");
    ASSERT_EQ(m.rule_folders().size(), 1);
    EXPECT_EQ(m.selected_rule_folder(), 0);
    EXPECT_EQ(m.rule_folders()[0].toMap()[QStringLiteral("detail")].toString(), QStringLiteral("/d/Neu/Innen"));
}

TEST(FolderRules, OpeningTheRulesOfAFolderMakesItASeparateMenu) {
    Config file = SettingsStage::german();
    file.root = "/m/Menu";
    SettingsStage stage(file);
    stage.settings->open_folder_rules_for("/m/Menu/Werkzeug");
    ASSERT_TRUE(stage.loop.run_until([&] { return stage.settings->session() && stage.settings->session()->window.shown(); }));
    SettingsWindowModel& m = stage.model();
    EXPECT_EQ(m.current_page(), 7);
    ASSERT_EQ(m.rule_folders().size(), 1);
    EXPECT_EQ(m.selected_rule_folder(), 0);
    EXPECT_TRUE(m.separate_menu());
    const Config saved = stage.on_disk();
    ASSERT_EQ(saved.other_roots.size(), 1u);
    EXPECT_EQ(saved.other_roots[0].path, "/m/Menu/Werkzeug");
    EXPECT_TRUE(saved.other_roots[0].tray_icon);

    // The menu folder is listed and selected, but stays the main menu alone.
    stage.settings->open_folder_rules_for("/m/Menu");
    ASSERT_TRUE(stage.loop.run_until([&] { return m.rule_folders().size() == 2; }));
    EXPECT_EQ(m.selected_rule_folder(), 0);
    EXPECT_FALSE(m.separate_menu());
    EXPECT_EQ(stage.on_disk().other_roots.size(), 1u);
}

TEST(FolderRules, AnItemChosenForItsOwnNameIsAddedOnceAndShownSelectedInItsFolder) {
    Config file = SettingsStage::german();
    file.entry_override.push_back(EntryOverride{"/d/x/alt.pdf", "Alt", std::nullopt});
    SettingsStage stage(file);
    SettingsWindowModel& m = stage.open();
    FolderRulesPage& rules = stage.settings->folder_rules();
    rules.add_entry_override("/d/x/report.pdf");
    ASSERT_GE(m.selected_rule_folder(), 0);
    EXPECT_EQ(m.rule_folders()[m.selected_rule_folder()].toMap()[QStringLiteral("title")].toString(), QStringLiteral("x"));
    EXPECT_EQ(m.override_rows().size(), 2);
    EXPECT_EQ(m.selected_override(), 1);
    EXPECT_EQ(m.override_file_name(), QStringLiteral("report.pdf"));
    EXPECT_EQ(m.override_name(), QString());
    Config saved = stage.on_disk();
    ASSERT_EQ(saved.entry_override.size(), 2u);
    EXPECT_EQ(saved.entry_override[1].path, "/d/x/report.pdf");

    // An item that has one already: nothing appended, its row selected.
    m.set_selected_override(-1);
    rules.add_entry_override("/d/x//alt.pdf");
    EXPECT_EQ(stage.on_disk().entry_override.size(), 2u);
    EXPECT_EQ(m.selected_override(), 0);
    EXPECT_EQ(m.override_name(), QStringLiteral("Alt"));

    // Pinned by the policy: refused.
    stage.settings->session()->policy.insert("entry_override", "");
    rules.add_entry_override("/d/y/neu.pdf");
    EXPECT_EQ(stage.on_disk().entry_override.size(), 2u);
}

TEST(FolderRules, AskedForAtARowKeyTheMenuFoldersRulesShowThatKeysSection) {
    Config file = SettingsStage::german();
    file.root = "/d/x";
    file.entry_override.push_back(EntryOverride{"/d/x/a.pdf", "Alt", std::nullopt});
    file.entry_override.push_back(EntryOverride{"/d/x/b.pdf", "Beleg", std::nullopt});
    struct Case {
        const char* root;
        int page;
        const char* key;
        int tab;
        int override_row;
    };
    // A key of no section, or another page, leaves the page's list as it was.
    const Case cases[] = {
        {"/d/x", 7, "entry_override", 3, 0}, {"/d/x", 7, "folder_filter", 1, -1}, {"/d/x", 7, "other_roots", 0, -1},
        {"/d/x", 7, "title_mode", 0, -1},    {"/d/x", 6, "folder_filter", 0, -1}, {"/d/y", 7, "entry_override", 3, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.root) + " " + std::to_string(c.page) + " " + c.key);
        file.root = c.root;
        SettingsStage stage(file);
        stage.settings->open(c.page, std::string(c.key));
        ASSERT_TRUE(stage.loop.run_until([&] { return stage.settings->session() && stage.settings->session()->window.shown(); }));
        stage.loop.settle();
        SettingsWindowModel& m = stage.model();
        EXPECT_EQ(m.current_page(), c.page);
        const bool shown = c.tab != 0 || std::string(c.key) == "other_roots";
        ASSERT_EQ(m.selected_rule_folder() >= 0, shown);
        if (shown) {
            EXPECT_EQ(m.rule_folders()[m.selected_rule_folder()].toMap()[QStringLiteral("title")].toString(),
                      QString::fromStdString(fs::path(c.root).filename().string()));
        }
        EXPECT_EQ(m.rules_tab(), c.tab);
        EXPECT_EQ(m.selected_override(), c.override_row);
        if (c.override_row == 0) {
            EXPECT_EQ(m.override_name(), QStringLiteral("Alt"));
        }
    }
}

TEST(FolderRules, AChosenPictureIsCopiedOffTheUiThreadAndGoesToTheItemItWasChosenFor) {
    Config file = SettingsStage::german();
    file.entry_override.push_back(EntryOverride{"/d/a.pdf", "", std::nullopt});
    file.entry_override.push_back(EntryOverride{"/d/b.pdf", "", std::nullopt});
    SettingsStage stage(file);
    SettingsWindowModel& m = stage.open();
    test::TempDir pictures{"kvn-pictures"};
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(QString::fromStdString((pictures / "Stern.png").string())));
    m.folder_rules_opened(0);
    m.set_selected_override(1);
    m.override_selected();

    FolderRulesPage& rules = stage.settings->folder_rules();
    rules.override_icon_picked("/d/a.pdf", pictures / "Stern.png");
    ASSERT_TRUE(stage.loop.run_until([&] { return stage.on_disk().entry_override[0].icon.has_value(); }));
    Config saved = stage.on_disk();
    EXPECT_EQ(*saved.entry_override[0].icon, fs::path("icons/Stern.png"));
    EXPECT_FALSE(saved.entry_override[1].icon) << "the row selected meanwhile keeps its icon";
    EXPECT_TRUE(fs::exists(stage.dir / "icons" / "Stern.png"));
    EXPECT_FALSE(m.override_has_icon());

    // A picture that cannot be read changes nothing.
    rules.override_icon_picked("/d/b.pdf", pictures / "gone.png");
    EXPECT_TRUE(stage.loop.run_until([] { return test::threads_named("override-icon-copy") == 0; }));
    stage.loop.settle();
    EXPECT_FALSE(stage.on_disk().entry_override[1].icon);
}

TEST(FolderRules, ResettingTheCustomOrderDropsItAndTheCardWithIt) {
    SettingsStage stage;
    SettingsWindowModel& m = stage.open();
    const fs::path folder = stage.dir / "Ablage";
    fs::create_directories(folder);
    FolderCacheSetup cache_setup;
    cache_setup.platform = std::make_shared<test::FakePlatform>();
    cache_setup.config = std::make_shared<const Config>(config_default_values());
    stage.app->menu.levels().set_folder_cache(FolderCache::create(std::move(cache_setup)));
    stage.app->menu.levels().folder_cache()->manual_orders.write()->orders[PathKey(folder)] = {"b.txt", "a.txt"};
    stage.settings->folder_rules().add_rules_folder(folder);
    ASSERT_TRUE(m.custom_order_present());
    EXPECT_TRUE(m.rule_folders()[m.selected_rule_folder()].toMap()[QStringLiteral("detail")].toString().contains(
        text(txt::rule_section_custom_order)));

    m.custom_order_reset();
    ASSERT_TRUE(stage.loop.run_until([&] { return !m.custom_order_present(); }));
    EXPECT_TRUE(snapshot_manual_orders(*stage.app->menu.levels().folder_cache()).orders.empty());
    EXPECT_EQ(m.rule_folders().size(), 1) << "the folder stays listed, the same row selected";
    EXPECT_EQ(m.selected_rule_folder(), 0);
    // Nothing left to reset: the page is filled again all the same.
    m.set_custom_order_present(true);
    m.custom_order_reset();
    EXPECT_FALSE(m.custom_order_present());
}

// A folder whose listing has a manual order loses it with its rules; one without keeps its
// order files untouched.
TEST(FolderRules, RemovingTheRulesOfAFolderWithACustomOrderDropsTheOrder) {
    SettingsStage stage;
    SettingsWindowModel& m = stage.open();
    const fs::path ordered = stage.dir / "Sortiert";
    // One folder with a manual order; the drops are kept.
    struct OneOrdered final : FolderOrders {
        fs::path ordered;
        std::vector<fs::path> dropped;
        explicit OneOrdered(fs::path folder) : ordered(std::move(folder)) {}
        std::vector<fs::path> manual_order_folders() const override { return {ordered}; }
        void reset_order(const fs::path& folder, std::function<void()> done) override {
            dropped.push_back(folder);
            done();
        }
    } orders(ordered);
    const std::vector<fs::path>& dropped = orders.dropped;
    FolderRulesPage page(*stage.settings, orders);
    page.add_rules_folder(stage.dir / "Plain");
    page.add_rules_folder(ordered);
    ASSERT_EQ(m.rule_folders().size(), 2);
    EXPECT_TRUE(m.custom_order_present());
    const auto row_of = [&](const QString& title) {
        for (int i = 0; i < m.rule_folders().size(); ++i)
            if (m.rule_folders()[i].toMap()[QStringLiteral("title")].toString() == title) return i;
        return -1;
    };
    page.remove_folder_rules(row_of(QStringLiteral("Plain")));
    EXPECT_TRUE(dropped.empty());
    page.remove_folder_rules(row_of(QStringLiteral("Sortiert")));
    EXPECT_EQ(dropped, std::vector<fs::path>{ordered});
}

// The first applications folder of the desktop's data folders becomes the programs menu, once;
// a separate menu of that folder is marked as it and keeps its name.
TEST(FolderRules, TheProgramsMenuIsAddedOnce) {
    struct EnvironmentBack {
        std::string home = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
        ~EnvironmentBack() { setenv("XDG_DATA_HOME", home.c_str(), 1); }
    } back;
    for (const bool listed : {false, true}) {
        Config file = SettingsStage::german();
        SettingsStage stage(file);
        const fs::path apps = stage.dir / "data" / "applications";
        fs::create_directories(apps);
        setenv("XDG_DATA_HOME", (stage.dir / "data").c_str(), 1);
        SettingsWindowModel& m = stage.open();
        if (listed) {
            stage.settings->folder_rules().add_rules_folder(apps);
            m.set_separate_menu(true);
            m.separate_menu_toggled();
            m.set_menu_name(QStringLiteral("Werkzeuge"));
            m.menu_name_edited();
        }
        EXPECT_FALSE(m.any_menu_apps());
        m.add_programs_menu();
        ASSERT_TRUE(stage.loop.run_until([&] { return m.any_menu_apps(); })) << listed;
        m.add_programs_menu();
        ASSERT_TRUE(stage.loop.run_until([] { return test::threads_named("settings-apps") == 0; }));
        stage.loop.settle();
        const Config saved = stage.on_disk();
        ASSERT_EQ(saved.other_roots.size(), 1u) << listed;
        EXPECT_TRUE(same_path(saved.other_roots[0].path, apps));
        EXPECT_TRUE(saved.other_roots[0].apps);
        EXPECT_EQ(saved.other_roots[0].name, listed ? "Werkzeuge" : "Programme");
        EXPECT_EQ(saved.other_roots[0].tray_icon, listed) << "a new programs menu has no tray icon of its own";
        EXPECT_EQ(m.other_root_rows().size(), 1);
    }
}

// A picture copied for the separate menu becomes its custom icon and shows in its row once
// loaded; a failed copy changes nothing.
TEST(FolderRules, AMenuPictureBecomesItsCustomIcon) {
    Config file = SettingsStage::german();
    OtherRoot menu;
    menu.path = "/m/Werkzeug";
    file.other_roots.push_back(menu);
    SettingsStage stage(file);
    SettingsWindowModel& m = stage.open();
    m.folder_rules_opened(0);
    ASSERT_EQ(m.rules_menu_index(), 0);
    fs::create_directories(stage.dir / "icons");
    QImage square(16, 16, QImage::Format_ARGB32);
    square.fill(Qt::blue);
    ASSERT_TRUE(square.save(QString::fromStdString((stage.dir / "icons" / "w.png").string())));

    stage.settings->folder_rules().menu_icon_copied("/m/Werkzeug", "/x/w.png", io_fail(IoErrorKind::other, "voll"));
    EXPECT_EQ(stage.on_disk().other_roots[0].icon, MenuIcon::app);
    EXPECT_FALSE(stage.on_disk().other_roots[0].icon_file);

    stage.settings->folder_rules().menu_icon_copied("/m/Werkzeug", "/x/w.png", fs::path("icons/w.png"));
    const Config saved = stage.on_disk();
    EXPECT_EQ(saved.other_roots[0].icon, MenuIcon::custom);
    EXPECT_EQ(saved.other_roots[0].icon_file, fs::path("icons/w.png"));
    EXPECT_EQ(m.menu_icon_kind(), 2);
    ASSERT_TRUE(stage.loop.run_until([&] {
        return m.other_root_rows().size() == 1 && m.other_root_rows()[0].toMap()[QStringLiteral("icon_loaded")].toBool();
    }));
    // Another kind keeps the picture for later, and the row shows none.
    m.menu_icon_chosen(0);
    EXPECT_EQ(stage.on_disk().other_roots[0].icon_file, fs::path("icons/w.png"));
    EXPECT_FALSE(m.other_root_rows()[0].toMap()[QStringLiteral("icon_loaded")].toBool());
}

// A picture that comes once another menu is selected belongs to the menu it was chosen for; one
// for a menu that is gone meanwhile changes nothing.
TEST(FolderRules, AMenuPictureGoesToTheMenuItWasChosenFor) {
    Config file = SettingsStage::german();
    for (const char* path : {"/m/Eins", "/m/Zwei"}) {
        OtherRoot menu;
        menu.path = path;
        file.other_roots.push_back(menu);
    }
    SettingsStage stage(file);
    SettingsWindowModel& m = stage.open();
    m.folder_rules_opened(1);
    ASSERT_EQ(m.rules_menu_index(), 1);

    stage.settings->folder_rules().menu_icon_copied("/m/Eins", "/x/e.png", fs::path("icons/e.png"));
    Config saved = stage.on_disk();
    EXPECT_EQ(saved.other_roots[0].icon, MenuIcon::custom);
    EXPECT_EQ(saved.other_roots[0].icon_file, fs::path("icons/e.png"));
    EXPECT_EQ(saved.other_roots[1].icon, MenuIcon::app);
    EXPECT_FALSE(saved.other_roots[1].icon_file);
    EXPECT_NE(m.menu_icon_kind(), 2) << "the selected menu's choice shows another menu's picture";

    stage.settings->folder_rules().menu_icon_copied("/m/Drei", "/x/d.png", fs::path("icons/d.png"));
    saved = stage.on_disk();
    EXPECT_EQ(saved.other_roots[1].icon, MenuIcon::app);
    EXPECT_EQ(saved.other_roots[0].icon_file, fs::path("icons/e.png"));
}

}  // namespace
}  // namespace kvn
