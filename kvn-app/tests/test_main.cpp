// The tests' main: every test starts from the state a fresh run has, so the binary run as one
// process (no filter) agrees with one process per test.
#include <gtest/gtest.h>

#include "texts/ui_language.h"
#include "update/update_feed.h"

namespace {

// What a run keeps for its whole life and a test may change: the UI language (a settings
// window or a start speaks the environment's, often English) and the newer version a look
// at the feeds found.
class FreshRunState : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override {
        kvn::set_ui_language("de");
        kvn::forget_newer_version();
    }
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshRunState);
    return RUN_ALL_TESTS();
}
