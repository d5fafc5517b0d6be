/*
 * Tests what the program settles at its start: which config file it uses and whether it copies
 * itself from an unpacked download to its place under the home folder. install_self judges the
 * file at the target by the version marker in it and reports whether it installed, found the same
 * or a newer version, or left a foreign file alone. The fixture puts a made-up program into a
 * temporary folder with nothing installed; tests that need an earlier copy write it first.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cstdlib>

#include "start/early_start.h"
#include "lib/install.h"
#include "lib/version.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;

TEST(SelfInstall, OnlyAnUnpackedDownloadInstallsItself) {
    test::TempDir dir{"kvn-unpacked"};
    fs::create_directories(dir / "Korvelin-3.2.8");
    fs::create_directories(dir / "korvelin-portable");
    test::write_file(dir / "korvelin-portable/config.toml", "");
    // The folder exists but holds no program file, so the answer comes from the path and its
    // folder.
    EXPECT_TRUE(is_unpacked_download(dir / "Korvelin-3.2.8/korvelin"));
    EXPECT_FALSE(is_unpacked_download(dir / "korvelin-portable/korvelin"));
    EXPECT_FALSE(is_unpacked_download(dir / "korvelin/korvelin"));
    // A number in the folder name is not enough: neither korvelin-1 nor korvelin3 counts as an
    // unpacked release.
    EXPECT_FALSE(is_unpacked_download("/src/target/korvelin-1/korvelin"));
    EXPECT_FALSE(is_unpacked_download("/opt/korvelin3/korvelin"));
}

class SelfInstallTest : public testing::Test {
protected:
    // Must stay the first member: places and home are built from its path, and members are
    // initialised in the order they are declared.
    test::TempDir dir{"kvn-self-install"};
    SelfInstallPlaces places{dir / "korvelin-3.2.8/korvelin", dir / "home/.local/bin/korvelin",
                             dir / "data/applications/korvelin.desktop"};
    test::ScopedHome home{dir.path()};
    // The literal is split after \x7f because a hex escape takes in every hex digit that follows,
    // and the E of ELF is one.
    const std::string program = "\x7f" "ELF...Korvelin-Version=" + std::string(program_version()) + ";...";

    void SetUp() override { test::write_file(places.exe, program); }
    fs::path old_copy() const { return fs::path(places.target.string() + ".old"); }
};

TEST_F(SelfInstallTest, CopiesAnExecutableProgramAndWritesTheApplicationEntry) {
    std::string log = test::logged([&] { EXPECT_EQ(install_self(places), SelfInstallStep::installed); });
    EXPECT_EQ(test::read_file(places.target), program);
    struct stat info {};
    ASSERT_EQ(::stat(places.target.c_str(), &info), 0);
    EXPECT_NE(info.st_mode & S_IXUSR, 0u);
    EXPECT_FALSE(fs::exists(old_copy()));
    EXPECT_EQ(test::read_file(places.desktop_entry), "[Desktop Entry]\nType=Application\nName=Korvelin\nExec=\"" +
                                                         places.target.string() + "\"\nTerminal=false\n");
    const std::string validate = "desktop-file-validate '" + places.desktop_entry.string() + "'";
    // Runs an external tool, so a machine without desktop-file-validate fails here just as an
    // invalid entry does.
    EXPECT_EQ(std::system(validate.c_str()), 0);
    EXPECT_NE(log.find("Version " KVN_VERSION " installiert: " + places.target.string()), std::string::npos) << log;

    // The second run from the same folder finds itself installed and touches nothing.
    log = test::logged([&] { EXPECT_EQ(install_self(places), SelfInstallStep::already_current); });
    EXPECT_NE(log.find("Version " KVN_VERSION " ist schon installiert: "), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(old_copy()));
}

// The installing start keeps a second one waiting until its installed program runs.
TEST_F(SelfInstallTest, TheFolderLockIsHandedToTheCaller) {
    const auto locked_elsewhere = [&] {
        // An flock belongs to the open file description, so opening the folder again conflicts
        // with the first lock even within one process. LOCK_NB turns the wait into EWOULDBLOCK.
        const UniqueFd other(::open(places.target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        return other && ::flock(other.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    };
    // The first round installs and the second finds the copy current; the caller holds the lock
    // after both, until it resets the descriptor.
    for (const auto expected : {SelfInstallStep::installed, SelfInstallStep::already_current}) {
        UniqueFd lock;
        EXPECT_EQ(install_self(places, &lock), expected);
        EXPECT_TRUE(locked_elsewhere());
        lock.reset();
        EXPECT_FALSE(locked_elsewhere());
    }
    // Without a place to hand the lock to, nothing stays locked after the call.
    EXPECT_EQ(install_self(places), SelfInstallStep::already_current);
    EXPECT_FALSE(locked_elsewhere());
}

TEST_F(SelfInstallTest, AnOlderCopyIsReplacedAndKeptAsOld) {
    const std::string older = "Korvelin-Version=3.1.0;";
    test::write_file(places.target, older);
    EXPECT_EQ(install_self(places), SelfInstallStep::installed);
    EXPECT_EQ(test::read_file(places.target), program);
    EXPECT_EQ(test::read_file(old_copy()), older);
}

TEST_F(SelfInstallTest, ANewerCopyIsStartedAndNothingIsTouched) {
    // Newer than 3.2.8 only when the parts are compared as numbers; compared as text, 3.10.0 would
    // come before 3.2.8.
    const std::string newer = "Korvelin-Version=3.10.0;";
    test::write_file(places.target, newer);
    EXPECT_EQ(install_self(places), SelfInstallStep::newer_there);
    EXPECT_EQ(test::read_file(places.target), newer);
    EXPECT_FALSE(fs::exists(places.desktop_entry));
}

TEST_F(SelfInstallTest, AFileThatIsNoCopyOfTheProgramIsNeverOverwritten) {
    // An empty file carries no version marker either and is left alone like the script.
    for (const std::string& foreign : {std::string("#!/bin/sh\necho mine\n"), std::string()}) {
        test::write_file(places.target, foreign);
        const auto log = test::logged([&] { EXPECT_EQ(install_self(places), SelfInstallStep::not_installed); });
        EXPECT_EQ(test::read_file(places.target), foreign);
        EXPECT_FALSE(fs::exists(old_copy()));
        EXPECT_FALSE(fs::exists(places.desktop_entry));
        EXPECT_NE(log.find("dort liegt kein Korvelin"), std::string::npos) << log;
    }
}

TEST(EarlyStart, ConfigFileFromTheSwitchBeforeTheEnvironment) {
    test::ScopedEnv env("KVN_CONFIG", "/env/config.toml");
    const auto from_switch = choose_config_path({"korvelin", "--config", "/given.toml"});
    EXPECT_EQ(from_switch.path, "/given.toml");
    EXPECT_TRUE(from_switch.custom);
    const auto from_env = choose_config_path({"korvelin"});
    EXPECT_EQ(from_env.path, "/env/config.toml");
    EXPECT_TRUE(from_env.custom);
    // nullopt takes the variable away while the outer guard is still in scope, leaving neither
    // switch nor environment.
    test::ScopedEnv unset("KVN_CONFIG", std::nullopt);
    EXPECT_FALSE(choose_config_path({"korvelin"}).custom);
}

}  // namespace
}  // namespace kvn
