/*
 * Checks how chosen pictures are copied into the configuration folder under names the
 * configuration can store. copy_image_into_config_folder gives a picture a fixed base name,
 * numbered if that is in use, and clears away pictures of the same base that no menu names.
 * copy_icon_into_config_folder instead collects icons in a subfolder under their own names and
 * reuses a copy with equal bytes. The tests judge both by the returned name, the folder listing
 * and the file contents, since leftovers matter as much as the copy itself.
 */
#include "settings/config_pictures.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted to compare with a literal
    // list.
    std::sort(names.begin(), names.end());
    return names;
}


TEST(ConfigPictures, TheExtensionComesFromTheSourceName) {
    // Only the last extension counts, in lower case: "b.tar.GZ" gives "gz". Without one, or with
    // nothing but a leading dot, it is "png". A trailing dot gives an empty extension, which is
    // why a file called "app-symbol." has to be recognised as a picture below.
    const std::pair<const char*, const char*> cases[] = {
        {"/a/Foto.JPG", "jpg"}, {"/a/FOTO.JPEG", "jpeg"}, {"/a/bild", "png"}, {"/a/.hidden", "png"},
        {"/a/b.tar.GZ", "gz"},  {"/a/ende.", ""},          {"/", "png"},     {"..", "png"}};
    for (const auto& [source, extension] : cases) EXPECT_EQ(picture_extension(source), extension) << source;

    // After the base there may be a hyphen with a number, then a dot and a single extension.
    // "app-symbol.neu.png" has one part too many and "hintergrund-x.jpg" no number, so neither may
    // be deleted as an old picture.
    EXPECT_TRUE(is_picture_of_base("app-symbol.png", "app-symbol"));
    EXPECT_TRUE(is_picture_of_base("app-symbol.", "app-symbol"));
    EXPECT_TRUE(is_picture_of_base("hintergrund-12.jpg", "hintergrund"));
    EXPECT_FALSE(is_picture_of_base("app-symbol.neu.png", "app-symbol"));
    EXPECT_FALSE(is_picture_of_base("app-symbol", "app-symbol"));
    EXPECT_FALSE(is_picture_of_base("hintergrund-x.jpg", "hintergrund"));
    EXPECT_FALSE(is_picture_of_base("app-symbolic.png", "app-symbol"));
}

TEST(ConfigPictures, ANewPictureReplacesTheOldOnesOfItsBase) {
    test::TempDir dir;
    const fs::path folder = dir / "config";
    fs::create_directories(folder / "app-symbol.jpg");  // a folder of that name is no picture
    test::write_file(folder / "app-symbol.png", "old png");
    test::write_file(folder / "app-symbol.jpeg", "old jpeg");
    test::write_file(folder / "app-symbol.", "old");
    test::write_file(folder / "app-symbol.neu.txt", "someone's");
    test::write_file(dir / "logo.SVG", "<svg/>");

    const auto name = copy_image_into_config_folder(dir / "logo.SVG", folder, app_icon_base_name);
    ASSERT_TRUE(name) << name.error().message;
    EXPECT_EQ(*name, "app-symbol.svg");
    // The three old pictures are gone although their extensions differ from the new one; the
    // folder and the file with the extra name part are still there.
    EXPECT_EQ(names_in(folder), (std::vector<std::string>{"app-symbol.jpg", "app-symbol.neu.txt", "app-symbol.svg"}));
    EXPECT_EQ(test::read_file(folder / "app-symbol.svg"), "<svg/>");

    // The current picture chosen again: copied aside, then put back under its own name.
    const auto again = copy_image_into_config_folder(folder / "app-symbol.svg", folder, app_icon_base_name);
    ASSERT_TRUE(again);
    EXPECT_EQ(test::read_file(folder / "app-symbol.svg"), "<svg/>");
    // The count also shows that the copy made aside did not stay behind.
    EXPECT_EQ(names_in(folder).size(), 3U);
}

TEST(ConfigPictures, AFailedCopyLeavesTheOldPictureAndNoTemporaryFile) {
    test::TempDir dir;
    test::write_file(dir / "hintergrund.png", "old");
    // The source does not exist. Old pictures may go only after the copy has succeeded, or this
    // failure would leave the user with none.
    const auto name = copy_image_into_config_folder(dir / "gone.jpg", dir.path(), background_base_name);
    ASSERT_FALSE(name);
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"hintergrund.png"}));
}

TEST(ConfigPictures, ACopyNoLongerWantedLeavesThePicturesAsTheyWere) {
    test::TempDir dir;
    test::write_file(dir / "hintergrund.png", "chosen later");
    test::write_file(dir / "Alt.jpg", "chosen first");
    // The last argument is asked whether the copy is still wanted. Answering false makes the call
    // fail, and neither the picture chosen later nor the listing changes.
    const auto name = copy_image_into_config_folder(dir / "Alt.jpg", dir.path(), background_base_name, {},
                                                    [] { return false; });
    ASSERT_FALSE(name);
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"Alt.jpg", "hintergrund.png"}));
    EXPECT_EQ(test::read_file(dir / "hintergrund.png"), "chosen later");
}

