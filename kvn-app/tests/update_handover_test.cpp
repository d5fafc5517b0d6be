#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"
#include "start/update_handover.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;

struct Installation {
    test::TempDir dir;
    fs::path install = dir / "korvelin";
    fs::path record = dir / "config" / std::string(update_record_name);

    Installation() {
        fs::create_directories(install);
        fs::create_directories(record.parent_path());
    }
    fs::path beside(const char* name) const { return dir / name; }
    void make(const char* name) const { test::write_file(beside(name) / "inhalt.txt", "x"); }
    void record_paths(std::initializer_list<const char*> names) const {
        std::string text;
        for (const char* name : names) text += beside(name).string() + "\n";
        test::write_file(record, text);
    }
};

std::vector<std::string> args(std::initializer_list<std::string> rest) {
    std::vector<std::string> all{"korvelin"};
    all.insert(all.end(), rest);
    return all;
}

// A folder named like an updater's leftover that the updater never created is the user's.
TEST(UpdateHandover, RemovesOnlyFoldersTheUpdaterRecorded) {
    Installation setup;
    for (const char* name : {"new", "update", "old"}) setup.make(name);
    const auto untouched = hand_over_update(args({}), setup.install, setup.record);
    for (const char* name : {"new", "update", "old"}) {
        EXPECT_TRUE(fs::exists(setup.beside(name) / "inhalt.txt")) << name;
    }
    EXPECT_TRUE(untouched.removed.empty());

    setup.record_paths({"new", "old"});
    const auto done = hand_over_update(args({}), setup.install, setup.record);
    EXPECT_FALSE(fs::exists(setup.beside("new")));
    EXPECT_FALSE(fs::exists(setup.beside("old")));
    EXPECT_TRUE(fs::exists(setup.beside("update") / "inhalt.txt"));
    EXPECT_EQ(done.removed.size(), 2u);
    EXPECT_TRUE(done.show_whats_new);  // the old version went away now
    EXPECT_FALSE(fs::exists(setup.record)) << "an emptied record stays behind";
}

TEST(UpdateHandover, AWatchedUpdateLeavesTheOldFolderToTheCleanupThread) {
    Installation setup;
    setup.make("old");
    setup.make("new");
    setup.record_paths({"new"});
    const auto result = hand_over_update(args({"--update-watched"}), setup.install, setup.record);
    EXPECT_TRUE(result.show_whats_new);
    EXPECT_FALSE(result.cleanup_started) << "old is not recorded";
    EXPECT_TRUE(fs::exists(setup.beside("old") / "inhalt.txt"));
    EXPECT_FALSE(fs::exists(setup.beside("new")));
}

TEST(UpdateHandover, VersionSwitchesSetTheStatus) {
    Installation setup;
    EXPECT_FALSE(hand_over_update(args({"--update-version=3.2.8"}), setup.install, setup.record).update_status);
    const std::string line = test::logged([&] {
        EXPECT_EQ(hand_over_update(args({"--update-version=3.2.9"}), setup.install, setup.record).update_status,
                  "3.2.9");
    });
    EXPECT_NE(line.find("Update: 3.2.9 ist laut Programm 3.2.8"), std::string::npos) << line;
    EXPECT_EQ(hand_over_update(args({"--update-blocked=3.3.0"}), setup.install, setup.record).update_status, "3.3.0");
    EXPECT_TRUE(hand_over_update(args({"--after-msi=3.2.8"}), setup.install, setup.record).show_whats_new);
}

TEST(UpdateHandover, WithoutAnInstallationNothingHappens) {
    Installation setup;
    setup.make("new");
    setup.record_paths({"new"});
    const auto result = hand_over_update(args({"--after-msi=3.2.8"}), std::nullopt, setup.record);
    EXPECT_FALSE(result.show_whats_new);
    EXPECT_TRUE(fs::exists(setup.beside("new")));
}

TEST(UpdateHandover, CrashOfTheNewVersionNeedsBothSwitches) {
    test::TempDir reports;
    EXPECT_EQ(test::logged([&] { report_update_crash(args({"--update-crash=SIGSEGV"}), true, reports.path()); }), "");
    const std::string line = test::logged(
        [&] { report_update_crash(args({"--update-blocked=3.3.0", "--update-crash=SIGSEGV"}), true, reports.path()); });
    EXPECT_NE(line.find("Update 3.3.0 gleich nach dem Neustart abgestürzt (SIGSEGV), vorige Version läuft wieder"),
              std::string::npos);
    EXPECT_EQ(std::distance(fs::directory_iterator(reports.path()), fs::directory_iterator{}), 1);
    EXPECT_EQ(parse_version("3.2.8"), (std::vector<unsigned long>{3, 2, 8}));
    EXPECT_FALSE(parse_version("3.2."));
    EXPECT_FALSE(parse_version("v3"));
}

}  // namespace
}  // namespace kvn
