/*
 * Checks the Linux answers about desktop entries, icons, hidden files, drive folders and the local
 * time offset. Tests that depend on environment variables run in a child process, set the
 * variables there first and report back by a number, zero meaning success. The hidden-files test
 * instead changes settings shared by the whole process and puts them back at its end. Drive
 * folders are looked up in temporary folders passed to the constructor, so the machine's real
 * mounts play no part.
 */
#include "platform/linux_platform.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "read/folder_read.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using kvn::test::ScopedEnv;
using kvn::test::TempDir;
using kvn::test::write_file;

// The language and the desktop are read once per process: each run is a child of its own.
TEST(LinuxPlatform, DesktopEntries) {
    TempDir dir;
    // The child removes LANGUAGE and LC_ALL because both would override the LC_MESSAGES value set
    // for the cases. Failures are printed and counted there, and the parent compares only the
    // count.
    const int failures = kvn::test::run_in_child([&dir] {
        ::unsetenv("LANGUAGE");
        ::unsetenv("LC_ALL");
        ::setenv("LC_MESSAGES", "de_AT.UTF-8", 1);
        ::setenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME", 1);
        struct Case {
            const char* text;
            std::optional<std::string> name;
            std::optional<std::string> url;
            bool hidden;
            bool generic_icon;
        };
        // For de_AT the name with the country wins over Name[de], which wins over plain Name. The
        // desktop value is a list split at colons, so "ubuntu:GNOME" satisfies "KDE;GNOME;" but
        // not "KDE;XFCE;". An icon made of blanks counts as none and asks for the generic one.
        const Case cases[] = {
            {"[Desktop Entry]\nName=Editor\nName[de]=Bearbeiter\nName[de_AT]=Editor AT\nIcon=ed\n", "Editor AT",
             std::nullopt, false, false},
            {"[Desktop Entry]\nType=Link\nURL=https://a.example/x\\sy\nIcon=  \n", std::nullopt,
             "https://a.example/x y", false, true},
            // A link's file address is listed by its local path, so a folder behind it can open.
            {"[Desktop Entry]\nType=Link\nURL=file:///srv/Mein%20Ziel\nIcon=x\n", std::nullopt, "/srv/Mein Ziel",
             false, false},
            {"[Desktop Entry]\nName=N\nNoDisplay=true\nIcon=x\n", "N", std::nullopt, true, false},
            {"[Desktop Entry]\nName=N\nOnlyShowIn=KDE;XFCE;\n", "N", std::nullopt, true, true},
            {"[Desktop Entry]\nName=N\nOnlyShowIn=KDE;GNOME;\n", "N", std::nullopt, false, true},
            {"[Desktop Entry]\nName=N\nNotShowIn=GNOME;\n", "N", std::nullopt, true, true},
            {"# made by hand\n\n[Desktop Entry]\n", std::nullopt, std::nullopt, false, true},  // names nothing
        };
        const LinuxPlatform platform;
        int bad = 0;
        // The counter runs on through the second loop, so each text gets a file name of its own
        // and the number in a message points to one case.
        int i = 0;
        for (const auto& c : cases) {
            const fs::path path = dir / ("e" + std::to_string(i++) + ".desktop");
            write_file(path, c.text);
            const auto entry = platform.load_desktop_entry(path);
            // The generic icon is meant for the "desktop" ending only, so the same file asked
            // about as "txt" must give false.
            const bool ok = entry && entry->display_name == c.name && entry->url == c.url &&
                            entry->hidden == c.hidden &&
                            platform.needs_generic_icon(path, "desktop", std::nullopt) == c.generic_icon &&
                            !platform.needs_generic_icon(path, "txt", std::nullopt);
            if (!ok) {
                std::fprintf(stderr, "case %d failed\n", i - 1);
                ++bad;
            }
        }
        // Readable, but no desktop entry (a foreign file, or one whose first group is another):
        // no entry, so no launcher in the programs menu.
        const char* foreign[] = {"", "Name=N\nExec=x\n", "[Desktop Action new]\n[Desktop Entry]\nName=N\n",
                                 "  \n# c\nType=Application\n[Desktop Entry]\n"};
        for (const char* text : foreign) {
            const fs::path path = dir / ("f" + std::to_string(i++) + ".desktop");
            write_file(path, text);
            if (platform.load_desktop_entry(path)) {
                std::fprintf(stderr, "foreign text %d gave an entry\n", i - 1);
                ++bad;
            }
        }
        // Not readable as a regular file: nothing, and no generic-icon verdict.
        ::mkfifo((dir / "pipe.desktop").c_str(), 0600);
        // Opening a pipe for reading normally blocks until a writer comes, so the loader has to
        // recognise the pipe or this test would hang.
        fs::create_directory(dir / "folder.desktop");
        for (const char* name : {"pipe.desktop", "folder.desktop", "missing.desktop"}) {
            if (platform.load_desktop_entry(dir / name) ||
                platform.needs_generic_icon(dir / name, "desktop", std::nullopt)) {
                std::fprintf(stderr, "%s gave an entry\n", name);
                ++bad;
            }
        }
        return bad;
    });
    EXPECT_EQ(failures, 0);
}

