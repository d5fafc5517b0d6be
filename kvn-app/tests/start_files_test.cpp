/*
 * Tests what a start derives from its files: the hints drawn from places and settings, the places
 * found beside the settings file, and the policy laid over the configuration. Tests that touch the
 * disk work in a temporary folder. Log text captured with test::logged is compared along with the
 * values, so the wording of the messages is pinned too. The last test puts the policy on a FUSE
 * drive that gives no answer, and skips itself where such a mount is not possible.
 */
#include "start/start_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "fuse_drive.h"
#include "state/places_file.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::write_file;

TEST(StartFiles, StartHints) {
    Config config = default_config();
    struct Case {
        const char* what;
        std::optional<bool> v1_offer;
        bool look_done;
        MenuStyle style;
        bool config_missing;
        bool default_root;
        StartHints hints;
    };
    // The declined rows expect folder_hint 0 even with the default folder, the open row 1 even
    // with an own folder. With the offer unset the settings decide: 1 if their file was missing, 2
    // for the default folder, 0 for an own one.
    const Case cases[] = {
        {"offer declined, cards", false, false, MenuStyle::cards, false, true, {true, false, 0}},
        {"offer declined, look done", false, true, MenuStyle::cards, false, true, {false, false, 0}},
        {"offer declined, glass", false, false, MenuStyle::glass, false, true, {false, false, 0}},
        {"offer open", true, false, MenuStyle::cards, false, false, {false, true, 1}},
        {"unset, fresh settings", std::nullopt, false, MenuStyle::cards, true, false, {false, std::nullopt, 1}},
        {"unset, default folder", std::nullopt, false, MenuStyle::cards, false, true, {false, std::nullopt, 2}},
        {"unset, own folder", std::nullopt, false, MenuStyle::cards, false, false, {false, std::nullopt, 0}},
    };
    for (const Case& c : cases) {
        Places places;
        places.v1_offer = c.v1_offer;
        places.v1_look_done = c.look_done;
        config.menu_style = c.style;
        // Compared component by component: a trailing separator is the same folder.
        config.root = c.default_root ? default_menu_root() / "" : fs::path("/srv/menü");
        const StartHints hints = start_hints(places, config, c.config_missing);
        EXPECT_EQ(hints.look_question_due, c.hints.look_question_due) << c.what;
        EXPECT_EQ(hints.v1_offer, c.hints.v1_offer) << c.what;
        EXPECT_EQ(hints.folder_hint, c.hints.folder_hint) << c.what;
    }
    // The policy pins the style: "Wie Version 1" could change nothing.
    Places declined;
    declined.v1_offer = false;
    config.menu_style = MenuStyle::cards;
    EXPECT_TRUE(start_hints(declined, config, false, false).look_question_due);
    EXPECT_FALSE(start_hints(declined, config, false, true).look_question_due);
}

TEST(StartFiles, MissingPlacesAreEmptyAndSilent) {
    TempDir dir;
    const fs::path config_path = dir / "config.toml";
    std::string log = test::logged([&] { EXPECT_FALSE(read_places_at_start(config_path).v1_offer); });
    EXPECT_EQ(log, "");
    // The places are looked up in the folder of the path passed in, under the name position.toml;
    // config.toml itself does not exist here.
    write_file(dir / "position.toml", "v1_offer = true\n");
    EXPECT_EQ(read_places_at_start(config_path).v1_offer, true);
}

TEST(StartFiles, PolicyIsLoggedWithItsKeysAndLaidOver) {
    TempDir dir;
    Config config = default_config();
    // Each call builds a new policy but lays it over the same config, so the values of the last
    // file can be checked at the end.
    const auto applied = [&](const fs::path& path) {
        StartPolicy policy(path);
        return test::logged([&] { apply_policy_at_start(config, policy); });
    };
    EXPECT_EQ(applied(dir / "fehlt.toml"), "");

    write_file(dir / "leer.toml", "");
    // An empty file still counts as a policy and is logged with empty brackets, whereas the
    // missing file above logs nothing.
    EXPECT_EQ(applied(dir / "leer.toml"), "Richtlinie: " + (dir / "leer.toml").string() + " ()\n");

    write_file(dir / "policy.toml", "size_percent = 150\nauto_update = false\n");
    // The keys are logged in alphabetical order: size_percent comes first in the file but second
    // in the message.
    EXPECT_EQ(applied(dir / "policy.toml"),
              "Richtlinie: " + (dir / "policy.toml").string() + " (auto_update, size_percent)\n");
    EXPECT_EQ(config.size_percent, 150u);
    EXPECT_EQ(config.auto_update, AutoUpdate::off);
}

// A policy on a drive that does not answer holds the start for the wait only: the start goes on
// without it and says so once.
TEST(StartFiles, APolicyThatDoesNotAnswerIsWaitedForOnlyUntilTheDeadline) {
    TempDir root;
    test::FuseDeadDrive drive(root.path());
    std::string why;
    // GTEST_SKIP and FAIL both return from the test, so neither case runs on into the next one.
    switch (drive.mount(why)) {
        case test::FuseDeadDrive::Mount::mounted: break;
        case test::FuseDeadDrive::Mount::not_possible: GTEST_SKIP() << why;
        case test::FuseDeadDrive::Mount::failed: FAIL() << why;
    }
    const fs::path path = drive.root() / "policy.toml";
    Config config = default_config();
    StartPolicy policy(path, std::chrono::milliseconds(200));
    const std::string log = test::logged([&] {
        apply_policy_at_start(config, policy);
        EXPECT_FALSE(policy.answer());
        EXPECT_TRUE(policy.policy().empty());
        // The read ends inside the capture: what it logs then reaches no other test.
        drive.release();
        // Once the drive is released, the thread named policy-read gets up to 60 seconds to end,
        // polled every 10 ms; the limit keeps a stuck read from hanging the whole run.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (test::threads_named("policy-read") > 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    const std::string said = "Richtlinie antwortet nicht, gilt, sobald sie antwortet: " + path.string() + "\n";
    // Only the beginning is compared, because the read may log lines of its own after the release.
    EXPECT_TRUE(log.starts_with(said)) << log;
    EXPECT_EQ(config.size_percent, default_config().size_percent);
}

}  // namespace
}  // namespace kvn
