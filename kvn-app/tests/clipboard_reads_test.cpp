/*
 * Checks that clipboard reads run beside the Qt event loop instead of blocking it, on an Xvfb
 * display that belongs to the tests. The fixture skips when there is no such display. Both tests
 * bring in an owner that holds the clipboard without answering, so a read has to end by giving up.
 * Results arrive through the loop, which is why the tests run it until a condition holds.
 */
#include <gtest/gtest.h>

#include <QTimer>

#include <optional>
#include <string>
#include <vector>

#include "../../kvn-platform/tests/clipboard_test_support.h"
#include "clipboard/clipboard_reads.h"
#include "clipboard/paste_check.h"
#include "x11/x11_clipboard.h"
#include "ui_loop_support.h"

namespace kvn {
namespace {

class ClipboardReads : public ::testing::Test {
protected:
    void SetUp() override {
        test::ui_test_application();
        display_ = test::clipboard_test_display();
        if (!display_) GTEST_SKIP() << "no Xvfb for a display of the test's own";
        ASSERT_TRUE(clipboard_service_running());
    }

    const test::OwnDisplay* display_ = nullptr;
    test::UiLoop loop_;
};

TEST_F(ClipboardReads, AnOwnerThatNeverAnswersLeavesTheUiThreadRunning) {
    test::SilentClipboardOwner silent(display_->name());
    ASSERT_TRUE(silent.owns());
    std::vector<std::string> order;
    // The outer optional tells whether the callback ran, the inner one whether it brought files.
    std::optional<std::optional<ClipboardFiles>> result;
    ASSERT_TRUE(read_clipboard_files_later([&](std::optional<ClipboardFiles> files) {
        order.push_back("read");
        result = std::move(files);
    }));
    // Queued after the read has started; it can come first only if the waiting read leaves the
    // loop free.
    QTimer::singleShot(0, [&] { order.push_back("ui"); });
    ASSERT_TRUE(loop_.run_until([&] { return result.has_value(); }));
    EXPECT_FALSE(*result);
    EXPECT_EQ(order, (std::vector<std::string>{"ui", "read"})) << "the UI loop ran while the read waited";
}

TEST_F(ClipboardReads, PasteQuestionFollowsTheClipboard) {
    PasteCheck check;
    std::vector<bool> told;
    QObject::connect(&check, &PasteCheck::offered_changed, [&](bool offered) { told.push_back(offered); });

    ASSERT_TRUE(put_files_on_clipboard({"/m/a"}, false));
    // The return value is ignored here: this call starts the read whose result offered() shows
    // later.
    check.can_paste_files();
    EXPECT_TRUE(loop_.run_until([&] { return check.offered(); }));
    EXPECT_TRUE(check.can_paste_files()) << "answered from the last read";

    // An owner that never answers offers nothing to paste.
    test::SilentClipboardOwner silent(display_->name());
    ASSERT_TRUE(silent.owns());
    check.can_paste_files();
    EXPECT_TRUE(loop_.run_until([&] { return !check.offered(); }));
    EXPECT_EQ(told, (std::vector<bool>{true, false})) << "each change told once";
}

}  // namespace
}  // namespace kvn
