/*
 * Checks the pieces a menu entry is built from: lowercase and UTF-8 conversion, the two compact
 * text types, the shared folder path, the optional extras, and the answers derived from paths and
 * names. Much of it is tables of input and expected output walked by a loop that prints the
 * failing row. An entry holds either a shared folder plus a name or a path of its own, and several
 * tests pin down that both forms give back the exact path. Where a function has to look at the
 * disk, the test first builds real files in a temporary folder.
 */
#include "entry/menu_entry.h"

#include <gtest/gtest.h>

#include "test_support.h"
#include "text/lowercase.h"
#include "text/utf8.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using kvn::test::TempDir;
using kvn::test::write_file;

TEST(LowercaseChars, FullMappingPerCharacterAndBackslashes) {
    // The bad byte comes out as U+FFFD, so the result is valid UTF-8 even for broken input. "×"
    // has no lowercase form and "ß" is lowercase already, so both stay as they are; "ß" is not
    // widened to "ss".
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Users\\ÄB", "c:/users/äb"},
        {"İstanbul", "i\u0307stanbul"},  // one capital becomes two characters
        {"ΣΟΦΊΑ", "σοφία"},              // no final-sigma context: each character alone
        {"MÜNCHEN×Straße", "münchen×straße"},
        {"bad\xff", "bad\uFFFD"},
    };
    for (auto [in, out] : cases) EXPECT_EQ(lowercase_text(in), out) << in;
    // The size counts characters, not bytes: "i" and U+0307 are two characters but three bytes in
    // UTF-8.
    EXPECT_EQ(lowercase_chars("İ").size(), 2u);
}

TEST(Utf8, LossyKeepsValidTextAndReplacesEachBadByte) {
    // A U+FFFD already in the text is valid and stays. The result therefore does not tell whether
    // a byte was replaced, and the original bytes cannot be won back from it.
    EXPECT_EQ(lossy_utf8("grüß \uFFFD"), "grüß \uFFFD");
    EXPECT_EQ(lossy_utf8("a\xff\xfe"), "a\uFFFD\uFFFD");
    // E2 82 is a correct beginning of a three-byte character, so both bytes together give one
    // replacement. In the two lines below the second byte cannot follow the first, so the bytes
    // are replaced one by one.
    EXPECT_EQ(lossy_utf8("\xe2\x82"), "\uFFFD");                 // one cut-off sequence
    EXPECT_EQ(lossy_utf8("\xc0\xaf"), "\uFFFD\uFFFD");           // overlong
    EXPECT_EQ(lossy_utf8("\xed\xa0\x80"), "\uFFFD\uFFFD\uFFFD");  // surrogate
    EXPECT_FALSE(is_valid_utf8("\xff"));
}

TEST(MenuEntry, ExtensionRules) {
    // The extension is what follows the last dot, unless that dot is the first character:
    // ".bashrc" has none, while ".a.Zip" has a second dot and gives "zip". A dot at the end gives
    // an empty extension.
    const std::pair<const char*, const char*> cases[] = {
        {"Bericht.PDF", "pdf"}, {"archiv.tar.GZ", "gz"}, {".bashrc", ""}, {"README", ""},
        {"a.", ""},             {"x.\xff", "\uFFFD"},    {".a.Zip", "zip"},
    };
    for (auto [name, ext] : cases) EXPECT_EQ(lowercase_extension(name), ext) << name;
}

