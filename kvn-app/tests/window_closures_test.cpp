// The feedback window's record through opening, closing and releasing, and the preview
// window's frame step and request check, with stand-ins behind their interfaces.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "feedback/feedback_window.h"
#include "instance/instance_run.h"
#include "preview/preview_steps.h"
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
        app_ = test::build_hooked_app(dir_ / "config.toml", {});
    }
    void TearDown() override { drop_app_state(); }

    FakeFeedbackWindow& make_feedback_window() {
        auto window = std::make_unique<FakeFeedbackWindow>(calls_);
        FakeFeedbackWindow& made = *window;
        app_->feedback_window = std::make_shared<FeedbackWindowRecord>();
        app_->feedback_window->window = std::move(window);
        return made;
    }

    test::TempDir dir_{"kvn-closures"};
    test::UiLoop loop_;
    std::shared_ptr<App> app_;
    std::vector<std::string> calls_;
};

TEST_F(WindowClosures, ReleasingLeavesAShownKeptOrBorrowedFeedbackWindow) {
    FakeFeedbackWindow& window = make_feedback_window();
    release_feedback_window(*app_);
    EXPECT_TRUE(app_->feedback_window) << "still shown";

    window.shown = false;
    app_->feedback_window->keep = true;
    release_feedback_window(*app_);
    EXPECT_TRUE(app_->feedback_window) << "kept";

    app_->feedback_window->keep = false;
    {
        const FeedbackWindowBorrow borrow(*app_);
        release_feedback_window(*app_);
        EXPECT_TRUE(app_->feedback_window) << "in use";
    }
    post_release_feedback_window();
    ASSERT_TRUE(loop_.run_until([&] { return !app_->feedback_window; }));
    EXPECT_EQ(calls_, (std::vector<std::string>{"destroy"}));
    release_feedback_window(*app_);  // no record: nothing
}

TEST_F(WindowClosures, AFeedbackCloseWaitsForTheWindowInUse) {
    make_feedback_window();
    auto borrow = std::make_unique<FeedbackWindowBorrow>(*app_);
    on_feedback_window_close(*app_, 0);
    loop_.settle();
    EXPECT_TRUE(calls_.empty()) << "tried again later";
    borrow.reset();
    ASSERT_TRUE(loop_.run_until([&] { return !app_->feedback_window; }));
    EXPECT_EQ(calls_, (std::vector<std::string>{"stop", "hide", "destroy"}));

    // Each retry counts one attempt more, and the last allowed attempt gives up instead of
    // trying again: the window stays although it is free afterwards.
    make_feedback_window();
    calls_.clear();
    borrow = std::make_unique<FeedbackWindowBorrow>(*app_);
    retry_feedback_close(*app_, feedback_close_attempts - 2);
    borrow.reset();
    loop_.settle();
    EXPECT_TRUE(calls_.empty());
    ASSERT_TRUE(app_->feedback_window);

    borrow = std::make_unique<FeedbackWindowBorrow>(*app_);
    retry_feedback_close(*app_, feedback_close_attempts - 3);
    borrow.reset();
    ASSERT_TRUE(loop_.run_until([&] { return !app_->feedback_window; })) << "one attempt was left";
}

TEST_F(WindowClosures, FeedbackOpensThroughItsSeamFromEveryWayIn) {
    EXPECT_FALSE(open_feedback_window(*app_)) << "no feedback window yet";
    int opened = 0;
    app_->menu.key_actions.open_feedback_window = [&] { ++opened; };
    on_feedback();
    run_instance_request(*app_, InstanceRequest{InstanceRequest::Kind::feedback, std::nullopt});
    EXPECT_EQ(opened, 2);

    install_feedback_window_hooks(*app_);
    const auto& visible = app_->menu.show.hooks.feedback_window_visible;
    EXPECT_FALSE(visible());
    FakeFeedbackWindow& window = make_feedback_window();
    EXPECT_TRUE(visible());
    window.shown = false;
    EXPECT_FALSE(visible());
}

struct FakePicture : AnimatedPicture {
    int frames = 0;
};

TEST_F(WindowClosures, APreviewFrameStepMovesThePictureOnAndLetsItGo) {
    app_->preview.next_animation_frame = [](App&, AnimatedPicture& picture) {
        ++static_cast<FakePicture&>(picture).frames;
    };
    auto picture = std::make_shared<FakePicture>();
    const std::weak_ptr<FakePicture> watched = picture;
    post_preview_frame_tick(picture);
    ASSERT_TRUE(loop_.run_until([&] { return picture->frames == 1; }));
    picture.reset();
    EXPECT_TRUE(watched.expired()) << "the step keeps no reference";

    // A step that runs after the App is gone only lets the picture go.
    picture = std::make_shared<FakePicture>();
    post_preview_frame_tick(picture);
    drop_app_state();
    loop_.settle();
    EXPECT_EQ(picture.use_count(), 1);
    EXPECT_EQ(picture->frames, 0);
}

TEST_F(WindowClosures, OnlyTheCurrentPreviewRequestIsStillWanted) {
    auto& current = *app_->preview.current_request;
    current = 5;
    const auto wanted = current_request_check(5, app_->preview.current_request);
    EXPECT_TRUE(wanted());
    current = 6;
    EXPECT_FALSE(wanted());
    EXPECT_FALSE(current_request_check(6, nullptr)());
}

}  // namespace
}  // namespace kvn
