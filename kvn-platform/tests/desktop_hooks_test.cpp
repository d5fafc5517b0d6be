/*
 * Checks that folder_behind() turns a link entry into the local folder it names and hands back
 * other paths unchanged, whether they exist or not.
 */
#include "desktop/desktop_hooks.h"

#include <gtest/gtest.h>

#include "platform_test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using kvn::test::TempDir;
using kvn::test::write_file;

std::string link_entry(const std::string& url) {
    return "[Desktop Entry]\nType=Link\nName=Link\nURL=" + url + "\n";
}

// The folder probe resolves each menu folder: folders and links to them stand for themselves,
// a link entry (".desktop" in any case) for the folder it names.
TEST(DesktopHooks, FolderBehindAMenuPath) {
    TempDir root;
    const fs::path folder = root / "Projects";
    fs::create_directories(folder);
    write_file(root / "notes.txt", "x");
    fs::create_symlink(folder, root / "linked");
    write_file(root / "Projects.desktop", link_entry("file://" + folder.string()));
    // Two variations at once: the suffix in mixed case and a plain path in place of a file URL.
    write_file(root / "Tool.Desktop", link_entry(folder.string()));
    write_file(root / "to-file.desktop", link_entry("file://" + (root / "notes.txt").string()));
    write_file(root / "web.desktop", link_entry("https://example.org/"));
    write_file(root / "gone.desktop", link_entry("file:///nonexistent/kvn"));
    // A real folder with the suffix: the name alone must not make it a link entry.
    fs::create_directories(root / "folder.desktop");

    const auto hooks = make_desktop_hooks();
    // Each pair is the path asked and the answer expected. The symlink stays as it is and is not
    // resolved to Projects; entries that lead to a file, the web or nowhere stand for themselves.
    const std::pair<fs::path, fs::path> cases[] = {
        {folder, folder},
        {root / "linked", root / "linked"},
        {root / "Projects.desktop", folder},
        {root / "Tool.Desktop", folder},
        {root / "to-file.desktop", root / "to-file.desktop"},
        {root / "web.desktop", root / "web.desktop"},
        {root / "gone.desktop", root / "gone.desktop"},
        {root / "folder.desktop", root / "folder.desktop"},
        {root / "notes.txt", root / "notes.txt"},
        {root / "missing", root / "missing"},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(hooks->folder_behind(path), expected) << path;
}

}  // namespace
}  // namespace kvn
