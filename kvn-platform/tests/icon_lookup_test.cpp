#include "desktop/icon_lookup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fmt/format.h>

#include <chrono>
#include <thread>

#include "desktop/icon_theme.h"
#include "platform_test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using kvn::test::ScopedEnv;
using kvn::test::ScopedHome;
using kvn::test::TempDir;
using kvn::test::write_file;

using Names = std::vector<std::string>;

// HOME and the XDG folders in a fresh folder, the system's themes below the data folders, and
// icons of our own in the user's hicolor folder: in several sizes, only at 32 pixels, in two
// formats, and one without a theme.
class IconLookup : public ::testing::Test {
protected:
    IconLookup() {
        const fs::path hicolor = root_ / "data/icons/hicolor";
        write_file(hicolor / "16x16/apps/kvn-sized.png", "png");
        write_file(hicolor / "48x48/apps/kvn-sized.png", "png");
        write_file(hicolor / "scalable/apps/kvn-sized.svg", "svg");
        write_file(hicolor / "32x32/apps/kvn-only32.png", "png");
        write_file(hicolor / "22x22/apps/kvn-formats.xpm", "xpm");
        write_file(hicolor / "22x22/apps/kvn-formats.svg", "svg");
        write_file(root_ / "data/icons/kvn-unthemed.png", "png");
    }

    fs::path make_file(const std::string& name, std::string_view text, mode_t mode = 0644) {
        const fs::path path = root_ / "files" / name;
        write_file(path, text);
        ::chmod(path.c_str(), mode);
        return path;
    }

    TempDir root_;
    ScopedHome home_{root_.path()};
    ScopedEnv data_dirs_{"XDG_DATA_DIRS", "/usr/local/share:/usr/share"};
};

