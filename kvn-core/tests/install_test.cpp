/*
 * Checks how a program's edition, version and file path are written as one line of text, parsed
 * back and put into words, and how a version is found inside a program file. The version search
 * runs on bytes in memory and on the same bytes in a file, then on the running test program
 * itself. The AppImage checks work on plain strings and need no such file on disk. The last test
 * starts a process of its own, because it watches what still works while a process exits.
 */
#include "lib/install.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "lib/program_file.h"
#include "lib/version.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::write_file;

// The path stands last and takes the rest of the line, so a path with spaces survives the round
// trip without quoting.
TEST(Install, TextFormRoundTrip) {
    const Install cases[] = {
        {std::nullopt, false, "3.2.8"},
        {std::nullopt, true, "3.2.8"},
        {"/home/anna/.local/bin/korvelin", false, "3.2.8"},
        {"/opt/mit Leerzeichen/Korvelin 2/korvelin", false, "10.0"},
        {"/a", true, "1"},
    };
    for (const Install& install : cases) {
        EXPECT_EQ(parse_install_text(install_text(install)), install) << install_text(install);
    }
    EXPECT_EQ(install_text(cases[2]), "download 3.2.8 /home/anna/.local/bin/korvelin");
    EXPECT_EQ(install_text(cases[1]), "store 3.2.8");
}

TEST(Install, ParseTable) {
    struct Case {
        const char* text;
        std::optional<Install> install;
    };
    // White space around the line is dropped, but exactly one space separates the parts, so the
    // doubled space gives no result. A letter or hyphen in the version refuses the whole line, and
    // the edition word must match in case.
    const Case cases[] = {
        {"download 3.2.8", Install{std::nullopt, false, "3.2.8"}},
        {"  store 3.2.8 \t\n", Install{std::nullopt, true, "3.2.8"}},
        {"download 3.2.8 /x/mein Programm", Install{"/x/mein Programm", false, "3.2.8"}},
        {"download", std::nullopt},
        {"download ", std::nullopt},
        {"Download 3.2.8", std::nullopt},
        {"download  3.2.8", std::nullopt},
        {"download 3.2.8a", std::nullopt},
        {"download 3.2-8", std::nullopt},
        {"portable 3.2.8", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_install_text(c.text), c.install) << c.text;
}

TEST(Install, DebugForm) {
    // The path's quotes and backslash come out escaped. The raw string shows the output as it is,
    // so the backslashes in it are really part of the expected text.
    EXPECT_EQ(install_debug_text(Install{"/a \"b\"\\c", false, "3.2.8"}),
              R"(Install { exe: Some("/a \"b\"\\c"), store: false, version: "3.2.8" })");
    EXPECT_EQ(install_debug_text(std::optional<Install>(Install{std::nullopt, true, "1.0"})),
              R"(Some(Install { exe: None, store: true, version: "1.0" }))");
    EXPECT_EQ(install_debug_text(std::optional<Install>()), "None");
}

TEST(Install, DescribeInstallation) {
    EXPECT_EQ(describe_installation(true, {std::nullopt, true, "3.2.8"}), "Store-Fassung 3.2.8");
    // For the Store edition the path is left out of the wording even when one is set.
    EXPECT_EQ(describe_installation(false, {"/x", true, "3.2.8"}), "the Store edition 3.2.8");
    EXPECT_EQ(describe_installation(true, {std::nullopt, false, "3.2.7"}), "heruntergeladene Fassung 3.2.7");
    EXPECT_EQ(describe_installation(false, {std::nullopt, false, "3.2.7"}), "the downloaded edition 3.2.7");
    EXPECT_EQ(describe_installation(true, {"/opt/k", false, "3.2.8"}), "heruntergeladene Fassung 3.2.8 (/opt/k)");
    EXPECT_EQ(describe_installation(false, {"/opt/k", false, "3.2.8"}), "the downloaded edition 3.2.8 (/opt/k)");
}

