/*
 * Checks how an entry of the menu is turned into the key its icon is stored under, and how a
 * logical icon size becomes pixels. Rows of a table are built into entries, passed to
 * entry_icon_key together with an optional override picture and the thumbnail switch, and compared
 * with the expected key text. The prefix of a key (own, thumb, path, ext, file or dir) shows which
 * rule matched, so a change in the order of the rules shows up as a different prefix.
 */
#include <gtest/gtest.h>

#include "entry/menu_entry.h"
#include "icons/icon_keys.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;

// Fields a row leaves out keep the defaults here, so a row names just what its rule depends on.
// Designated initialisers must follow the declaration order, so a new field has to be placed with
// the existing rows in mind.
struct KeyCase {
    const char* what;
    const char* name;
    DisplayKind kind = DisplayKind::file;
    FileTime mtime{};
    const char* target = nullptr;  // link target
    bool own_icon = false;
    bool from_target = false;
    bool hold = false;
    bool in_archive = false;
    bool thumbnails = false;
    const char* override_icon = nullptr;
    const char* key;
};

// The entry lies in /m, which is why keys built from its own path read /m/x.exe. The extension is
// lowercased but the path is not: a.PDF gives ext:pdf, while p.JPG keeps its capitals in the
// thumbnail key.
MenuEntry icon_key_entry(const KeyCase& c) {
    MenuEntry entry = make_boxed_entry(fs::path("/m") / c.name, c.name);
    entry.extension = lowercase_extension(c.name);
    entry.kind = c.kind;
    entry.mtime = c.mtime;
    if (c.target) entry.set_link_target(fs::path(c.target));
    entry.own_icon_flag = c.own_icon;
    entry.icon_from_target = c.from_target;
    entry.target_unanswered = c.hold;
    entry.in_archive = c.in_archive;
    return entry;
}

TEST(IconKeys, FirstMatchingRuleGivesTheKey) {
    // Seconds and nanoseconds: the key joins them as 1700000000 × 10^9 + 5, giving
    // 1700000000000000005.
    const FileTime t{1700000000, 5};
    const FileTime before_epoch{-5, 0};
    const KeyCase cases[] = {
        {.what = "override wins", .name = "a.png", .thumbnails = true, .override_icon = "/i/x.svg", .key = "own:/i/x.svg"},
        {.what = "thumbnail", .name = "p.JPG", .mtime = t, .thumbnails = true, .key = "thumb:1700000000000000005:/m/p.JPG"},
        {.what = "thumbnail without time", .name = "p.png", .thumbnails = true, .key = "thumb:0:/m/p.png"},
        {.what = "thumbnails off", .name = "p.png", .key = "ext:png"},
        {.what = "thumbnail not for a held entry", .name = "p.png", .hold = true, .thumbnails = true, .key = "ext:png"},
        {.what = "shortcut, target with own icon", .name = "s.desktop", .target = "/b/tool", .own_icon = true,
         .from_target = true, .key = "path:/b/tool"},
        {.what = "shortcut, target without extension", .name = "s.lnk", .target = "/b/tool", .from_target = true,
         .key = "file"},
        {.what = "shortcut to an own-icon type", .name = "s.lnk", .target = "/b/x.AppImage", .from_target = true,
         .key = "path:/b/x.AppImage"},
        {.what = "shortcut to a document", .name = "s.lnk", .target = "/b/x.pdf", .from_target = true, .key = "ext:pdf"},
        {.what = "archive member", .name = "x.exe", .in_archive = true, .key = "ext:exe"},
        {.what = "held without extension", .name = "README", .hold = true, .key = "file"},
        {.what = "own-icon type with time", .name = "x.exe", .mtime = t, .key = "path:1700000000000000005:/m/x.exe"},
        {.what = "own-icon type before the epoch", .name = "x.exe", .mtime = before_epoch, .key = "path:/m/x.exe"},
        {.what = "lnk keeps its own path", .name = "s.lnk", .target = "/b/x.pdf", .key = "path:/m/s.lnk"},
        {.what = "url file follows the target", .name = "w.url", .target = "/b/w.url", .key = "path:/b/w.url"},
        {.what = "folder with own icon", .name = "d", .kind = DisplayKind::folder, .mtime = t, .own_icon = true,
         .key = "path:/m/d"},
        {.what = "plain document", .name = "a.PDF", .key = "ext:pdf"},
        {.what = "no extension", .name = "Makefile", .key = "file"},
        {.what = "hidden dot name", .name = ".url", .key = "file"},
        {.what = "zip shown as folder", .name = "z.zip", .kind = DisplayKind::zip_folder, .key = "ext:zip"},
        {.what = "folder", .name = "d", .kind = DisplayKind::folder, .key = "dir"},
    };
    for (const auto& c : cases) {
        const MenuEntry entry = icon_key_entry(c);
        std::optional<fs::path> override_icon;
        // A path must not be built from a null pointer, so rows without an override leave the
        // optional empty.
        if (c.override_icon) override_icon = fs::path(c.override_icon);
        const IconKeyResult result = entry_icon_key(entry, override_icon, c.thumbnails);
        EXPECT_EQ(result.key, c.key) << c.what;
        EXPECT_EQ(result.override_icon.has_value(), c.override_icon != nullptr) << c.what;
    }
}

TEST(IconKeys, PixelSizeRoundsHalvesUpAndKeepsAtLeast16) {
    EXPECT_EQ(icon_pixel_size(24, 1.25), 30u);
    EXPECT_EQ(icon_pixel_size(20, 1.25), 25u);  // 20 × 1.25 is exactly 25
    EXPECT_EQ(icon_pixel_size(21, 1.5), 32u);   // 21 × 1.5 is 31.5: rounded away from zero
    // 8 × 1 is 8 and is raised to the minimum of 16; a negative size ends there too.
    EXPECT_EQ(icon_pixel_size(8, 1), 16u);
    EXPECT_EQ(icon_pixel_size(-40, 1), 16u);
    // Too large for 32 bits, the size stops at the highest value instead of wrapping round.
    EXPECT_EQ(icon_pixel_size(1e12, 1), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace kvn