TEST(MenuEntry, ExtrasAreDroppedOnceAllFieldsAreGone) {
    MenuEntry entry = make_shared_entry(std::make_shared<const fs::path>("/m"), "x.desktop");
    entry.set_display_name("Editor");
    entry.set_link_target(fs::path("/usr/bin/editor"));
    EXPECT_EQ(entry_effective_path(entry), fs::path("/usr/bin/editor"));
    // The display name is still set, so the extras have to survive this call; the path falls back
    // to folder plus name.
    entry.set_link_target(std::nullopt);
    ASSERT_TRUE(entry.extras);
    EXPECT_EQ(entry_effective_path(entry), fs::path("/m/x.desktop"));
    entry.set_display_name(std::nullopt);
    EXPECT_FALSE(entry.extras);

    // A boxed entry keeps its exact path through its link data's coming and going.
    MenuEntry boxed = make_boxed_entry(fs::path("/m/\xff.desktop"), "\uFFFD.desktop");
    // The name holds U+FFFD where the path holds the byte FF, so the path cannot be rebuilt from
    // the name. Dropping the extras together with the display name would lose the file.
    boxed.set_display_name("Editor");
    boxed.set_display_name(std::nullopt);
    ASSERT_TRUE(boxed.boxed());
    EXPECT_EQ(entry_path(boxed).native(), "/m/\xff.desktop");
    boxed.set_full_path(std::nullopt);
    EXPECT_FALSE(boxed.extras);
}

TEST(MenuEntry, CloneSharesTheParentAndCopiesTheRest) {
    auto parent = std::make_shared<const fs::path>("/menu");
    MenuEntry a = make_shared_entry(parent, "a");
    a.set_display_name("A");
    MenuEntry b = clone_entry_record(a);
    EXPECT_EQ(b.parent.get(), parent.get());
    // The extras need an object of their own, or a change to the clone would show in the original.
    // The parent is shared by pointer.
    EXPECT_NE(b.extras.get(), a.extras.get());
    EXPECT_EQ(*b.extras->display_name, "A");

    std::string raw = "/menu/\xff.txt";
    MenuEntry boxed = make_boxed_entry(fs::path(raw), lossy_utf8("\xff.txt"));
    MenuEntry boxed_copy = boxed;
    EXPECT_EQ(entry_path(boxed_copy).native(), raw);
    EXPECT_EQ(boxed_copy.name, "\uFFFD.txt");
    EXPECT_TRUE(make_shared_entry(parent, "n").separator_min == 3 && !a.mtime.known());
}

// What both compact text types promise for each text: the same bytes back, through copies,
// moves, assignments over texts in place and on the heap, and a clear.
template <typename Text>
void expect_same_text_throughout(const std::string& text, std::string_view other) {
    // Size, bytes and copies are compared with the std::string, so a text with a zero byte inside
    // must come through whole and not end at that byte.
    Text t(text);
    EXPECT_EQ(t.view(), text);
    EXPECT_EQ(t.size(), text.size());
    EXPECT_EQ(t.empty(), text.empty());
    EXPECT_EQ(std::string(t.begin(), t.end()), text);
    Text copy = t;
    Text moved = std::move(t);
    EXPECT_EQ(copy, moved);
    EXPECT_EQ(moved, std::string_view(text));
    EXPECT_TRUE(t.empty());  // a moved-from text is empty
    // For a text of 300 bytes this takes `copy` from the heap to a text in place, and the next
    // line takes it back to the heap. Both changes of storage have to release or keep the right
    // memory.
    copy = other;
    copy = moved;  // over a text in place and over one on the heap
    EXPECT_EQ(copy.view(), text);
    copy.clear();
    EXPECT_TRUE(copy.empty());
}

TEST(MenuEntry, PathOfAListedEntryIsItsFolderJoinedWithItsName) {
    const std::pair<const char*, const char*> cases[] = {
        {"/m", "a.txt"}, {"/m/", "a.txt"}, {"/", "a"},       {"", "a"},       {".", "a"},
        {"rel", "a"},    {"/m", ""},       {"/m", "/abs"},   {"/m//n/.", "x"}, {"/m", "b\xff"}, {"/m", "x/y"},
    };
    for (auto [folder, name] : cases) {
        const MenuEntry entry = make_shared_entry(std::make_shared<const fs::path>(folder), name);
        // std::filesystem sets the expected result, with its special cases: "/m" joined with "" is
        // "/m/", and an absolute name such as "/abs" replaces the folder. The native strings are
        // compared too, because path equality ignores doubled separators.
        const fs::path joined = fs::path(folder) / name;
        EXPECT_EQ(entry_path(entry).native(), joined.native()) << folder << " + " << name;
        EXPECT_EQ(entry_path(entry), joined);
    }
}

