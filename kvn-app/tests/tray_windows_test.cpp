/*
 * Drives the tray's notice through its life in an off-screen Qt loop: marked due, opened, its
 * window built over later turns, then taken away by confirm(), by the window's own close or by the
 * end of the App. WindowStage holds the loop and the App, and configure() comes before a notice
 * opens because the notice's text is drawn from the hot key. Two tests call notice_hotkey_text
 * directly and choose the session through WAYLAND_DISPLAY. The last one closes the launcher's
 * question and has nothing to do with the notice.
 */
#include <gtest/gtest.h>

#include <QQuickWindow>
#include <QTimer>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_state.h"
#include "config/save_queue.h"
#include "key_input/hotkey_state.h"
#include "launcher/launcher.h"
#include "run/run_end.h"
#include "state/places_file.h"
#include "state/state_files.h"
#include "test_support.h"
#include "windows/windows.h"
#include "tray/tray.h"
#include "tray/tray_notice.h"
#include "ui_loop_support.h"

namespace kvn {
namespace {

// An App in the slot with a configuration of our own.
struct WindowStage {
    test::TempDir dir{"kvn-tray-windows"};
    test::UiLoop loop;
    std::shared_ptr<App> app;

    WindowStage() { app = test::build_test_app(dir / "config.toml"); }
    // The test's reference goes first, then the slot's. Both go while loop still exists, since
    // members are destroyed after this body.
    ~WindowStage() {
        app.reset();
        drop_app_state();
    }
    // raw_config points to a const Config, so a changed hot key means a whole new object swapped
    // in.
    void configure(const std::string& hotkey) {
        Config config = default_config();
        config.hotkey = hotkey;
        app->run.raw_config = std::make_shared<const Config>(std::move(config));
    }
};

TEST(TrayNotice, ShowsOnceWhenDueAndGoesWithOk) {
    WindowStage stage;
    Tray& tray = stage.app->tray;
    stage.configure("control+super+KeyM");

    tray.open_notice();
    EXPECT_FALSE(tray.notice()) << "not due";

    tray.set_notice_due(true);
    tray.open_notice();
    ASSERT_TRUE(tray.notice());
    EXPECT_FALSE(tray.notice_due());
    // Made over later turns, it shows once it is there.
    EXPECT_TRUE(tray.notice()->building());
    // notice() is set straight after opening while window() may still be null, so the pointer is
    // tested before isVisible().
    ASSERT_TRUE(stage.loop.run_until([&] { return tray.notice()->window() && tray.notice()->window()->isVisible(); }));
    // A QPointer turns null when its object is deleted, so the wait below can watch the deletion
    // without touching a dead window.
    QPointer<QQuickWindow> window = tray.notice()->window();
    EXPECT_EQ(tray.notice()->view().hotkey_text(), QStringLiteral("Strg+Win+M"));
    EXPECT_GE(window->width(), 400);
    EXPECT_GE(window->height(), 210);

    // OK as the window gives it: the window goes after its call has run.
    tray.notice()->view().confirm();
    EXPECT_FALSE(tray.notice());
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(stage.loop.run_until([&] { return window.isNull(); }));

    // Never twice in one run.
    tray.open_notice();
    EXPECT_FALSE(tray.notice());
}

TEST(TrayNotice, TheWindowSystemsCloseLeavesNothingBehind) {
    WindowStage stage;
    Tray& tray = stage.app->tray;
    stage.configure("control+super");
    test::ScopedEnv session("WAYLAND_DISPLAY", "wayland-0");

    tray.set_notice_due(true);
    tray.open_notice();
    ASSERT_TRUE(tray.notice());
    ASSERT_TRUE(stage.loop.run_until([&] { return tray.notice()->window() != nullptr; }));
    QPointer<QQuickWindow> window = tray.notice()->window();
    // Taken before the close, because tray.notice() is empty afterwards. No turn of the loop lies
    // between the close and the late confirm().
    TrayNoticeView& view = tray.notice()->view();
    // "control+super" names modifiers alone: with WAYLAND_DISPLAY set the text gains an M, while
    // without it the same setting reads "Strg+Win".
    EXPECT_EQ(view.hotkey_text(), QStringLiteral("Strg+Win+M"));

    window->close();
    EXPECT_FALSE(tray.notice());
    view.confirm();  // a late OK finds nothing
    EXPECT_FALSE(tray.notice());
    EXPECT_TRUE(stage.loop.run_until([&] { return window.isNull(); }));
}

// The program ends while the notice's window is still being made: the making stops with it.
TEST(TrayNotice, TheEndWhileTheWindowIsMadeLeavesNothingBehind) {
    WindowStage stage;
    stage.configure("control+super+KeyM");
    stage.app->tray.set_notice_due(true);
    stage.app->tray.open_notice();
    // Without a notice still building, the teardown that follows would not test anything. The loop
    // never runs here, so ~WindowStage meets the half-made window.
    ASSERT_TRUE(stage.app->tray.notice() && stage.app->tray.notice()->building());
}

TEST(TrayNotice, TheHotKeyLineNamesTheKeyInItsDisplayForm) {
    test::ScopedEnv session("WAYLAND_DISPLAY", std::nullopt);
    Config config = default_config();
    config.hotkey.clear();
    EXPECT_EQ(notice_hotkey_text(config), "");
    config.hotkey = "control+super";  // X11 takes modifiers alone
    EXPECT_EQ(notice_hotkey_text(config), "Strg+Win");
}

TEST(TrayNotice, AHotKeyTheDesktopRefusedIsNotNamed) {
    test::ScopedEnv session("WAYLAND_DISPLAY", std::nullopt);
    struct Refusing : HotkeyState {
        bool changes_live() const override { return true; }
        bool refused(std::string_view text) const override { return text == "control+super+KeyM"; }
        const std::optional<std::string>& refused_hotkey() const override { return none; }
        std::uint64_t registrations() const override { return 1; }
        // refused_hotkey() returns a reference, so its empty value has to live as long as the
        // object.
        std::optional<std::string> none;
    } refusing;
    Config config = default_config();
    config.hotkey = "control+super+KeyM";
    EXPECT_EQ(notice_hotkey_text(config, &refusing), "");
    config.hotkey = "control+alt+KeyK";
    EXPECT_EQ(notice_hotkey_text(config, &refusing), "Strg+Alt+K");
}

TEST(CloseRequests, TheLauncherQuestionsCloseStartsNothing) {
    WindowStage stage;
    App& app = *stage.app;
    app.menu.launcher().ask(UntrustedLauncher{"/usr/bin/gimp", "GIMP", "gimp %F"}, {"/home/u/a.png", "/home/u/b.png"});
    ASSERT_TRUE(app.menu.launcher().pending());
    // Called directly in place of a real window close. A question still pending afterwards would
    // mean the close had not counted as an answer.
    app.windows->launcher_question_close_requested();
    EXPECT_FALSE(app.menu.launcher().pending());
}

}  // namespace
}  // namespace kvn
