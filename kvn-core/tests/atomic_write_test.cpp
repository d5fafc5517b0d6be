#include "config/atomic_write.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using kvn::test::read_file;
using kvn::test::run_in_child;
using kvn::test::TempDir;
using kvn::test::write_file;

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AtomicWrite, ReplacesTheFileAndLeavesNoTemporary) {
    TempDir dir;
    write_file(dir / "config.toml", "old");
    ASSERT_TRUE(write_file_atomic(dir / "config.toml", "new text", true));
    EXPECT_EQ(read_file(dir / "config.toml"), "new text");
    ASSERT_TRUE(write_file_atomic(dir / "neu.toml", "", false));
    EXPECT_EQ(read_file(dir / "neu.toml"), "");
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"config.toml", "neu.toml"}));
}

TEST(AtomicWrite, TemporaryNames) {
    const std::string pid = std::to_string(::getpid());
    EXPECT_EQ(atomic_temp_path("/m/config.toml", 0), fs::path("/m/.config.toml." + pid + "-0.tmp"));
    EXPECT_EQ(atomic_temp_path("/m/.kvn-reihenfolge.toml", 1),
              fs::path("/m/.kvn-reihenfolge.toml." + pid + "-1.tmp"));
    EXPECT_EQ(atomic_temp_path("instanz.pid", 7), fs::path(".instanz.pid." + pid + "-7.tmp"));
}

TEST(AtomicWrite, PathsWithoutFileNameFailAndTouchNothing) {
    TempDir dir;
    for (fs::path target : {fs::path("/"), dir / "sub" / "..", dir / ".", dir.path() / ""}) {
        auto result = write_file_atomic(target, "x", false);
        ASSERT_FALSE(result) << target;
        EXPECT_EQ(result.error().kind, IoErrorKind::invalid_input) << target;
        EXPECT_EQ(result.error().message, "no file name") << target;
    }
    EXPECT_TRUE(names_in(dir.path()).empty());
}

TEST(AtomicWrite, FailureKeepsTheTargetAndRemovesTheTemporary) {
    TempDir dir;
    fs::create_directory(dir / "ziel");
    write_file(dir / "ziel" / "inhalt", "bleibt");
    auto result = write_file_atomic(dir / "ziel", "x", true);  // a rename cannot replace a folder
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().os_error, 0);
    EXPECT_EQ(read_file(dir / "ziel" / "inhalt"), "bleibt");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"ziel"});

    auto missing = write_file_atomic(dir / "fehlt" / "config.toml", "x", true);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, IoErrorKind::not_found);
}

TEST(AtomicWrite, NewFileGetsModeFromUmask) {
    TempDir dir;
    int status = run_in_child([&] {
        ::umask(027);
        if (!write_file_atomic(dir / "a", "x", false)) return 2;
        struct stat st {};
        if (::stat((dir / "a").c_str(), &st) != 0) return 3;
        return (st.st_mode & 0777) == 0640 ? 0 : 4;
    });
    EXPECT_EQ(status, 0);
}

// Others may write into menu folders: whatever sits at a temporary name is never opened,
// truncated or followed; the write takes the next name and still succeeds.
TEST(AtomicWrite, PlantedLinksAndLeftoversAtTheTemporaryNameAreNotTouched) {
    TempDir dir;
    const fs::path target = dir / "menu" / ".kvn-reihenfolge.toml";
    fs::create_directories(target.parent_path());
    write_file(dir / "secret", "geheim");
    write_file(target, "alt");
    const auto next = next_temp_file_counter();
    fs::create_symlink(dir / "secret", atomic_temp_path(target, next));
    fs::create_symlink(dir / "nowhere", atomic_temp_path(target, next + 1));  // dangling
    write_file(atomic_temp_path(target, next + 2), "leftover");

    ASSERT_TRUE(write_file_atomic(target, "neu", true));
    EXPECT_EQ(read_file(target), "neu");
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(read_file(dir / "secret"), "geheim");
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
    EXPECT_EQ(read_file(atomic_temp_path(target, next + 2)), "leftover");
    EXPECT_EQ(fs::read_symlink(atomic_temp_path(target, next)), dir / "secret");
    EXPECT_EQ(names_in(target.parent_path()).size(), 4u);  // the target and the three plants
}

// A link at the target itself is replaced, not written through.
TEST(AtomicWrite, LinkAtTheTargetIsReplaced) {
    TempDir dir;
    write_file(dir / "other", "fremd");
    fs::create_symlink(dir / "other", dir / "config.toml");
    ASSERT_TRUE(write_file_atomic(dir / "config.toml", "eigen", false));
    EXPECT_FALSE(fs::is_symlink(dir / "config.toml"));
    EXPECT_EQ(read_file(dir / "config.toml"), "eigen");
    EXPECT_EQ(read_file(dir / "other"), "fremd");
}

// One version of the file: a number and a body whose length and letters follow from it.
std::string version_text(int n) {
    std::string text = std::to_string(n) + ":";
    text.append(20'000 + (n % 7) * 3'000, static_cast<char>('a' + n % 26));
    return text + "\nend\n";
}

bool is_whole_version(const std::string& text) {
    auto colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || colon > 9) return false;
    for (std::size_t i = 0; i < colon; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return text == version_text(std::stoi(text.substr(0, colon)));
}

// A process killed at any moment of a save leaves the previous file or the new one.
TEST(AtomicWrite, SurvivesKillAtRandomPoints) {
    TempDir dir;
    const fs::path target = dir / "config.toml";
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delay_us(0, 1'500);
    int saw_new = 0;
    for (int round = 0; round < 200; ++round) {
        write_file(target, version_text(0));
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            for (int n = 1;; ++n) {
                if (!write_file_atomic(target, version_text(n), (n % 2) == 0)) ::_exit(3);
                if (n == 1) ::close(ready[1]);
            }
        }
        ::close(ready[1]);
        // Every other round the kill waits until a first save went through, so later saves
        // are interrupted too, however slow the machine starts the child.
        if (round % 2 == 1) {
            char byte;
            while (::read(ready[0], &byte, 1) < 0 && errno == EINTR) {
            }
        }
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed in round " << round;
        const std::string text = read_file(target);
        ASSERT_TRUE(is_whole_version(text)) << "round " << round << ": " << text.size() << " bytes";
        if (text != version_text(0)) ++saw_new;
    }
    EXPECT_GT(saw_new, 0);
}

}  // namespace
}  // namespace kvn
