/*
 * Checks the clean-up of folders that earlier runs left behind after unpacking. A folder may be
 * removed just when its name, its type, its owner, its mode, its process and its age all fit, so
 * most cases break one of these conditions and expect the folder to stay. The fixture makes such
 * folders under a private parent and hands the sweep a shifted clock instead of changing file
 * times. One last test lets a child process do a real unpack and sweeps what it left, which ties
 * the name format of the unpacker to that of the sweep.
 */
#include "zip/zip_sweep.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ctime>

#include "test_support.h"
#include "zip/zip_unpack.h"
#include "zip_test_archive.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::write_file;

constexpr std::int64_t day = 86'400;

TEST(ZipSweep, UnpackFolderNames) {
    // An empty pid means that the name is not recognized, so the sweep leaves such a folder alone.
    struct Case {
        const char* name;
        std::optional<std::uint32_t> pid;
    };
    // Accepted is the exact prefix, a decimal number without sign or leading zero, and six letters
    // or digits. 4294967295 is the largest 32-bit value; the next number has to be refused, not
    // wrapped round to 0.
    const Case cases[] = {
        {"Korvelin-4242-aB3xYz", 4242},
        {"Korvelin-1-000000", 1},
        {"Korvelin-4294967295-abcdef", 4294967295u},
        {"Korvelin-4294967296-abcdef", std::nullopt},
        {"Korvelin-4242-7", std::nullopt},  // the old counter names are not ours any more
        {"Korvelin-4242-abcde", std::nullopt},
        {"Korvelin-4242-abcdefg", std::nullopt},
        {"Korvelin-4242-abc.ef", std::nullopt},
        {"Korvelin-+4242-abcdef", std::nullopt},
        {"Korvelin-04242-abcdef", std::nullopt},
        {"Korvelin--abcdef", std::nullopt},
        {"Korvelin-4242", std::nullopt},
        {"korvelin-4242-abcdef", std::nullopt},
        {"Korvelin-4242-abcdef ", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(unpack_folder_pid(c.name), c.pid) << c.name;
}

TEST(ZipSweep, ParentsAreTheRuntimeAndTheTemporaryFolder) {
    {
        test::ScopedEnv runtime("XDG_RUNTIME_DIR", "/run/user/1000");
        test::ScopedEnv tmp("TMPDIR", "/var/tmp");
        // Vectors compare in order: the runtime folder comes first.
        EXPECT_EQ(unpack_folder_parents(), (std::vector<fs::path>{"/run/user/1000", "/var/tmp"}));
    }
    {
        // A relative path would depend on the current directory, so it is skipped; with TMPDIR
        // unset, /tmp takes its place.
        test::ScopedEnv runtime("XDG_RUNTIME_DIR", "relative");
        test::ScopedEnv tmp("TMPDIR", std::nullopt);
        EXPECT_EQ(unpack_folder_parents(), (std::vector<fs::path>{"/tmp"}));
    }
}

class ZipSweepTest : public ::testing::Test {
protected:
    ZipSweepTest() { fs::create_directories(parent_); }

    // A folder as an unpack of `pid` makes it, with a read-only file in a sub-folder.
    fs::path unpack_folder(std::uint32_t pid, const char* letters = "Ab12Cd") {
        const fs::path folder = parent_ / ("Korvelin-" + std::to_string(pid) + "-" + letters);
        fs::create_directories(folder / "0123456789abcdef");
        write_file(folder / "0123456789abcdef/brief.txt", "text");
        ::chmod((folder / "0123456789abcdef/brief.txt").c_str(), 0400);
        ::chmod((folder / "0123456789abcdef").c_str(), 0700);
        ::chmod(folder.c_str(), 0700);
        return folder;
    }

    // Folders made by a test are seconds old, so the time passed as now lies ahead: three days by
    // default, beyond the 48 hours a folder must have reached. A negative value puts the folder's
    // time in the future.
    std::size_t sweep(std::int64_t ahead = 3 * day) {
        return sweep_unpack_folders(parent_, {std::time(nullptr) + ahead, ::getpid(), ::geteuid()});
    }

    TempDir dir_;
    // Initialized from dir_, so it has to be declared after it.
    fs::path parent_ = dir_ / "tmp";
};

TEST_F(ZipSweepTest, RemovesOnlyOurOwnDeadOldFolders) {
    const int dead = test::ended_process_id();
    const fs::path ours = unpack_folder(dead);
    // A link inside ours points out of it: the link goes, its target stays.
    write_file(dir_ / "outside/keep.txt", "keep");
    fs::create_directory_symlink(dir_ / "outside", ours / "link-out");

    // The parent process is still running while the test does, so this pid is a live one that is
    // not our own.
    const fs::path alive = unpack_folder(static_cast<std::uint32_t>(::getppid()), "alive0");
    const fs::path self = unpack_folder(static_cast<std::uint32_t>(::getpid()), "self00");
    const fs::path open_mode = unpack_folder(dead, "mode00");
    ::chmod(open_mode.c_str(), 0755);
    const fs::path foreign = unpack_folder(dead, "other0");
    // Giving a folder to another user takes privileges, such as those of root; without them the
    // test stops here.
    ASSERT_EQ(::chown(foreign.c_str(), 4321, 4321), 0);
    const fs::path other_name = parent_ / ("Korvelin-" + std::to_string(dead) + "-7");
    fs::create_directory(other_name);
    ::chmod(other_name.c_str(), 0700);
    // Name, mode and owner fit, but this is a regular file and not a folder.
    const fs::path a_file = parent_ / ("Korvelin-" + std::to_string(dead) + "-file00");
    write_file(a_file, "x");
    ::chmod(a_file.c_str(), 0700);
    // A link with an unpack folder's name, pointing at a folder that would qualify itself.
    const fs::path target = dir_ / "target";
    // Lies outside the swept parent and is reachable just through the link, so its loss would show
    // that the sweep had followed it.
    fs::create_directory(target);
    ::chmod(target.c_str(), 0700);
    write_file(target / "inside.txt", "keep");
    fs::create_directory_symlink(target, parent_ / ("Korvelin-" + std::to_string(dead) + "-link00"));

    EXPECT_EQ(sweep(), 1u);
    // symlink_status looks at the entry itself, so a link left dangling would still count as
    // existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(ours)));
    EXPECT_EQ(read_file(dir_ / "outside/keep.txt"), "keep");
    for (const fs::path& kept : {alive, self, open_mode, foreign, other_name, a_file}) {
        EXPECT_TRUE(fs::exists(fs::symlink_status(kept))) << kept;
    }
    EXPECT_TRUE(fs::exists(alive / "0123456789abcdef/brief.txt"));
    EXPECT_TRUE(fs::is_symlink(parent_ / ("Korvelin-" + std::to_string(dead) + "-link00")));
    EXPECT_EQ(read_file(target / "inside.txt"), "keep");
}

TEST_F(ZipSweepTest, YoungOrFutureFoldersStay) {
    const fs::path folder = unpack_folder(test::ended_process_id());
    // The refusing sweeps come first, as the last one removes the folder they all share.
    EXPECT_EQ(sweep(47 * 3600), 0u);      // 47 hours old
    EXPECT_EQ(sweep(-3600), 0u);          // modified in the future
    EXPECT_TRUE(fs::exists(folder / "0123456789abcdef/brief.txt"));
    // The extra minute puts the age clearly past the limit, free of rounding to whole seconds.
    EXPECT_EQ(sweep(2 * day + 60), 1u);   // over 48 hours
    EXPECT_FALSE(fs::exists(folder));
}

// The folder a real unpack of an ended run left is one the sweep takes.
TEST_F(ZipSweepTest, SweepsWhatAnUnpackLeaves) {
    test::ScopedEnv tmp("TMPDIR", parent_.string());
    test::TestArchive archive;
    archive.members = {test::stored_member("docs/a.txt", "hallo")};
    write_file(dir_ / "a.zip", archive.build());
    // The unpack has to run in a child: the folder name carries the pid, and a folder of the
    // test's own process or of a live one would be kept.
    const int rc = test::run_in_child([&] {
        auto copy = unpack_zip_entry(dir_ / "a.zip/docs/a.txt", [](const FileTime&) -> std::int64_t { return 0; });
        return copy && read_file(*copy) == "hallo" ? 0 : 1;
    });
    ASSERT_EQ(rc, 0);
    std::vector<fs::path> left;
    for (const auto& item : fs::directory_iterator(parent_)) left.push_back(item.path());
    ASSERT_EQ(left.size(), 1u);
    // Checked on its own before the sweep, so a name the sweep cannot read shows up as that and
    // not as a wrong count.
    ASSERT_TRUE(unpack_folder_pid(left[0].filename().native())) << left[0];
    EXPECT_EQ(sweep(), 1u);
    EXPECT_TRUE(fs::is_empty(parent_));
}

}  // namespace
}  // namespace kvn