TEST(ShortText, InPlaceUpToSevenBytesOnTheHeapBeyondAndAlwaysTheSameText) {
    static_assert(sizeof(ShortText) == 8);
    // "desktop" has seven bytes and "torrent1" eight, one on either side of the limit. The text
    // with a zero inside needs its length given, since a plain literal would end at the zero.
    const std::string texts[] = {"", "a", "desktop", "torrent1", std::string(300, 'x'), std::string("n\0l", 3), "\uFFFD"};
    for (const std::string& text : texts) expect_same_text_throughout<ShortText>(text, "pdf");
    EXPECT_LT(ShortText("jpg"), ShortText("png"));
    // Compares a text in place with one on the heap; a text that is the beginning of another sorts
    // first.
    EXPECT_LT(ShortText("torrent"), ShortText("torrents"));
    EXPECT_GT(ShortText("zip"), std::string_view("txt"));
}

TEST(NameText, InPlaceUpTo23BytesOnTheHeapBeyondZeroEndedAndAlwaysTheSameText) {
    static_assert(sizeof(NameText) == 24);
    const std::string texts[] = {"",
                                 "a",
                                 "IMG_20240101_123456.jpg",  // 23 bytes: the last in place
                                 "IMG_20240101_123456.jpeg",
                                 std::string(300, 'x'),
                                 std::string("n\0l", 3),
                                 "\uFFFD"};
    for (const std::string& text : texts) {
        expect_same_text_throughout<NameText>(text, "report.pdf");
        NameText t(text);
        // At 23 bytes the text and its ending zero fill the 24 bytes of the object exactly.
        EXPECT_EQ(t.c_str()[text.size()], '\0');
        EXPECT_EQ(t.str(), text);
        // The source lies in the storage being overwritten, so its bytes must be taken before that
        // storage is reused or freed. The 24-byte name also moves from the heap into place here,
        // as 12 bytes remain.
        t = std::string_view(t).substr(t.size() / 2);  // from a view of itself
        EXPECT_EQ(t.view(), std::string_view(text).substr(text.size() / 2));
        t.clear();
        EXPECT_STREQ(t.c_str(), "");
    }
    EXPECT_LT(NameText("a.txt"), NameText("b.txt"));
    EXPECT_GT(NameText(std::string(30, 'b')), std::string_view("a"));
}

TEST(SharedPath, SharesTheObjectOfItsSharedPointerAndGivesItBack) {
    const auto path = std::make_shared<const fs::path>("/menu");
    const SharedPath a(path);
    SharedPath b = a;
    EXPECT_EQ(a.get(), path.get());
    EXPECT_EQ(b, a);
    EXPECT_EQ(*b, fs::path("/menu"));
    EXPECT_EQ(std::shared_ptr<const fs::path>(b).get(), path.get());
    EXPECT_NE(SharedPath(std::make_shared<const fs::path>("/menu")), a);  // an equal path, another object
    SharedPath none = std::shared_ptr<const fs::path>();
    EXPECT_FALSE(none);
    EXPECT_EQ(none, nullptr);
    // `b` gives up its share by taking over the empty one. The shared pointer made from `b`
    // further up was a temporary, so it no longer counts at the end either.
    b = std::move(none);
    EXPECT_FALSE(b);
    EXPECT_EQ(path.use_count(), 2);  // `path` and the one object behind `a`
}

