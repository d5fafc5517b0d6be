// Space hands the file to the desktop's previewer when it runs: against a stand-in service on
// a private bus, with its show, follow and close, and the service going away and coming back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbus_test_support.h"
#include "dbus/previewer_link.h"
#include "preview_host_fake.h"
#include "preview_window/preview_control.h"
#include "run/run_state.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::MockService;
using test::PrivateBus;
using test::run_loop_until;
using namespace std::chrono_literals;

// Drives a PreviewControl over a PreviewerLink to a mock previewer and checks, by the calls the
// mock logs and the control's own state, which preview takes each file. The link learns of the
// service through the bus and the event loop, so the tests run the loop until it knows before they
// press Space. The members go in reverse order, so the mock leaves before its bus ends.
class PreviewRoute : public test::QtAppTest {
protected:
    // Points the link at the fixture's private bus, and lets a call wait at most two seconds for
    // its answer.
    PreviewerLinkOptions options() {
        PreviewerLinkOptions options;
        options.bus_address = bus_.address();
        options.worker.call_timeout_ms = 2000;
        return options;
    }

    // With no Wayland display named, the menu window is handed over as an X11 one, the "x11:1f" in
    // the logged calls.
    test::ScopedEnv x11_{"WAYLAND_DISPLAY", std::nullopt};
    PrivateBus bus_;
    // Optional, so that a test can take the service off the bus with reset() and bring it back
    // with emplace() while bus and link live on.
    std::optional<MockService> mock_;
    RunState run_;
};

TEST_F(PreviewRoute, ShowFollowCloseAndAGoneService) {
    mock_.emplace(bus_, "previewer", "v2", /*announce=*/true);
    PreviewerLink link(std::make_shared<PreviewerShared>(), options());
    link.listener_once();
    // Needed before the first toggle: as long as the link knows of no previewer, the file would go
    // to the built-in preview.
    ASSERT_TRUE(run_loop_until([&] { return link.state() == PreviewerLinkState::available; }));
    test::FakePreviewHost host;
    host.window_id = 0x1f;
    // Declared after the host and the link it is given, so it is destroyed before them.
    PreviewControl control(run_, host, nullptr, &link);

    // The space in the name shows that the path is sent as an encoded URI, a%20b.txt.
    ASSERT_TRUE(control.toggle_preview(0, fs::path("/m/a b.txt")));
    EXPECT_TRUE(control.desktop_preview_active());
    EXPECT_FALSE(control.builtin_open());
    // Following sends another ShowFile with no Close between; the switch to the built-in preview
    // below is what sends the Close.
    control.follow_selection(0, "/m/c.txt");
    // An archive member is always shown by the built-in preview.
    control.follow_selection(0, "/m/d.zip/e.txt");
    EXPECT_FALSE(control.desktop_preview_active());
    EXPECT_TRUE(control.builtin_open());
    // An open preview is closed whichever path is given: c.txt here, while the archive member is
    // shown. The result is true for closing as for opening.
    EXPECT_TRUE(control.toggle_preview(0, fs::path("/m/c.txt")));
    EXPECT_FALSE(control.preview_is_open());

    ASSERT_TRUE(control.toggle_preview(0, fs::path("/m/c.txt")));
    EXPECT_TRUE(control.desktop_preview_active());
    // The calls reach the mock on their own time, so the log is compared only once all four are
    // in.
    ASSERT_TRUE(mock_->wait_for_calls(4));
    EXPECT_EQ(mock_->calls(), (std::vector<std::string>{
                                  "v2 ShowFile file:///m/a%20b.txt x11:1f false",
                                  "v2 ShowFile file:///m/c.txt x11:1f false",
                                  "v2 Close",
                                  "v2 ShowFile file:///m/c.txt x11:1f false",
                              }));

    // The service goes away while its preview is open: Space still closes, and once the
    // bus told of the leave the built-in preview shows the next file.
    mock_.reset();
    // No loop has run since the service left, so the control closes before the link has reported
    // the loss.
    EXPECT_TRUE(control.toggle_preview(0, fs::path("/m/c.txt")));
    EXPECT_FALSE(control.preview_is_open());
    ASSERT_TRUE(run_loop_until([&] { return !link.previewer_present(); }));
    EXPECT_TRUE(control.toggle_preview(0, fs::path("/m/f.txt")));
    EXPECT_TRUE(control.builtin_open());
    EXPECT_FALSE(control.desktop_preview_active());
    // Closes the built-in preview, so that the next toggle opens a file instead of closing this
    // one.
    EXPECT_TRUE(control.toggle_preview(0, fs::path("/m/f.txt")));
    EXPECT_FALSE(control.preview_is_open());

    // Back again: it gets the next file.
    mock_.emplace(bus_, "previewer", "v2", /*announce=*/true);
    // The one listener_once() above is enough: the link notices the return by itself.
    ASSERT_TRUE(run_loop_until([&] { return link.previewer_present(); }));
    ASSERT_TRUE(control.toggle_preview(0, fs::path("/m/g.txt")));
    ASSERT_TRUE(run_loop_until([&] {
        const auto calls = mock_->calls();
        // The new mock starts with an empty log, and back() on an empty vector is undefined, hence
        // the check before it.
        return !calls.empty() && calls.back() == "v2 ShowFile file:///m/g.txt x11:1f false";
    }));
}

TEST_F(PreviewRoute, BuiltInWhenChosenInTestModeOrWithoutAWindow) {
    // The previewer is running and known to the link, so its absence cannot be why the built-in
    // preview is chosen.
    mock_.emplace(bus_, "previewer", "v2", /*announce=*/true);
    PreviewerLink link(std::make_shared<PreviewerShared>(), options());
    link.listener_once();
    ASSERT_TRUE(run_loop_until([&] { return link.state() == PreviewerLinkState::available; }));

    struct Case {
        const char* name;
        SpacePreview setting;
        bool test_mode;
        std::uint32_t window;
    };
    // Each row departs in one value from automatic, no test mode and window 0x1f, the combination
    // that would go to the desktop's previewer; so each reason is tested alone.
    for (const Case& c : {Case{"builtin chosen", SpacePreview::builtin, false, 0x1f},
                          Case{"test mode", SpacePreview::automatic, true, 0x1f},
                          Case{"no X11 menu window", SpacePreview::automatic, false, 0}}) {
        // Made anew for each case, so that no setting or test mode carries over to the next.
        RunState run;
        Config config;
        config.space_preview = c.setting;
        run.replace_raw_config(std::move(config));
        run.test_mode = c.test_mode;
        test::FakePreviewHost host;
        host.window_id = c.window;
        PreviewControl control(run, host, nullptr, &link);
        ASSERT_TRUE(control.toggle_preview(0, fs::path("/m/a.txt"))) << c.name;
        EXPECT_TRUE(control.builtin_open()) << c.name;
        EXPECT_FALSE(control.desktop_preview_active()) << c.name;
        control.close_preview();
    }
    // The mock outlives the loop, so its one log stands for all three cases.
    EXPECT_TRUE(mock_->calls().empty());
}

}  // namespace
}  // namespace kvn
