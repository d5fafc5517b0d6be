/*
 * Checks where the autostart entry lies, how it is worded, and when it is written, replaced or
 * removed, on real files below a temporary directory. The fixture redirects the home and
 * configuration folders there, so the code under test and the tests look at the same file. Tests
 * drive that file through write_autostart_entry, with true to write and false to remove, and
 * compare its bytes with autostart_entry_text. Files planted by hand show which existing content
 * counts as the program's own and which makes the call fail and stay off the file.
 */
#include "desktop/autostart.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform_test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using kvn::test::read_file;
using kvn::test::ScopedEnv;
using kvn::test::ScopedHome;
using kvn::test::TempDir;
using kvn::test::write_file;

class Autostart : public ::testing::Test {
protected:
    // Spelled out instead of taken from autostart_entry_path, so that EntryPlace compares against
    // an independent value.
    fs::path entry() const { return root_ / "config/autostart/korvelin.desktop"; }

    TempDir root_;
    // Declared after root_ because members are initialised in declaration order and this one needs
    // root_.path().
    ScopedHome home_{root_.path()};
};

TEST_F(Autostart, EntryPlace) {
    EXPECT_EQ(autostart_entry_path(), entry());
    {
        // A relative XDG_CONFIG_HOME is ignored, and the place falls back to .config below HOME.
        ScopedEnv config("XDG_CONFIG_HOME", "relative/cfg");
        EXPECT_EQ(autostart_entry_path(), root_ / "home/.config/autostart/korvelin.desktop");
    }
    ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
    // Both overrides last to the end of the test, so all calls below run without any place for the
    // entry.
    ScopedEnv home("HOME", std::nullopt);
    EXPECT_EQ(autostart_entry_path(), std::nullopt);
    EXPECT_EQ(write_autostart_entry("/usr/bin/korvelin", true), Result<void>(fail("HOME nicht gesetzt")));
    EXPECT_EQ(write_autostart_entry("/usr/bin/korvelin", false), Result<void>(fail("HOME nicht gesetzt")));
    EXPECT_FALSE(autostart_entry_exists());
}

TEST_F(Autostart, EntryText) {
    // Two escapings add up: quoting in Exec puts a backslash before a quote, dollar, backtick or
    // backslash, then the desktop file's string rule doubles backslashes. So $x is stored with two
    // backslashes before it, and one backslash becomes four. A line feed needs only the second
    // step. A percent sign is doubled, since a single one starts a field code, and such a path is
    // started through env.
    const std::pair<std::string, std::string> cases[] = {
        {"/home/a/.local/bin/korvelin", "\"/home/a/.local/bin/korvelin\""},
        {"/opt/my \"tool\"/$x`y`", "\"/opt/my \\\\\"tool\\\\\"/\\\\$x\\\\`y\\\\`\""},
        {"/opt/back\\slash", "\"/opt/back\\\\\\\\slash\""},
        {"/opt/100%/korvelin", "env \"/opt/100%%/korvelin\""},
        {"/opt/line\nfeed", "\"/opt/line\\nfeed\""},
    };
    for (const auto& [exe, exec] : cases) {
        EXPECT_EQ(autostart_entry_text(exe), "[Desktop Entry]\nType=Application\nName=Korvelin\nExec=" + exec +
                                                 "\nX-GNOME-Autostart-enabled=true\n");
    }
}

// What is written passes desktop-file-validate, also for paths that need escaping.
TEST_F(Autostart, WrittenEntriesAreValid) {
    if (!test::have_program("desktop-file-validate")) {
        GTEST_SKIP() << "desktop-file-validate is not installed (scripts/setup installs desktop-file-utils)";
    }
    for (const char* exe : {"/home/a/.local/bin/korvelin", "/opt/my \"tool\"/$x`y`", "/opt/back\\slash",
                            "/opt/100%/korvelin", "/opt/line\nfeed/korvelin", "/opt/Prögramme/korvelin"}) {
        // Each turn writes over the entry of the turn before, so the program must also recognise
        // its own entries with escaped paths.
        ASSERT_TRUE(write_autostart_entry(exe, true)) << exe;
        const auto check = test::run_shell("desktop-file-validate " + test::shell_quoted(entry().string()) + " 2>&1");
        EXPECT_EQ(check.status, 0) << exe << "\n" << check.output;
        // The validator can print warnings and still exit with 0, so its output must be empty too.
        EXPECT_EQ(check.output, "") << exe;
    }
}