TEST(SplitZipPath, FindsTheOutermostRegularArchive) {
    TempDir dir;
    write_file(dir / "data/a.zip", "PK");
    write_file(dir / "data/real.ZIP", "PK");
    fs::create_directories(dir / "data/folder.zip/inner");
    write_file(dir / "data/.zip", "PK");
    const fs::path d = dir / "data";

    // The search stops at the first archive on the way down. "sub/b.zip" is not on the disk and
    // simply becomes part of the inner path.
    auto got = split_zip_path(d / "a.zip/sub/b.zip/c");
    ASSERT_TRUE(got);
    EXPECT_EQ(got->first, d / "a.zip");
    EXPECT_EQ(got->second, "sub/b.zip/c");

    got = split_zip_path(d / "a.zip");
    ASSERT_TRUE(got);
    // The archive itself is a hit with an empty inner path, which differs from no result.
    EXPECT_EQ(got->second, "");
    EXPECT_TRUE(split_zip_path(d / "real.ZIP/x"));
    EXPECT_FALSE(split_zip_path(d / "folder.zip/inner"));  // a folder is no archive
    EXPECT_FALSE(split_zip_path(d / ".zip/x"));
    EXPECT_FALSE(split_zip_path(d / "missing.zip/x"));
    EXPECT_FALSE(split_zip_path("/"));

    const std::pair<const char*, bool> names[] = {{"a.zip", true}, {"a.ZiP", true}, {".zip", false},
                                                  {"zip", false},  {"a.zipx", false}, {"a.zi", false}};
    for (auto [name, is_zip] : names) EXPECT_EQ(is_zip_name(name), is_zip) << name;
}

// From the listing alone: the paths below do not exist, so a look at the disk would say no; a
// link into a real archive is not looked at either, its opener looks off the UI thread.
TEST(EntryIsArchiveOrMember, TrustsTheListingAlone) {
    TempDir dir;
    write_file(dir / "real.zip", "PK");
    MenuEntry archive = make_boxed_entry("/nowhere/a.zip", "a.zip");
    archive.kind = DisplayKind::zip_folder;
    MenuEntry member = make_boxed_entry("/nowhere/a.zip/sub", "sub");
    member.kind = DisplayKind::folder;
    member.in_archive = 1;
    // Neither the name ending in ".zip" nor the disk counts here: the kind says folder, so it is
    // one.
    MenuEntry folder = make_boxed_entry(dir / "folder.zip", "folder.zip");
    folder.kind = DisplayKind::folder;
    MenuEntry link = make_boxed_entry(dir / "Verweis.desktop", "Verweis.desktop");
    link.kind = DisplayKind::folder;
    link.set_link_target(dir / "real.zip/inner");
    MenuEntry dead_link = make_boxed_entry(dir / "Alt.desktop", "Alt.desktop");
    dead_link.kind = DisplayKind::folder;
    dead_link.set_link_target(dir / "gone.zip/inner");

    const std::pair<const MenuEntry*, bool> cases[] = {
        {&archive, true}, {&member, true}, {&folder, false}, {&link, false}, {&dead_link, false}};
    for (auto [entry, expected] : cases) EXPECT_EQ(entry_is_archive_or_member(*entry), expected) << entry->name.view();
}

TEST(DrivePrefix, KeepsTheFirstThreeComponents) {
    // The root "/" counts as the first component, so "/mnt/nas/share/x" keeps "/", "mnt" and
    // "nas". Shorter paths come back whole.
    const std::pair<const char*, const char*> cases[] = {
        {"/", "/"},
        {"/mnt", "/mnt"},
        {"/mnt/nas/share/x", "/mnt/nas"},
        {"/media/user/Stick/photos", "/media/user"},
        {"/media/user/Stick", "/media/user"},
        {"/a/b/", "/a/b"},
    };
    for (auto [path, prefix] : cases) EXPECT_EQ(drive_prefix(path), fs::path(prefix)) << path;
}

}  // namespace
}  // namespace kvn