TEST_F(IconLookup, NamesForPaths) {
    const fs::path picture = make_file("logo.svg", "<svg/>");
    const fs::path icon_file = make_file("own-icon.txt", "not a picture");
    const fs::path fifo = root_ / "files/pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    struct Case {
        fs::path path;
        bool is_folder;
        IconCandidates expected;
    };
    const Case cases[] = {
        {root_ / "files/notes.d", true, Names{"folder"}},
        {make_file("a.txt", "x"), false, Names{"text-plain", "text-x-generic", "text-x-generic", "unknown"}},
        {make_file("run.sh", "#!/bin/sh\n", 0755), false,
         Names{"application-x-shellscript", "application-x-generic", "application-x-executable", "text-x-generic",
               "unknown"}},
        {picture, false, Names{"image-svg", "image-x-generic", "text-x-generic", "unknown"}},
        {make_file(".bashrc", "x"), false, Names{"text-x-generic", "unknown"}},
        {make_file("tool", "x", 0700), false, Names{"application-x-executable", "text-x-generic", "unknown"}},
        {root_ / "files/missing.kvnnotype", false, Names{"text-x-generic", "unknown"}},
        // Desktop entries: an Icon that names an existing regular file is the answer itself.
        {make_file("own.desktop", "[Desktop Entry]\nIcon=" + icon_file.string() + "\n"), false, icon_file},
        {make_file("gone.desktop", "[Desktop Entry]\nIcon=/nonexistent/kvn.png\n"), false,
         Names{"/nonexistent/kvn.png", "application-x-executable"}},
        {make_file("themed.desktop", "[Desktop Entry]\nIcon=accessories-text-editor\n"), false,
         Names{"accessories-text-editor", "application-x-executable"}},
        {make_file("suffixed.desktop", "[Desktop Entry]\nIcon=kvn-sized.png\n"), false,
         Names{"kvn-sized.png", "kvn-sized", "application-x-executable"}},
        {make_file("dotted.desktop", "[Desktop Entry]\nIcon=org.example.Tool\n"), false,
         Names{"org.example.Tool", "application-x-executable"}},
        {make_file("plain.desktop", "[Desktop Entry]\nName=No icon\n"), false, Names{"application-x-executable"}},
        {root_ / "files/unreadable.desktop", false, Names{"application-x-executable"}},
        // A device or a pipe named by a stranger's entry never reaches the picture decoder.
        {make_file("device.desktop", "[Desktop Entry]\nIcon=/dev/zero\n"), false,
         Names{"/dev/zero", "application-x-executable"}},
        {make_file("pipe.desktop", "[Desktop Entry]\nIcon=" + fifo.string() + "\n"), false,
         Names{fifo.string(), "application-x-executable"}},
        // Only ".desktop" in lower case is a desktop entry here.
        {make_file("Upper.DESKTOP", "[Desktop Entry]\nIcon=" + icon_file.string() + "\n"), false,
         Names{"application-x-desktop", "application-x-generic", "text-x-generic", "unknown"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(icon_names_for_path(c.path, c.is_folder), c.expected) << c.path;
    }
}

// The lookup gives the file that python3-xdg's IconTheme.getIconPath gives for the same name,
// size and theme, in the system's Adwaita and hicolor themes and with icons of our own.
// python3-xdg reads a missing Threshold, MinSize or MaxSize as 0 and takes the last format of
// the closest folder, so hicolor (which relies on those defaults) is compared at the sizes of
// its folders; the freedesktop rules in between are checked by the next test.
TEST_F(IconLookup, AgreesWithPythonXdg) {
    if (test::run_shell(std::string(test::system_python) + " -c 'import xdg.IconTheme' 2>/dev/null").status != 0) {
        GTEST_SKIP() << "python3-xdg is not installed (scripts/setup installs it)";
    }
    if (!fs::exists("/usr/share/icons/Adwaita/index.theme")) GTEST_SKIP() << "adwaita-icon-theme is not installed";
    struct Case {
        std::string theme;
        std::string name;
        int size;
    };
    std::vector<Case> cases;
    for (const int size : {8, 16, 20, 24, 32, 40, 48, 64, 100, 128, 256, 512, 1024}) {
        for (const char* name : {"folder", "user-home", "text-x-generic", "image-x-generic", "unknown",
                                 "x-office-document", "audio-x-generic", "user-trash", "folder-symbolic", "computer",
                                 "python3", "kvn-unthemed", "kvn-nothing"}) {
            cases.push_back({"Adwaita", name, size});
        }
        cases.push_back({"hicolor", "kvn-unthemed", size});
        cases.push_back({"hicolor", "kvn-nothing", size});
    }
    const std::pair<const char*, int> hicolor_cases[] = {
        {"kvn-sized", 16},  {"kvn-sized", 48},  {"kvn-sized", 128}, {"kvn-sized", 256}, {"kvn-only32", 32},
        {"kvn-formats", 22}, {"gvim", 48},      {"gvim", 64},       {"gvim", 128},      {"gvim", 256},
        {"openjdk-17", 16}, {"openjdk-17", 24}, {"openjdk-17", 32}, {"openjdk-17", 48}, {"folder", 48},
    };
    for (const auto& [name, size] : hicolor_cases) cases.push_back({"hicolor", name, size});

    std::string program = "from xdg.IconTheme import getIconPath\nfor theme, name, size in [\n";
    for (const Case& c : cases) program += fmt::format("    ('{}', '{}', {}),\n", c.theme, c.name, c.size);
    program += "]:\n    print(getIconPath(name, size, theme) or '')\n";
    TempDir scratch;
    const auto peer = test::run_python(scratch.path(), program);
    const auto expected = test::split_lines(peer.output);
    ASSERT_EQ(expected.size(), cases.size()) << peer.output;

    std::size_t found = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const auto ours = lookup_theme_icon(c.name, c.theme, static_cast<std::uint16_t>(c.size));
        EXPECT_EQ(ours ? ours->string() : "", expected[i]) << c.theme << " " << c.name << " " << c.size;
        if (ours) ++found;
    }
    EXPECT_GT(found, cases.size() / 2);
}