TEST_F(Autostart, EnableAndDisable) {
    EXPECT_FALSE(autostart_entry_exists());
    EXPECT_TRUE(write_autostart_entry("/usr/bin/korvelin", false));  // nothing to remove
    ASSERT_TRUE(write_autostart_entry("/usr/bin/korvelin", true));  // the folder is created
    EXPECT_TRUE(autostart_entry_exists());
    EXPECT_EQ(read_file(entry()), autostart_entry_text("/usr/bin/korvelin"));
    // A moved program rewrites its own entry.
    ASSERT_TRUE(write_autostart_entry("/home/a/.local/bin/korvelin", true));
    EXPECT_EQ(read_file(entry()), autostart_entry_text("/home/a/.local/bin/korvelin"));
    ASSERT_TRUE(write_autostart_entry("/home/a/.local/bin/korvelin", false));
    EXPECT_FALSE(fs::exists(entry()));
    // Switched off in the desktop's session settings, it is still ours.
    write_file(entry(), "[Desktop Entry]\nType=Application\nName=Korvelin\nExec=\"/x\"\nX-GNOME-Autostart-enabled=false\n");
    // The planted entry differs in both its path and its enabled flag, so neither decides whether
    // an entry is ours.
    EXPECT_TRUE(write_autostart_entry("/usr/bin/korvelin", true));
    EXPECT_EQ(read_file(entry()), autostart_entry_text("/usr/bin/korvelin"));
    // The desktop's startup settings add a program by copying its application entry here.
    write_file(entry(), application_entry_text("/home/a/.local/bin/korvelin"));
    EXPECT_TRUE(autostart_entry_exists());
    EXPECT_TRUE(write_autostart_entry("/usr/bin/korvelin", false));
    EXPECT_FALSE(fs::exists(entry()));
    write_file(entry(), application_entry_text("/home/a/.local/bin/korvelin"));
    EXPECT_TRUE(write_autostart_entry("/usr/bin/korvelin", true));
    EXPECT_EQ(read_file(entry()), autostart_entry_text("/usr/bin/korvelin"));

    // A path that is not UTF-8 cannot be written into an entry.
    EXPECT_FALSE(write_autostart_entry("/opt/\xff/korvelin", true));
    // The refused write leaves the earlier entry whole.
    EXPECT_EQ(read_file(entry()), autostart_entry_text("/usr/bin/korvelin"));
}

// An entry at our place that this program did not write is neither replaced nor removed.
TEST_F(Autostart, ForeignEntriesAreLeftAlone) {
    // Near misses of our own text: an unquoted command with an argument, one key too many, another
    // name, an application entry with an added line, and an empty file.
    const std::string foreign_texts[] = {
        "[Desktop Entry]\nType=Application\nName=Korvelin\nExec=korvelin --settings\n",
        "[Desktop Entry]\nType=Application\nName=Korvelin\nExec=\"/x\"\nX-GNOME-Autostart-enabled=true\nHidden=true\n",
        "[Desktop Entry]\nType=Application\nName=My wrapper\nExec=/home/a/start.sh\n",
        application_entry_text("/usr/bin/korvelin") + "Hidden=true\n",
        "",
    };
    for (const std::string& text : foreign_texts) {
        write_file(entry(), text);
        const auto enabled = write_autostart_entry("/usr/bin/korvelin", true);
        EXPECT_FALSE(enabled);
        if (!enabled) {
            EXPECT_NE(enabled.error().find(entry().string()), std::string::npos);
        }
        // Removing fails here, whereas with no file at all it succeeds.
        EXPECT_FALSE(write_autostart_entry("/usr/bin/korvelin", false));
        EXPECT_EQ(read_file(entry()), text);
        EXPECT_TRUE(autostart_entry_exists());
    }
    // A link in our place (a managed dotfile) is not followed, replaced or removed.
    fs::remove(entry());
    const fs::path target = root_ / "dotfiles/korvelin.desktop";
    // The target holds exactly our own text, so the refusals below come from the link and not from
    // the content.
    write_file(target, autostart_entry_text("/usr/bin/korvelin"));
    fs::create_symlink(target, entry());
    EXPECT_FALSE(write_autostart_entry("/opt/korvelin", true));
    EXPECT_FALSE(write_autostart_entry("/opt/korvelin", false));
    EXPECT_TRUE(fs::is_symlink(entry()));
    EXPECT_EQ(read_file(target), autostart_entry_text("/usr/bin/korvelin"));
}

}  // namespace
}  // namespace kvn
