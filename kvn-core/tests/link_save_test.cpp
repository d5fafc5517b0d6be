/*
 * Exercises saving web links as .url files in real temporary folders: the names and labels
 * offered, the search for an address or name already there, replacing, keeping both, and the icons
 * kept in the .symbole folder. Most tests set up a folder by hand, make one or more calls and then
 * read the files back, so they check what is on disk as well as the returned path. Within a test
 * the steps often build on the files left by the step before, so their order matters. The two
 * tests of failing replacements run the call without root rights, since root would not be stopped
 * by the folder's permissions.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "test_support.h"
#include "weblink/link_file.h"
#include "weblink/link_save.h"
#include "weblink/url_file_write.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;

// An unreadable link becomes a visible word, so a comparison fails with a clear message instead of
// reading an empty optional.
std::string link_of(const fs::path& path) {
    return read_web_link(path).value_or("<none>");
}

TEST(LinkSave, AddressShapes) {
    // The question mark comes after the hash here, so it belongs to the fragment and is no query.
    // In the next address it comes first and makes a real query.
    EXPECT_TRUE(is_plain_page_url("https://example.org/a#part?x"));
    EXPECT_FALSE(is_plain_page_url("https://example.org/a?q=1#part"));
    EXPECT_FALSE(is_plain_page_url("not an address"));

    const std::string head(75, 'a');
    const std::string tail(75, 'z');
    const std::string exact = head + tail;  // 150 characters: shown whole
    EXPECT_EQ(shortened_address(exact), exact);
    // With 151 characters the middle one gives way to the ellipsis, leaving 75 on each side.
    EXPECT_EQ(shortened_address(head + "m" + tail), head + "…" + tail);
    // Characters, not bytes: 151 of them with multi-byte letters.
    std::string wide;
    // Each of these letters takes two bytes in UTF-8, 302 in all. A cut counted in bytes would
    // keep too few letters and could split one in half.
    for (int i = 0; i < 151; ++i) wide += "ä";
    std::string wide_head;
    for (int i = 0; i < 75; ++i) wide_head += "ä";
    EXPECT_EQ(shortened_address(wide), wide_head + "…" + wide_head);
}

TEST(LinkSave, KeepBothWord) {
    struct Case {
        const char* url;
        const char* name;
        const char* want;
    };
    // The word comes from the last non-empty part of the path, without query, fragment or the
    // .html ending, and with underscores and hyphens as spaces. An address without a path gives no
    // word, and one that matches the name after decoding adds nothing. The long row is cut after
    // "on", 29 characters in, so that no word is broken.
    const Case cases[] = {
        {"https://example.org/docs/user_guide.html", "Guide", "Guide (user guide)"},
        {"https://example.org/docs/user_guide.html?x=1#top", "Guide", "Guide (user guide)"},
        {"https://example.org/", "Start", "Start"},
        {"https://example.org", "Start", "Start"},
        {"https://example.org/a/b//", "Name", "Name (b)"},
        {"https://example.org/archive.tar.backup", "Name", "Name (archive.tar.backup)"},
        {"https://example.org/Tom&amp;Jerry", "Tom&Jerry", "Tom&Jerry"},
        {"https://example.org/a-very-long-word-that-goes-on-and-on-forever", "X",
         "X (a very long word that goes on)"},
    };
    for (const Case& c : cases) EXPECT_EQ(keep_both_name(c.url, c.name), c.want) << c.url;
}

TEST(LinkSave, FolderLabels) {
    // The second menu path ends in a slash on purpose: folders below it must get the same kind of
    // label as those below the first.
    const std::vector<LinkMenuFolder> menus{{"/m/main", "Main"}, {"/x/extra/", "extra"}};
    EXPECT_EQ(link_folder_label(menus, "/o", "/m/main"), "Main");
    // Below a menu only the steps from it are shown, without the menu's own name. The menu folder
    // itself is shown by that name.
    EXPECT_EQ(link_folder_label(menus, "/o", "/m/main/a/b"), "a › b");
    EXPECT_EQ(link_folder_label(menus, "/o", "/x/extra/c"), "c");
    EXPECT_EQ(link_folder_label(menus, "/o/dl", "/o/dl/"), "dl");
    // "/m/mainly" begins with the text "/m/main" but is not inside that folder, and it is not
    // below "/o/dl" either, so it has no label.
    EXPECT_EQ(link_folder_label(menus, "/o/dl", "/m/mainly"), std::nullopt);
    EXPECT_EQ(path_components_below("/a", "/b"), std::nullopt);
    // The root has no last path component to show, so the whole path is used.
    EXPECT_EQ(path_display_name("/"), "/");
}

TEST(LinkSave, OfferedFoldersSkipGoneAndOutside) {
    test::TempDir dir("kvn-linktargets");
    const fs::path menu = dir / "menu";
    fs::create_directories(menu / "a");
    fs::create_directories(menu / "b");
    fs::create_directories(dir / "outside");
    const std::vector<LinkMenuFolder> menus{{menu, "Menu"}};
    // One entry is outside the menu, one does not exist and one is the menu itself, which must not
    // be offered twice.
    const std::vector<fs::path> recent{menu / "b", dir / "outside", menu / "gone", menu, menu / "a"};
    LinkTargets got = link_targets_for(menu / "gone", recent, menu, menus);
    // The menu folder leads the list, and the recent folders that remain follow in the order they
    // were used in the input, not by name.
    EXPECT_EQ(got.targets, (std::vector<fs::path>{menu, menu / "b", menu / "a"}));
    EXPECT_EQ(got.target, menu);  // the remembered folder is gone

    got = link_targets_for(menu / "a", recent, menu, menus);
    EXPECT_EQ(got.target, menu / "a");
}

TEST(LinkSave, DirectSaveNumbersOrFindsTheAddress) {
    test::TempDir dir("kvn-linkdirect");
    // The name is taken by a different address, so the save below has to pick a numbered name and
    // leave this file alone.
    test::write_file(dir / "News.url", "[InternetShortcut]\r\nURL=https://other.example/\r\n");
    DirectLinkSave saved = save_link_direct(dir.path(), "https://news.example/today", "News");
    ASSERT_TRUE(saved.written);
    EXPECT_EQ(*saved.written, dir / "News 2.url");
    EXPECT_EQ(link_of(*saved.written), "https://news.example/today");

    // The address is looked up before the name matters: it is already saved as "News 2.url", so
    // that file is reported and "Whatever" is not created.
    saved = save_link_direct(dir.path(), "https://news.example/today", "Whatever");
    EXPECT_FALSE(saved.written);
    EXPECT_EQ(saved.existing, dir / "News 2.url");

    // Not a web link: nothing written.
    saved = save_link_direct(dir.path(), "ftp://files.example/", "Files");
    EXPECT_FALSE(saved.written);
    EXPECT_FALSE(fs::exists(dir / "Files.url"));
}

TEST(LinkSave, NameTakenByAnyEntryIsAConflict) {
    test::TempDir dir("kvn-linkname");
    test::write_file(dir / "Artikel.pdf", "%PDF");
    // The name matches although the case differs and the entry is a PDF, because the ending is not
    // part of the comparison.
    EXPECT_TRUE(std::holds_alternative<FolderLinkSameName>(
        find_link_in_folder(dir.path(), "https://e.example/a", "artikel")));
    // Replace never takes a document's place: the link is written beside it.
    const auto written = write_link_file(dir.path(), "https://e.example/a", "Artikel", true, std::nullopt);
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, dir / "Artikel.url");
    EXPECT_EQ(test::read_file(dir / "Artikel.pdf"), "%PDF");
}

TEST(LinkSave, ReplaceAndKeepBoth) {
    test::TempDir dir("kvn-linkreplace");
    const std::string url = "https://docs.example/docs/user_guide.html";
    // The address already saved as Old.url with its own icon: New takes its place.
    test::write_file(dir / "Old.url", "[InternetShortcut]\r\nURL=" + url + "\r\n");
    // An icon belongs to a link by sharing its name without the ending, so Old.ico goes with
    // Old.url.
    fs::create_directories(dir / ".symbole");
    test::write_file(dir / ".symbole" / "Old.ico", "icon");
    // The address is found under another name, so the new link is written and then the old one is
    // removed along with its icon, which would otherwise be left without a link.
    auto path = replace_link(dir.path(), url, "New", std::nullopt);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, dir / "New.url");
    EXPECT_EQ(link_of(*path), url);
    EXPECT_FALSE(fs::exists(dir / "Old.url"));
    EXPECT_FALSE(fs::exists(dir / ".symbole" / "Old.ico"));

    // New.url holds another address: Replace overwrites it.
    path = replace_link(dir.path(), "https://other.example/", "New", std::nullopt);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, dir / "New.url");
    EXPECT_EQ(link_of(dir / "New.url"), "https://other.example/");
    // The two entries are New.url and the .symbole folder. A third would be a temporary file or a
    // backup left behind by the replacement.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);

    // Keep both under a name taken by another address adds the word from the address.
    test::write_file(dir / "Guide.url", "[InternetShortcut]\r\nURL=https://elsewhere.example/\r\n");
    // The name is taken, so "user guide" is drawn from the last part of the address.
    path = keep_both_link(dir.path(), url, "Guide", std::nullopt);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, dir / "Guide (user guide).url");
    test::write_file(dir / "Start.url", "[InternetShortcut]\r\nURL=https://start.example/x\r\n");
    // This address has no path to draw a word from, so a number sets the name apart instead.
    path = keep_both_link(dir.path(), "https://home.example/", "Start", std::nullopt);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, dir / "Start 2.url");
}

// Directory iteration has no fixed order, so the names are sorted to make lists comparable.
// Comparing the full list also reveals leftover files that a check of single names would miss.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A Replace that cannot finish keeps the old link. In a folder the saver may not write into,
// neither the new link under another name nor the one that takes the old name's place is made.
TEST(LinkSave, ReplaceThatCannotWriteKeepsTheOldLink) {
    test::TempDir dir("kvn-linkreadonly");
    const std::string url = "https://docs.example/";
    test::write_file(dir / "Old.url", "[InternetShortcut]\r\nURL=" + url + "\r\n");
    test::write_file(dir / "New.url", "[InternetShortcut]\r\nURL=https://new.example/\r\n");
    // The result comes back as a status: 0 when both replacements were refused, 3 when one claimed
    // success, and 2 when root rights could not be dropped.
    const int status = test::run_unprivileged(
        [&] {
            ::chmod(dir.path().c_str(), 0555);
            // The first call has the address under Old.url and wants New.url. The second has a new
            // address and must overwrite New.url itself. These are the two ways a replacement can
            // go.
            const bool other_name = replace_link(dir.path(), url, "New", std::nullopt).has_value();
            const bool same_name = replace_link(dir.path(), "https://third.example/", "New", std::nullopt).has_value();
            ::chmod(dir.path().c_str(), 0755);
            return other_name || same_name ? 3 : 0;
        },
        {dir.path(), dir / "Old.url", dir / "New.url"});
    ASSERT_NE(status, 2) << "could not drop root rights";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(link_of(dir / "Old.url"), url);
    EXPECT_EQ(link_of(dir / "New.url"), "https://new.example/");
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"New.url", "Old.url"}));
}

// The new link is made but the old one cannot go (someone else's, in a shared folder with the
// sticky bit): the new one is taken back and the old one stays. Only root can give the old
// link to another user than the saver.
TEST(LinkSave, ReplaceThatCannotRemoveTheOldLinkTakesTheNewOneBack) {
    // Without root the link made here would belong to the saver, who could then remove it, and the
    // case would not arise.
    if (::geteuid() != 0) GTEST_SKIP() << "needs a link owned by another user";
    test::TempDir dir("kvn-linksticky");
    const std::string url = "https://docs.example/";
    test::write_file(dir / "Old.url", "[InternetShortcut]\r\nURL=" + url + "\r\n");
    ::chmod(dir.path().c_str(), 01777);
    // With mode 01777 another user may create New.url, but the sticky bit lets only the owner of
    // the file or of the folder, or root, remove Old.url. So the first half of the replacement
    // works and the second fails.
    const int status = test::run_unprivileged(
        [&] { return replace_link(dir.path(), url, "New", std::nullopt).has_value() ? 3 : 0; });
    ASSERT_NE(status, 2) << "could not drop root rights";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(link_of(dir / "Old.url"), url);
    // New.url must be gone again, or the same address would be saved twice after a call that
    // reported failure.
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"Old.url"});
}

TEST(LinkSave, CustomIconBesideTheLink) {
    test::TempDir dir("kvn-linkicon");
    const auto path = write_link_file(dir.path(), "https://e.example/", "Site", false, std::string("ICO-BYTES"));
    ASSERT_TRUE(path);
    EXPECT_EQ(test::read_file(dir / ".symbole" / "Site.ico"), "ICO-BYTES");
    const std::string text = test::read_file(*path);
    // The link names its icon by a path that includes the folder, so renaming or moving the link
    // does not update it. The tests below cover the calls that rewrite this line.
    EXPECT_NE(text.find("IconFile=" + (dir / ".symbole" / "Site.ico").string() + "\r\n"), std::string::npos) << text;
    EXPECT_EQ(link_of(*path), "https://e.example/");
}

// A renamed link's own icon follows it; an icon it names elsewhere, or a name already taken
// among the icons, is left as it is.
TEST(LinkSave, RenamedLinkTakesItsOwnIcon) {
    test::TempDir dir("kvn-linkicon-rename");
    const fs::path icons = dir / ".symbole";
    const auto old_link = write_link_file(dir.path(), "https://e.example/", "Alt", false, std::string("BLAU"));
    ASSERT_TRUE(old_link);
    fs::rename(*old_link, dir / "Neu.url");
    // The link file has already been renamed at this point. The old path serves to find the icon
    // that belonged to it, and the new one is the file whose text is rewritten.
    move_link_icon(*old_link, dir / "Neu.url");
    EXPECT_EQ(test::read_file(icons / "Neu.ico"), "BLAU");
    EXPECT_FALSE(fs::exists(icons / "Alt.ico"));
    const std::string text = test::read_file(dir / "Neu.url");
    EXPECT_NE(text.find("IconFile=" + (icons / "Neu.ico").string() + "\r\n"), std::string::npos) << text;
    EXPECT_EQ(link_of(dir / "Neu.url"), "https://e.example/");

    // A foreign icon already has the name that the next rename would need.
    test::write_file(icons / "Frei.ico", "ANDERS");
    fs::rename(dir / "Neu.url", dir / "Frei.url");
    move_link_icon(dir / "Neu.url", dir / "Frei.url");
    EXPECT_EQ(test::read_file(icons / "Frei.ico"), "ANDERS");
    EXPECT_EQ(test::read_file(icons / "Neu.ico"), "BLAU");
    // The icon could not move, so the link must go on naming Neu.ico. Pointing it to Frei.ico
    // would show someone else's picture.
    EXPECT_NE(test::read_file(dir / "Frei.url").find("IconFile=" + (icons / "Neu.ico").string()), std::string::npos);

    const std::string elsewhere =
        "[InternetShortcut]\r\nIconFile=" + (dir / "Bild.ico").string() + "\r\nURL=https://f.example/\r\n";
    test::write_file(dir / "Bild.ico", "BILD");
    test::write_file(dir / "Eigen.url", elsewhere);
    // The old name matches Bild.ico on purpose. Only the icon's place, beside the link instead of
    // in .symbole, shows that it is not the link's own to move.
    move_link_icon(dir / "Bild.url", dir / "Eigen.url");
    EXPECT_EQ(test::read_file(dir / "Eigen.url"), elsewhere);
    EXPECT_EQ(test::read_file(dir / "Bild.ico"), "BILD");
    EXPECT_FALSE(fs::exists(icons / "Eigen.ico"));
}

// A link moved into a folder that holds no icons yet takes its own icon into that folder's.
TEST(LinkSave, MovedLinkTakesItsOwnIconIntoTheNewFolder) {
    test::TempDir dir("kvn-linkicon-move");
    const auto link = write_link_file(dir.path(), "https://e.example/", "Doku", false, std::string("BLAU"));
    ASSERT_TRUE(link);
    // The new folder has no .symbole yet, so the call has to create it before the icon can go in.
    fs::create_directory(dir / "Sub");
    fs::rename(*link, dir / "Sub" / "Doku.url");
    move_link_icon(*link, dir / "Sub" / "Doku.url");
    const fs::path icon = dir / "Sub" / ".symbole" / "Doku.ico";
    EXPECT_EQ(test::read_file(icon), "BLAU");
    EXPECT_FALSE(fs::exists(dir / ".symbole" / "Doku.ico"));
    EXPECT_NE(test::read_file(dir / "Sub" / "Doku.url").find("IconFile=" + icon.string() + "\r\n"), std::string::npos);
}

// A copied link gets a copy of the original's own icon under its own name, never over an icon
// already there; the original keeps its icon.
TEST(LinkSave, CopiedLinkGetsACopyOfItsOwnIcon) {
    test::TempDir dir("kvn-linkicon-copy");
    const auto link = write_link_file(dir.path(), "https://e.example/", "Doku", false, std::string("BLAU"));
    ASSERT_TRUE(link);
    fs::create_directory(dir / "Sub");
    // The plain file copy still names the original's icon in the first folder. The next call gives
    // it one of its own.
    fs::copy_file(*link, dir / "Sub" / "Doku.url");
    copy_link_icon(*link, dir / "Sub" / "Doku.url");
    const fs::path icon = dir / "Sub" / ".symbole" / "Doku.ico";
    EXPECT_EQ(test::read_file(icon), "BLAU");
    EXPECT_EQ(test::read_file(dir / ".symbole" / "Doku.ico"), "BLAU");
    EXPECT_NE(test::read_file(dir / "Sub" / "Doku.url").find("IconFile=" + icon.string() + "\r\n"), std::string::npos);
    // Only the copy's text may change. The original must still name the icon in its own folder.
    EXPECT_NE(test::read_file(*link).find("IconFile=" + (dir / ".symbole" / "Doku.ico").string()), std::string::npos);

    test::write_file(dir / "Sub" / ".symbole" / "Zwei.ico", "ANDERS");
    fs::copy_file(*link, dir / "Sub" / "Zwei.url");
    copy_link_icon(*link, dir / "Sub" / "Zwei.url");
    EXPECT_EQ(test::read_file(dir / "Sub" / ".symbole" / "Zwei.ico"), "ANDERS");
    // With the icon name taken, the copy stays byte for byte the same as the original and so goes
    // on using the original's icon.
    EXPECT_EQ(test::read_file(dir / "Sub" / "Zwei.url"), test::read_file(*link));
}

}  // namespace
}  // namespace kvn