// Between the folders' sizes: a Threshold folder serves its size plus or minus 2, a Scalable
// folder its whole range, otherwise the closest folder wins; PNG before SVG before XPM.
TEST_F(IconLookup, FollowsTheFreedesktopSizeRules) {
    const fs::path own = root_ / "data/icons/hicolor";
    const std::tuple<const char*, int, fs::path> cases[] = {
        {"kvn-sized", 17, own / "16x16/apps/kvn-sized.png"},
        {"kvn-sized", 50, own / "48x48/apps/kvn-sized.png"},
        {"kvn-sized", 20, own / "scalable/apps/kvn-sized.svg"},
        {"kvn-sized", 300, own / "scalable/apps/kvn-sized.svg"},
        {"kvn-only32", 20, own / "32x32/apps/kvn-only32.png"},
        {"kvn-only32", 400, own / "32x32/apps/kvn-only32.png"},
        {"kvn-formats", 20, own / "22x22/apps/kvn-formats.svg"},
        {"kvn-formats", 100, own / "22x22/apps/kvn-formats.svg"},
    };
    for (const auto& [name, size, expected] : cases) {
        EXPECT_EQ(lookup_theme_icon(name, "hicolor", static_cast<std::uint16_t>(size)), expected) << name << " " << size;
    }
}

TEST_F(IconLookup, FindsTheFirstNameThatAThemeServes) {
    const fs::path adwaita_folder = "/usr/share/icons/Adwaita/48x48/places/folder.png";
    if (!fs::exists(adwaita_folder)) GTEST_SKIP() << "adwaita-icon-theme is not installed";
    EXPECT_EQ(find_icon_for_path(root_ / "any", true, 48, "Adwaita"), adwaita_folder);
    // A theme that does not exist leaves hicolor; a name no theme has leaves the next name.
    EXPECT_EQ(find_icon_for_path(make_file("g.desktop", "[Desktop Entry]\nIcon=kvn-sized\n"), false, 48, "NoSuchTheme"),
              root_ / "data/icons/hicolor/48x48/apps/kvn-sized.png");
    const auto generic = lookup_theme_icon("application-x-executable", "Adwaita", 48);
    ASSERT_TRUE(generic);
    EXPECT_EQ(find_icon_for_path(make_file("n.desktop", "[Desktop Entry]\nIcon=kvn-nothing\n"), false, 48, "Adwaita"),
              generic);
    // Sizes beyond 16 bits are asked as 65535.
    EXPECT_EQ(find_icon_for_path(root_ / "any", true, 70000, "Adwaita"), lookup_theme_icon("folder", "Adwaita", 65535));
    // With hicolor as the user's theme the answer is that of hicolor alone.
    EXPECT_EQ(find_icon_for_path(make_file("h.desktop", "[Desktop Entry]\nIcon=kvn-only32\n"), false, 16, "hicolor"),
              root_ / "data/icons/hicolor/32x32/apps/kvn-only32.png");
}

// An icon installed while the program runs, into a size folder that was missing at the first
// lookup, is found once the theme's listing is checked again (every 2 s).
TEST_F(IconLookup, FindsAnIconInstalledLater) {
    EXPECT_FALSE(lookup_theme_icon("kvn-later", "hicolor", 64));
    const fs::path installed = root_ / "data/icons/hicolor/64x64/apps/kvn-later.png";
    write_file(installed, "png");
    std::optional<fs::path> found;
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         !found && std::chrono::steady_clock::now() < until;
         std::this_thread::sleep_for(std::chrono::milliseconds(100)))
        found = lookup_theme_icon("kvn-later", "hicolor", 64);
    EXPECT_EQ(found, installed);
}

// Unthemed icons of programs installed under another prefix lie in that data folder's
// pixmaps; an icon of the theme with the same name still comes first.
TEST_F(IconLookup, FindsUnthemedIconsInEveryDataFolder) {
    const fs::path prefix = root_ / "prefix/share";
    const ScopedEnv data_dirs{"XDG_DATA_DIRS", prefix.string() + ":/usr/share"};
    write_file(prefix / "pixmaps/kvn-prefixed.png", "png");
    write_file(root_ / "data/pixmaps/kvn-own.xpm", "xpm");
    write_file(prefix / "pixmaps/kvn-sized.png", "png");
    EXPECT_EQ(lookup_theme_icon("kvn-prefixed", "hicolor", 48), prefix / "pixmaps/kvn-prefixed.png");
    EXPECT_EQ(lookup_theme_icon("kvn-own", "hicolor", 48), root_ / "data/pixmaps/kvn-own.xpm");
    EXPECT_EQ(lookup_theme_icon("kvn-sized", "hicolor", 48), root_ / "data/icons/hicolor/48x48/apps/kvn-sized.png");
}

