// The feedback window's record through opening, closing and releasing, and the preview
// window's frame step and request check, with stand-ins behind their interfaces.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "feedback_window/feedback_dialog.h"
#include "feedback_window/feedback_window.h"
#include "menus_probe.h"
#include "preview_window/preview_steps.h"
#include "test_support.h"
#include "ui_loop_support.h"

namespace kvn {
namespace {

struct FakeFeedbackWindow : FeedbackWindow {
    explicit FakeFeedbackWindow(std::vector<std::string>& calls) : calls(calls) {}
    bool visible() const override { return shown; }
    void hide() override {
        shown = false;
        calls.push_back("hide");
    }
    void stop_pending_work() override { calls.push_back("stop"); }
    void destroy() override { calls.push_back("destroy"); }

    std::vector<std::string>& calls;
    bool shown = true;
};

class WindowClosures : public testing::Test {
protected:
    void SetUp() override {
        test::ui_test_application();
        app_ = test::build_test_app(dir_ / "config.toml");
    }
    void TearDown() override {
        app_.reset();
        drop_app_state();
        feedback_draft().reset();
        feedback_images() = FeedbackImages{};
    }

    FakeFeedbackWindow& make_feedback_window() {
        auto window = std::make_unique<FakeFeedbackWindow>(calls_);
        FakeFeedbackWindow& made = *window;
        menus_feedback(app_->menu).record = std::make_shared<FeedbackWindowRecord>();
        menus_feedback(app_->menu).record->window = std::move(window);
        return made;
    }

    FeedbackWindows& feedback() { return menus_feedback(app_->menu); }

    test::TempDir dir_{"kvn-closures"};
    test::UiLoop loop_;
    std::shared_ptr<App> app_;
    std::vector<std::string> calls_;
};

TEST_F(WindowClosures, ReleasingLeavesAShownKeptOrBorrowedFeedbackWindow) {
    FakeFeedbackWindow& window = make_feedback_window();
    release_feedback_window(feedback());
    EXPECT_TRUE(feedback().record) << "still shown";

    window.shown = false;
    feedback().record->keep = true;
    release_feedback_window(feedback());
    EXPECT_TRUE(feedback().record) << "kept";

    feedback().record->keep = false;
    {
        const FeedbackWindowBorrow borrow(feedback());
        release_feedback_window(feedback());
        EXPECT_TRUE(feedback().record) << "in use";
    }
    post_release_feedback_window(feedback());
    ASSERT_TRUE(loop_.run_until([&] { return !feedback().record; }));
    EXPECT_EQ(calls_, (std::vector<std::string>{"destroy"}));
    release_feedback_window(feedback());  // no record: nothing
}

TEST_F(WindowClosures, AFeedbackCloseWaitsForTheWindowInUse) {
    make_feedback_window();
    auto borrow = std::make_unique<FeedbackWindowBorrow>(feedback());
    on_feedback_window_close(feedback(), 0);
    loop_.settle();
    EXPECT_TRUE(calls_.empty()) << "tried again later";
    borrow.reset();
    ASSERT_TRUE(loop_.run_until([&] { return !feedback().record; }));
    EXPECT_EQ(calls_, (std::vector<std::string>{"stop", "hide", "destroy"}));

    // Each retry counts one attempt more, and the last allowed attempt gives up instead of
    // trying again: the window stays although it is free afterwards.
    make_feedback_window();
    calls_.clear();
    borrow = std::make_unique<FeedbackWindowBorrow>(feedback());
    retry_feedback_close(feedback(), feedback_close_attempts - 2);
    borrow.reset();
    loop_.settle();
    EXPECT_TRUE(calls_.empty());
    ASSERT_TRUE(feedback().record);

    borrow = std::make_unique<FeedbackWindowBorrow>(feedback());
    retry_feedback_close(feedback(), feedback_close_attempts - 3);
    borrow.reset();
    ASSERT_TRUE(loop_.run_until([&] { return !feedback().record; })) << "one attempt was left";
}

// Every way in opens the one window: a second opening keeps it with what it holds and resets
// its outcome; closing it hides it and lets it go, and the next one comes back with the draft.
TEST_F(WindowClosures, FeedbackOpensThroughOneWayFromEveryWayIn) {
    EXPECT_FALSE(app_->menu.feedback_window_visible());
    on_feedback(app_->menu.levels(), app_->menu.showing(), app_->menu.opening(), feedback());
    ASSERT_TRUE(feedback().record);
    auto* dialog = dynamic_cast<FeedbackDialog*>(feedback().record->window.get());
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(loop_.run_until([&] { return dialog->window() && dialog->window()->isVisible(); }));
    dialog->model().set_message_text("Halb geschrieben");
    dialog->model().set_drag_over(true);

    app_->instance->run_request(InstanceRequest{InstanceRequest::Kind::feedback, std::nullopt});
    app_->menu.open_feedback_window();
    ASSERT_TRUE(feedback().record);
    EXPECT_EQ(feedback().record->window.get(), dialog) << "one window";
    EXPECT_EQ(dialog->model().message_text(), "Halb geschrieben");
    EXPECT_FALSE(dialog->model().drag_over());

    dialog->model().close();
    ASSERT_TRUE(loop_.run_until([&] { return !feedback().record; }));
    EXPECT_FALSE(app_->menu.feedback_window_visible());
    app_->menu.open_feedback_window();
    ASSERT_TRUE(feedback().record);
    auto* again = dynamic_cast<FeedbackDialog*>(feedback().record->window.get());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->model().message_text(), "Halb geschrieben") << "the draft came back";

