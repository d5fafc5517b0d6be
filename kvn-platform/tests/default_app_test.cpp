/*
 * Checks how an extension becomes the name of its default application, how answers are cached, and
 * that the lookup agrees with xdg-mime. The fixture points the home, configuration and data
 * folders into a temporary tree; its tests write desktop entries and lists there and then ask
 * through name_for() or the lookup functions directly. Tests rewrite the lists between questions
 * and expect the new content to count at once, so the lookup itself must not remember earlier
 * answers. Remembering is the cache's part, which is tested without any files.
 */
#include "desktop/default_app.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "desktop/mime_data.h"
#include "platform_test_support.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;
using test::ScopedHome;
using test::TempDir;

// HOME and XDG folders in a temporary folder; the only system folders are `sys-config` and
// `sys-data` in it, and the MIME database is the real one, reached through the data home.
class DefaultAppTest : public testing::Test {
protected:
    DefaultAppTest() {
        fs::create_directories(root_ / "data");
        // XDG_DATA_DIRS names only the temporary system folder, so without this link no extension
        // would resolve to a type and every lookup would come back without a name.
        fs::create_symlink("/usr/share/mime", root_ / "data" / "mime");
    }

    fs::path config() const { return root_ / "config"; }
    fs::path data() const { return root_ / "data"; }
    fs::path sys_config() const { return root_ / "sys-config"; }
    fs::path sys_data() const { return root_ / "sys-data"; }

    void desktop_file(const fs::path& folder, const std::string& id, const std::string& name) {
        test::write_file(folder / "applications" / id,
                         "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=/bin/true %f\n");
    }

    std::optional<std::string> name_for(const std::string& extension, std::vector<std::string> desktops = {}) {
        return default_app_name_job(extension, desktops).name;
    }

    // Declared first because the members below take their paths from it; for the same reason it is
    // destroyed last.
    TempDir root_{"kvn-default-app"};
    ScopedHome home_{root_.path()};
    ScopedEnv config_dirs_{"XDG_CONFIG_DIRS", (root_ / "sys-config").string()};
    ScopedEnv data_dirs_{"XDG_DATA_DIRS", (root_ / "sys-data").string()};
};

TEST_F(DefaultAppTest, UserListNamesTheEntry) {
    desktop_file(data(), "viewer.desktop", "Viewer");
    test::write_file(config() / "mimeapps.list", "[Default Applications]\napplication/pdf=viewer.desktop\n");
    const DefaultAppResult result = default_app_name_job("pdf", {});
    EXPECT_EQ(result.name, "Viewer");
    // The result carries the extension along because apply_default_app_name() files the answer
    // under it.
    EXPECT_EQ(result.extension, "pdf");
    EXPECT_EQ(name_for("PDF"), "Viewer");  // extensions match in any case
    EXPECT_EQ(name_for("no-such-extension"), std::nullopt);
}

TEST_F(DefaultAppTest, WhatTheListsMean) {
    desktop_file(data(), "a.desktop", "A");
    desktop_file(sys_data(), "b.desktop", "B");
    desktop_file(data(), "c.desktop", "C");
    // Only [Default Applications] counts, and its keys match the type exactly.
    test::write_file(config() / "mimeapps.list",
                     "[Added Associations]\napplication/pdf=a.desktop\n[Default Applications]\nApplication/PDF=a.desktop\n");
    // Either line would give "A" if it counted: the first stands in the wrong section, the second
    // differs from application/pdf in case.
    EXPECT_EQ(name_for("pdf"), std::nullopt);

    // Empty ids are dropped and ids without a file skipped.
    test::write_file(config() / "mimeapps.list", "[Default Applications]\r\n  application/pdf = missing.desktop;;b.desktop; \r\n");
    // Carriage returns and blanks around key and value are ignored as well. Of the four parts,
    // missing.desktop has no file, the second is empty, and b.desktop is found in the system data
    // folder, so the name is "B".
    EXPECT_EQ(name_for("pdf"), "B");

    // The desktops' own lists come first, in the order of the desktop names.
    test::write_file(config() / "gnome-mimeapps.list", "[Default Applications]\napplication/pdf=c.desktop\n");
    // There is no list for ubuntu yet, so the search goes on to gnome's, which names c.desktop
    // ahead of the plain list's b.desktop.
    EXPECT_EQ(name_for("pdf", {"ubuntu", "gnome"}), "C");
    test::write_file(config() / "ubuntu-mimeapps.list", "[Default Applications]\napplication/pdf=a.desktop\n");
    EXPECT_EQ(name_for("pdf", {"ubuntu", "gnome"}), "A");
    // Without desktop names neither of the two desktop lists is read, and the plain list decides
    // again.
    EXPECT_EQ(name_for("pdf"), "B");

    // A folder with the entry's name in an earlier applications folder is no entry.
    fs::create_directories(data() / "applications" / "b.desktop");
    // The user's data folder is searched before the system one, so a mere existence check would
    // stop at the directory; the search must pass it and reach the regular file in sys_data().
    EXPECT_EQ(name_for("pdf"), "B");
}

TEST_F(DefaultAppTest, RelativeConfigFoldersAreIgnored) {
    desktop_file(data(), "rel.desktop", "Relative");
    const fs::path relative = "kvn-relative-config";
    test::write_file(root_ / "home" / relative / "mimeapps.list", "[Default Applications]\ntext/plain=rel.desktop\n");
    const fs::path cwd = fs::current_path();
    // From this folder the relative path does lead to a list naming rel.desktop, so a lookup that
    // accepted it would answer "Relative" and fail the test.
    fs::current_path(root_ / "home");
    ScopedEnv dirs("XDG_CONFIG_DIRS", relative.string() + ":" + sys_config().string());
    const auto name = name_for("txt");
    // The working directory belongs to the whole process, so it is put back before the result is
    // checked and before the temporary tree goes away.
    fs::current_path(cwd);
    EXPECT_EQ(name, std::nullopt);
}

