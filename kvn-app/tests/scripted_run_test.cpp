/*
 * Checks how command-line arguments become a timed plan of key presses and pictures, and how one
 * word of the key list becomes a key or plain text. The plan depends only on the arguments and the
 * optional picture path, so the tests compare times without running a window.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "start/scripted_run.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;

// Puts the program name first, where a command line has it, so the options start at the second
// argument.
std::vector<std::string> command(std::initializer_list<std::string> rest) {
    std::vector<std::string> args{"korvelin"};
    args.insert(args.end(), rest);
    return args;
}

std::vector<std::pair<std::uint64_t, std::string>> key_times(const ScriptPlan& plan) {
    std::vector<std::pair<std::uint64_t, std::string>> times;
    for (const auto& key : plan.keys) times.emplace_back(key.at_ms, key.word);
    return times;
}

TEST(ScriptedRun, KeysWaitAndEndFollowTheGap) {
    const auto plan = plan_scripted_run(command({"--keys", "Down Wait\u2003Return"}), std::nullopt);
    ASSERT_TRUE(plan);
    // The first key comes at 800 ms and the default gap is 300. Wait takes up a gap without a key,
    // so Return comes at 1400; the em space separates words too.
    EXPECT_EQ(key_times(*plan), (std::vector<std::pair<std::uint64_t, std::string>>{{800, "Down"}, {1400, "Return"}}));
    // One more gap and 500 ms follow the last key: 1400 + 300 + 500.
    EXPECT_EQ(plan->end_ms, 2200u);
    EXPECT_FALSE(plan->snapshot);

    const auto gapped = plan_scripted_run(command({"--key-gap", "+50", "--keys", "a b"}), std::nullopt);
    EXPECT_EQ(key_times(*gapped), (std::vector<std::pair<std::uint64_t, std::string>>{{800, "a"}, {850, "b"}}));
    EXPECT_EQ(gapped->end_ms, 1400u);

    const auto bad_gap = plan_scripted_run(command({"--keys", "a", "--key-gap", "ten"}), std::nullopt);
    // An unreadable gap falls back to 300: 800 + 300 + 500.
    EXPECT_EQ(bad_gap->end_ms, 1600u);
}

TEST(ScriptedRun, ShotsNeedAPictureAndMoveTheEnd) {
    const fs::path picture = "/tmp/m.png";
    const auto plan = plan_scripted_run(command({"--keys", "Down", "--shots", "5000,x,200"}), picture);
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->shots.size(), 2u);
    EXPECT_EQ(plan->shots[0].at_ms, 5000u);
    EXPECT_EQ(plan->shots[0].path, "/tmp/m-5000.png");
    EXPECT_EQ(plan->shots[1].path, "/tmp/m-200.png");
    // The last shot at 5000 plus 100 ms is later than the keys' own end at 1600.
    EXPECT_EQ(plan->end_ms, 5100u);
    EXPECT_EQ(plan->snapshot, picture);

    EXPECT_TRUE(plan_scripted_run(command({"--keys", "Down", "--shots", "5000"}), std::nullopt)->shots.empty());
    EXPECT_EQ(shot_path("/a/b/pic", 7), "/a/b/pic-7");
}

TEST(ScriptedRun, WithoutKeysOnlyAPictureRunEnds) {
    EXPECT_FALSE(plan_scripted_run(command({}), std::nullopt));
    EXPECT_FALSE(plan_scripted_run(command({"--keys"}), std::nullopt));
    const auto picture = plan_scripted_run(command({"--keys", ""}), fs::path("/tmp/m.png"));
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->keys.empty());
    // With no keys the end is 800 + 500.
    EXPECT_EQ(picture->end_ms, 1300u);
}

TEST(ScriptedRun, KeyNamesBecomeKeysAndTheRestIsText) {
    struct Case {
        std::string word;
        std::string_view text;
        bool control;
    };
    // Names are matched by case, and ^ means Control only before a named key; otherwise the word
    // stays text.
    const Case cases[] = {
        {"Down", script_key::down, false}, {"^Down", script_key::down, true}, {"^", "^", false},
        {"Enter", "\n", false},            {"Return", "\n", false},           {"Esc", "\x1b", false},
        {"^x", "^x", false},               {"PageUp", script_key::page_up, false},
        {"down", "down", false},           {"", "", false},
    };
    for (const auto& c : cases) {
        const ScriptKey key = script_key_text(c.word);
        EXPECT_EQ(key.text, c.text) << c.word;
        EXPECT_EQ(key.control, c.control) << c.word;
    }
}

}  // namespace
}  // namespace kvn