TEST(ConfigPictures, EachMenusPictureKeepsItsNameAndIsRemovedOnlyWhenNoMenuNamesIt) {
    test::TempDir dir;
    test::write_file(dir / "a.png", "main");
    test::write_file(dir / "b.png", "menu");
    test::write_file(dir / "c.JPG", "new main");
    const auto main = copy_image_into_config_folder(dir / "a.png", dir.path(), background_base_name);
    ASSERT_TRUE(main);
    EXPECT_EQ(*main, "hintergrund.png");
    // Another menu's picture: the main menu's is in use and keeps its name.
    const std::vector<std::string> used_by_main = {*main};
    // With "hintergrund.png" passed as in use, the new picture may neither overwrite nor remove it
    // and gets the next free name, counted from 2.
    const auto menu = copy_image_into_config_folder(dir / "b.png", dir.path(), background_base_name, used_by_main);
    ASSERT_TRUE(menu);
    EXPECT_EQ(*menu, "hintergrund-2.png");
    EXPECT_EQ(test::read_file(dir / "hintergrund.png"), "main");
    // The main menu takes another picture while the menu still names its own.
    const std::vector<std::string> used_by_menu = {*menu};
    // Now only "hintergrund-2.png" is in use, so the plain base name is free again. The new
    // extension makes a new file, and the old "hintergrund.png" is removed because the list does
    // not name it.
    const auto replaced = copy_image_into_config_folder(dir / "c.JPG", dir.path(), background_base_name, used_by_menu);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(*replaced, "hintergrund.jpg");
    EXPECT_FALSE(fs::exists(dir / "hintergrund.png")) << "no menu names it any more";
    EXPECT_EQ(test::read_file(dir / "hintergrund-2.png"), "menu");

    // The list holds the names to keep: pictures of this base that are missing from it are
    // deleted.
    remove_unused_pictures(dir.path(), background_base_name, std::vector<std::string>{"hintergrund.jpg"});
    EXPECT_FALSE(fs::exists(dir / "hintergrund-2.png"));
    EXPECT_TRUE(fs::exists(dir / "hintergrund.jpg"));
}

TEST(ConfigPictures, IconsAreCollectedOnceByTheirBytes) {
    test::TempDir dir;
    const fs::path folder = dir / "config";
    test::write_file(dir / "Logo.PNG", "logo");
    test::write_file(dir / "x" / "a.png", "first a");
    test::write_file(dir / "y" / "a.png", "second a");

    // The result is relative to the configuration folder and keeps the source's spelling, "PNG"
    // included. The folder did not exist before this call.
    EXPECT_EQ(copy_icon_into_config_folder(dir / "Logo.PNG", folder).value(), fs::path("icons/Logo.PNG"));
    EXPECT_EQ(copy_icon_into_config_folder(dir / "x" / "a.png", folder).value(), fs::path("icons/a.png"));
    // Picking the same file again finds equal bytes under that name and returns the existing copy.
    EXPECT_EQ(copy_icon_into_config_folder(dir / "x" / "a.png", folder).value(), fs::path("icons/a.png"));
    // Here the name is the same but the bytes differ, so the icon gets a number instead of
    // replacing the first one.
    EXPECT_EQ(copy_icon_into_config_folder(dir / "y" / "a.png", folder).value(), fs::path("icons/a-2.png"));
    EXPECT_EQ(test::read_file(folder / "icons" / "a-2.png"), "second a");
    // One from inside the folder is named by its place, uncopied.
    EXPECT_EQ(copy_icon_into_config_folder(folder / "icons" / "a.png", folder).value(), fs::path("icons/a.png"));
    EXPECT_EQ(names_in(folder / "icons").size(), 3U);

    const auto unreadable = copy_icon_into_config_folder(dir / "missing.png", folder);
    EXPECT_FALSE(unreadable);
    // Still Logo.PNG, a.png and a-2.png: the failed copy left no partial file.
    EXPECT_EQ(names_in(folder / "icons").size(), 3U);
}

// The stored name is read back through variables: a "$" in it would name another file.
TEST(ConfigPictures, IconCopiesKeepNoVariableInTheirNames) {
    test::TempDir dir;
    const fs::path folder = dir / "config";
    test::write_file(dir / "Bild $USER.png", "picked");
    test::write_file(folder / "Bild $HOME.png", "inside");

    EXPECT_EQ(copy_icon_into_config_folder(dir / "Bild $USER.png", folder).value(), fs::path("icons/Bild _USER.png"));
    EXPECT_EQ(test::read_file(folder / "icons" / "Bild _USER.png"), "picked");
    // An icon inside the folder is normally named where it lies, but this name contains a "$", so
    // it is copied under a changed name all the same.
    EXPECT_EQ(copy_icon_into_config_folder(folder / "Bild $HOME.png", folder).value(), fs::path("icons/Bild _HOME.png"));
    EXPECT_EQ(test::read_file(folder / "icons" / "Bild _HOME.png"), "inside");
}

}  // namespace
}  // namespace kvn