// None of these paths needs to exist. A path with two leading slashes is not taken for a network
// share here.
TEST(LinuxPlatform, FixedAnswers) {
    const LinuxPlatform platform;
    EXPECT_FALSE(platform.own_icon("/x/a.exe", "exe"));
    EXPECT_TRUE(platform.folder_localized_names("/x").empty());
    EXPECT_FALSE(platform.is_network_path("//server/share"));
    EXPECT_FALSE(platform.desktop_shows_hidden_files());
}

TEST(LinuxPlatform, HiddenFilesFromTheStoredAnswerOrTheInstalledSource) {
    const LinuxPlatform platform;
    set_desktop_shows_hidden(true);
    EXPECT_TRUE(platform.desktop_shows_hidden_files());
    // The variable is static so the function below can count its calls without capturing anything.
    static int asked = 0;
    set_desktop_hidden_files_source([] {
        ++asked;
        return false;
    });
    // An installed source wins over the stored answer, which is still true at this point, and it
    // is asked once per query.
    EXPECT_FALSE(platform.desktop_shows_hidden_files());
    EXPECT_EQ(asked, 1);
    // Removing the source brings the stored answer back.
    set_desktop_hidden_files_source(nullptr);
    EXPECT_TRUE(platform.desktop_shows_hidden_files());
    // The stored answer outlives this test, and FixedAnswers expects false in the same process.
    set_desktop_shows_hidden(false);
}

TEST(LinuxPlatform, DriveFoldersSortedWithoutRepeats) {
    TempDir dir;
    for (const char* d : {"run/Stick", "run/Alpha", "mnt/nas", "mnt/Stick"}) fs::create_directories(dir / d);
    write_file(dir / "mnt/file", "");
    // The run folder is given twice and one folder is missing. Neither may cause a repeat or an
    // error.
    const LinuxPlatform platform({dir / "run", dir / "missing", dir / "mnt", dir / "run"});
    // Sorting goes by the full path, with capitals before small letters, so Stick comes before
    // nas. The two Stick folders have different parents and both stay, while the plain file in mnt
    // is left out.
    EXPECT_EQ(platform.list_drive_folders(),
              (std::vector<fs::path>{dir / "mnt/Stick", dir / "mnt/nas", dir / "run/Alpha", dir / "run/Stick"}));
    EXPECT_TRUE(LinuxPlatform({dir / "missing"}).list_drive_folders().empty());
}

TEST(LinuxPlatform, LocalUtcOffset) {
    const int status = kvn::test::run_in_child([] {
        ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        ::tzset();
        // The zone is spelled out as a rule, so no zone database is needed. In this notation
        // "CET-1" means one hour east of UTC, which gives 3600 seconds in winter and 7200 in
        // summer.
        const LinuxPlatform platform;
        const bool winter = platform.local_utc_offset(1'704'067'200, 0) == 3600;  // 2024-01-01
        const bool summer = platform.local_utc_offset(1'719'792'000, 0) == 7200;  // 2024-07-01
        return winter && summer ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace kvn