TEST(Install, EmbeddedVersionOfFiles) {
    TempDir dir;
    const std::string key = "Korvelin-Version=";
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<std::string> version;
    };
    // A value counts only when a semicolon ends it within 31 bytes. An unusable candidate does not
    // stop the search: after "3.2.8b;" it goes on to 3.2.9. In the chunk border row, 5 of the
    // key's 17 bytes lie in the first chunk and 12 in the next, so the reader must join them.
    const Case cases[] = {
        {"empty", "", std::nullopt},
        {"no key", "\x7f" "ELF and nothing", std::nullopt},
        {"empty value first", key + ";xx" + key + "3.2.7;", "3.2.7"},
        {"no end", key + "3.2.8", std::nullopt},
        {"31 bytes", key + std::string(31, '1') + ";", std::string(31, '1')},
        {"32 bytes", key + std::string(32, '1') + ";", std::nullopt},
        {"letter", key + "3.2.8b;" + key + "3.2.9;", "3.2.9"},
        {"bad UTF-8", key + "\xff;", std::nullopt},
        // Across the reader's 1 MiB chunks.
        {"at a chunk border", std::string((1 << 20) - 5, 'x') + key + "4.0.1;", "4.0.1"},
        {"a bad one before a border", std::string((1 << 20) - 30, 'x') + key + "x;" + std::string(40, 'y') + key + "4.1;",
         "4.1"},
        {"far behind", std::string(3 << 20, '\0') + key + "5.0;", "5.0"},
    };
    for (const Case& c : cases) {
        const fs::path file = dir / "prog";
        write_file(file, c.bytes);
        EXPECT_EQ(read_embedded_version(file), c.version) << c.what;
        EXPECT_EQ(find_embedded_version(c.bytes), c.version) << c.what;
    }
    // A file that cannot be opened gives an empty result, the same as a file without a version.
    EXPECT_EQ(read_embedded_version(dir / "missing"), std::nullopt);
}

// The marker is in every program that uses the version, this test program included.
TEST(Install, ProgramFileCarriesTheMarker) {
    EXPECT_EQ(program_version(), KVN_VERSION);
    EXPECT_EQ(read_embedded_version("/proc/self/exe"), KVN_VERSION);
    const Install self = current_install();
    EXPECT_EQ(self.version, KVN_VERSION);
    EXPECT_FALSE(self.store);
    ASSERT_TRUE(self.exe);
    EXPECT_EQ(fs::path(*self.exe), fs::read_symlink("/proc/self/exe"));
}

TEST(Install, AppImageOnlyWhenBothVariablesAreAbsoluteAndHoldTheExecutable) {
    const fs::path exe = "/tmp/.mount_K/usr/bin/korvelin";
    struct Case {
        const char *appimage, *appdir;
        std::optional<fs::path> file;
    };
    // A slash at the end of the mount folder makes no difference. The root folder is refused
    // although it holds the executable too, and "/tmp/.mount" is only a string prefix of
    // "/tmp/.mount_K", not a parent folder.
    const Case cases[] = {
        {"/x/K.AppImage", "/tmp/.mount_K", "/x/K.AppImage"},
        {"/x/K.AppImage", "/tmp/.mount_K/", "/x/K.AppImage"},
        {"/x/K.AppImage", nullptr, std::nullopt},
        {nullptr, "/tmp/.mount_K", std::nullopt},
        {"/x/K.AppImage", "tmp/.mount_K", std::nullopt},
        {"/x/K.AppImage", "/", std::nullopt},
        {"/x/K.AppImage", "/tmp/.mount", std::nullopt},  // whole components only
        {"/x/K.AppImage", "/opt", std::nullopt},
        {"K.AppImage", "/tmp/.mount_K", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(appimage_program_file(c.appimage, c.appdir, exe), c.file)
            << (c.appimage ? c.appimage : "-") << " " << (c.appdir ? c.appdir : "-");
    }
}

// It is -1 until the exit handler sets it to 0, and from then on the worker counts its asks here.
// It is global because std::atexit takes a plain function, so the handler cannot capture a local.
std::atomic<int> asks_after_exit{-1};

// A detached worker may still ask for the program's file while the process ends.
TEST(Install, TheProgramFileStaysReadableWhileTheProcessEnds) {
    // This style runs the test binary anew for the child, so nothing an earlier test made the
    // program keep is present there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Registered before the first ask, so it runs once what that ask kept is torn down.
            std::atexit([] {
                // The handler waits for two counted asks. The first may have returned just before
                // counting began, but the second surely started after it.
                asks_after_exit = 0;
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (asks_after_exit < 2 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
            });
            const fs::path exe = fs::read_symlink("/proc/self/exe");
            std::atomic<bool> asked{false};
            std::thread([&] {
                // The loop ends only with the process. Its references to exe and asked stay valid
                // because std::exit does not unwind the stack that holds them.
                for (;;) {
                    // A wrong path aborts the child, which then ends by a signal instead of with
                    // code 0.
                    if (program_file_path() != exe) std::abort();
                    if (asks_after_exit >= 0) ++asks_after_exit;
                    asked = true;
                }
            }).detach();
            while (!asked) std::this_thread::yield();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kvn