// Worker threads look icons up at once; the theme is loaded for all of them alike.
TEST_F(IconLookup, ConcurrentLookups) {
    const fs::path expected = root_ / "data/icons/hicolor/48x48/apps/kvn-sized.png";
    std::vector<std::optional<fs::path>> found(8);
    std::vector<std::thread> threads;
    for (auto& slot : found) {
        threads.emplace_back([&slot] { slot = lookup_theme_icon("kvn-sized", "Adwaita", 48); });
    }
    for (auto& thread : threads) thread.join();
    for (const auto& result : found) EXPECT_EQ(result, expected);
}

// An icon name from a desktop entry is a name, never a path: it cannot reach files outside the
// theme folders.
TEST_F(IconLookup, IconNamesCannotLeaveTheThemes) {
    write_file(root_ / "evil.png", "png");
    const std::string climbing = "../../../../../evil";
    ASSERT_TRUE(fs::exists(root_ / "data/icons/hicolor/48x48/apps" / (climbing + ".png")));
    EXPECT_FALSE(lookup_theme_icon(climbing, "hicolor", 48));
    EXPECT_FALSE(lookup_theme_icon("kvn-sized", "../hicolor", 48));
    EXPECT_FALSE(lookup_theme_icon("", "hicolor", 48));
    const auto found = find_icon_for_path(make_file("c.desktop", "[Desktop Entry]\nIcon=" + climbing + "\n"), false, 48,
                                          "hicolor");
    EXPECT_NE(found, root_ / "evil.png");
    EXPECT_EQ(found, lookup_theme_icon("application-x-executable", "hicolor", 48));
}

// gsettings stand-ins on PATH tell the theme, fail, or are missing.
TEST_F(IconLookup, DesktopThemeFromGsettings) {
    const fs::path bin = root_ / "bin";
    const auto stub = [&](std::string_view script) {
        write_file(bin / "gsettings", fmt::format("#!/bin/sh\n{}\n", script));
        ::chmod((bin / "gsettings").c_str(), 0755);
    };
    ScopedEnv path("PATH", bin.string() + ":/usr/bin:/bin");
    stub("[ \"$*\" = 'get org.gnome.desktop.interface icon-theme' ] && echo \"'Papirus-Dark'\"");
    EXPECT_EQ(read_desktop_icon_theme(), "Papirus-Dark");
    stub("echo \"'Adwaita'\"; exit 1");
    EXPECT_EQ(read_desktop_icon_theme(), std::nullopt);
    stub("echo \"'../../tmp'\"");
    EXPECT_EQ(read_desktop_icon_theme(), std::nullopt);
    fs::remove(bin / "gsettings");
    {
        ScopedEnv only_bin("PATH", bin.string());
        EXPECT_EQ(read_desktop_icon_theme(), std::nullopt);
    }

    // The theme is asked once per process; without an answer it is hicolor.
    stub("exit 1");
    EXPECT_EQ(test::run_in_child([] { return icon_theme_name() == "hicolor" ? 0 : 1; }), 0);
}

// The real gsettings with its memory back-end answers like the command line does.
TEST_F(IconLookup, DesktopThemeFromRealGsettings) {
    if (!test::have_program("gsettings")) GTEST_SKIP() << "gsettings is not installed";
    ScopedEnv backend("GSETTINGS_BACKEND", "memory");
    const auto peer = test::run_shell("gsettings get org.gnome.desktop.interface icon-theme 2>/dev/null");
    if (peer.status != 0) GTEST_SKIP() << "the desktop interface schema is not installed";
    std::string expected = peer.output;
    while (!expected.empty() && (expected.back() == '\n' || expected.back() == '\'')) expected.pop_back();
    if (!expected.empty() && expected.front() == '\'') expected.erase(0, 1);
    EXPECT_EQ(read_desktop_icon_theme(), expected);
}

}  // namespace
}  // namespace kvn