    // A hidden window whose send runs stays until the send's outcome arrived; hidden before
    // its place was read, it does not show up again when the place comes.
    again->model().set_message_text("");
    feedback().record->keep = true;
    again->hide();
    post_release_feedback_window(feedback());
    loop_.settle();
    EXPECT_TRUE(feedback().record);
    ASSERT_TRUE(loop_.run_until([&] { return !again->placing(); }));
    EXPECT_FALSE(again->visible());
    EXPECT_TRUE(app_->menu.program_window_shown()) << "a restart would cut the send";
    feedback().record->keep = false;
    EXPECT_FALSE(app_->menu.program_window_shown());
    post_release_feedback_window(feedback());
    ASSERT_TRUE(loop_.run_until([&] { return !feedback().record; }));

    // Opened while its window is made, it counts as shown, and a second opening waits for the
    // same window; closed meanwhile, it goes without ever showing.
    app_->menu.open_feedback_window();
    auto* made = dynamic_cast<FeedbackDialog*>(feedback().record->window.get());
    ASSERT_TRUE(made && made->building());
    EXPECT_TRUE(app_->menu.program_window_shown());
    app_->menu.open_feedback_window();
    EXPECT_EQ(feedback().record->window.get(), made);
    ASSERT_TRUE(loop_.run_until([&] { return made->window() && made->window()->isVisible(); }));
    on_feedback_window_close(feedback(), 0);
    ASSERT_TRUE(loop_.run_until([&] { return !feedback().record; }));
    app_->menu.open_feedback_window();
    made = dynamic_cast<FeedbackDialog*>(feedback().record->window.get());
    ASSERT_TRUE(made && made->building());
    on_feedback_window_close(feedback(), 0);
    EXPECT_FALSE(app_->menu.program_window_shown());
    ASSERT_TRUE(loop_.run_until([&] { return !feedback().record; }));

    // The menus ask the feedback windows' owner whether the window is visible.
    FakeFeedbackWindow& window = make_feedback_window();
    EXPECT_TRUE(app_->menu.feedback_window_visible());
    window.shown = false;
    EXPECT_FALSE(app_->menu.feedback_window_visible());
}

struct FakePicture : AnimatedPicture {
    void next_frame() override { ++frames; }
    int frames = 0;
};

TEST_F(WindowClosures, APreviewFrameStepMovesThePictureOnAndLetsItGo) {
    auto picture = std::make_shared<FakePicture>();
    const std::weak_ptr<FakePicture> watched = picture;
    post_preview_frame_tick(menus_preview(app_->menu), picture);
    ASSERT_TRUE(loop_.run_until([&] { return picture->frames == 1; }));
    picture.reset();
    EXPECT_TRUE(watched.expired()) << "the step keeps no reference";

    // A step that runs after the App is gone only lets the picture go.
    picture = std::make_shared<FakePicture>();
    post_preview_frame_tick(menus_preview(app_->menu), picture);
    app_.reset();
    drop_app_state();
    loop_.settle();
    EXPECT_EQ(picture.use_count(), 1);
    EXPECT_EQ(picture->frames, 0);
}

TEST_F(WindowClosures, OnlyTheCurrentPreviewRequestIsStillWanted) {
    auto& current = *menus_preview(app_->menu).current_request;
    current = 5;
    const auto wanted = current_request_check(5, menus_preview(app_->menu).current_request);
    EXPECT_TRUE(wanted());
    current = 6;
    EXPECT_FALSE(wanted());
    EXPECT_FALSE(current_request_check(6, nullptr)());
}

}  // namespace
}  // namespace kvn