TEST(DefaultAppCacheTest, AnswersAreRememberedAndShownOnlyWhileCurrent) {
    DefaultAppCache cache;
    EXPECT_EQ(cache.find("txt"), std::nullopt);
    EXPECT_EQ(apply_default_app_name(cache, true, 4, 4, {"Editor", "txt"}), "Editor");
    // The outer optional tells whether the extension has been remembered, the inner one whether it
    // has a name.
    EXPECT_EQ(cache.find("txt"), std::optional<std::optional<std::string>>("Editor"));
    // A late answer only fills the cache; no name is remembered as such.
    EXPECT_EQ(apply_default_app_name(cache, true, 3, 4, {std::nullopt, "pdf"}), std::nullopt);
    // in_place builds an outer value that holds an empty inner one. A plain nullopt would mean
    // that pdf was never asked for, which is the very difference tested here.
    EXPECT_EQ(cache.find("pdf"), std::optional<std::optional<std::string>>(std::in_place, std::nullopt));
    // The numbers match, so the caller gets a value to show even though no name was found, unlike
    // the nullopt for the late answer above.
    EXPECT_EQ(apply_default_app_name(cache, true, 5, 5, {std::nullopt, "png"}), "");
    // With the flag false nothing is to be shown although the numbers match, yet "X" still
    // replaces the remembered lack of a name for png.
    EXPECT_EQ(apply_default_app_name(cache, false, 5, 5, {"X", "png"}), std::nullopt);
    EXPECT_EQ(cache.find("png"), std::optional<std::optional<std::string>>("X"));
    cache.clear();
    EXPECT_EQ(cache.find("txt"), std::nullopt);
}

// xdg-mime finds the same entry in every place a list may stand.
TEST_F(DefaultAppTest, AgreesWithXdgMime) {
    if (!test::have_program("xdg-mime")) GTEST_SKIP() << "xdg-mime missing (scripts/setup installs xdg-utils)";
    struct Case {
        const char* what;
        std::vector<std::pair<fs::path, std::string>> lists;  // relative to the test root
        std::string desktops;
    };
    const std::string pdf = "[Default Applications]\napplication/pdf=";
    // Within a case each list names a different entry, so the answer tells which list won: in the
    // second case one.desktop would mean the plain list and two.desktop the desktop's own.
    const std::vector<Case> cases = {
        {"user list", {{"config/mimeapps.list", pdf + "one.desktop\n"}}, ""},
        {"desktop list before the plain one",
         {{"config/mimeapps.list", pdf + "one.desktop\n"}, {"config/x-test-mimeapps.list", pdf + "two.desktop\n"}},
         "X-Test"},
        {"system configuration", {{"sys-config/mimeapps.list", pdf + "two.desktop\n"}}, ""},
        {"user before system configuration",
         {{"sys-config/mimeapps.list", pdf + "two.desktop\n"}, {"config/mimeapps.list", pdf + "three.desktop\n"}}, ""},
        {"data folder list", {{"sys-data/applications/mimeapps.list", pdf + "three.desktop\n"}}, ""},
        {"defaults.list", {{"sys-data/applications/defaults.list", pdf + "one.desktop\n"}}, ""},
        {"added associations do not count",
         {{"config/mimeapps.list", "[Added Associations]\napplication/pdf=two.desktop\n"},
          {"data/applications/defaults.list", pdf + "three.desktop\n"}},
         ""},
    };
    desktop_file(data(), "one.desktop", "One");
    desktop_file(sys_data(), "two.desktop", "Two");
    desktop_file(data(), "three.desktop", "Three");
    for (const Case& c : cases) {
        // The cases share one tree, so lists left by the previous case would decide the next. Any
        // path a new case writes has to be added here; removing a file that does not exist is no
        // error.
        for (const char* stale : {"config/mimeapps.list", "config/x-test-mimeapps.list", "sys-config/mimeapps.list",
                                  "sys-data/applications/mimeapps.list", "sys-data/applications/defaults.list",
                                  "data/applications/defaults.list"}) {
            fs::remove(root_ / stale);
        }
        for (const auto& [path, text] : c.lists) test::write_file(root_ / path, text);
        // xdg-mime works out the desktop from these variables, so the session the tests run in
        // must not show through. The folders set by the fixture reach it through the inherited
        // environment.
        const std::string env = "env -u KDE_SESSION_VERSION -u DESKTOP_SESSION XDG_CURRENT_DESKTOP=" +
                                test::shell_quoted(c.desktops) + " ";
        const test::ShellRun peer = test::run_shell(env + "xdg-mime query default application/pdf 2>/dev/null");
        std::string id = peer.output;
        while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
        std::vector<std::string> desktops;
        // List file names use the lower-case desktop name: "X-Test" becomes "x-test" and leads to
        // x-test-mimeapps.list.
        if (!c.desktops.empty()) desktops = lowercase_segments(c.desktops, ':');
        const auto found = default_application_for_mime("application/pdf", desktops);
        // Asserted rather than expected because the next line dereferences the result.
        ASSERT_TRUE(found) << c.what;
        EXPECT_EQ(found->filename().string(), id) << c.what;
        const std::string name = id == "one.desktop" ? "One" : id == "two.desktop" ? "Two" : "Three";
        // The lookup above starts from the MIME type; this one also takes the step from extension
        // to type and reads the name from the entry.
        EXPECT_EQ(name_for("pdf", desktops), name) << c.what;
    }
}

}  // namespace
}  // namespace kvn
