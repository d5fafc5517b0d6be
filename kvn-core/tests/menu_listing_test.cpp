/*
 * Checks how the listing of a menu is put together from the listings of several folders: the root
 * with its extra folders and drives, or application folders merged into one menu. The fixture
 * builds a folder cache over a temporary folder and a fake platform; the tests then write files
 * and ask for a listing. The building functions read folders through a job reader, while
 * listing_for_path answers from folders that are already cached and gives nothing if one is
 * missing. Configuration has to be set in the fixture's callback, because the cache receives it as
 * a constant.
 */
#include "cache/menu_listing.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "config/config.h"
#include "fake_platform.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using kvn::test::FakePlatform;
using kvn::test::TempDir;
using kvn::test::write_file;

// Members are destroyed in reverse order, so the fixture lets go of its cache while the platform
// and the temporary folder still exist.
struct ListingFixture {
    TempDir dir{"kvn-listing"};
    std::shared_ptr<FakePlatform> platform = std::make_shared<FakePlatform>();
    std::shared_ptr<FolderCache> cache;

    explicit ListingFixture(const std::function<void(Config&, const fs::path&)>& change,
                            std::vector<fs::path> merged = {}) {
        Config config;
        config.hidden_files = HiddenFiles::hide;
        config.root = dir / "m";
        // Runs after the defaults are set, so a test can replace the root or the hidden-file rule
        // as well as add to them.
        change(config, dir.path());
        fs::create_directories(config.root);
        FolderCacheSetup setup;
        setup.platform = platform;
        setup.config = std::make_shared<const Config>(std::move(config));
        setup.merged_folders = std::move(merged);
        cache = FolderCache::create(std::move(setup));
    }
    fs::path operator/(const fs::path& rest) const { return dir / rest; }
    // A launcher needs both steps: the file makes it appear in the folder, and the map entry lets
    // the fake platform read it. A file written without the map entry stands for a launcher that
    // cannot be read.
    void desktop(const fs::path& path, bool hidden = false) {
        write_file(path, "[Desktop Entry]\n");
        platform->desktop_entries[path] = DesktopEntryData{std::nullopt, std::nullopt, hidden};
    }
};

// "name" for entries of the root, "name@folder" for the others, "+" when only in search.
std::vector<std::string> describe(const EntryList& entries, const fs::path& root) {
    // The parent comes from the effective path, so a link is described by the place it points to.
    // Keys are compared instead of paths so that another spelling of the root still counts as the
    // root. The result is sorted, which means these tests say nothing about the order of a
    // listing.
    std::vector<std::string> out;
    for (const auto& e : entries) {
        std::string text = e.name.str();
        const fs::path parent = entry_effective_path(e).parent_path();
        if (PathKey(parent) != PathKey(root)) text += "@" + parent.filename().string();
        if (e.only_in_search) text += "+";
        out.push_back(text);
    }
    std::sort(out.begin(), out.end());
    return out;
}

ExtraPath extra(fs::path path, bool recursive = false, bool search_only = false) {
    return ExtraPath{std::move(path), recursive, false, search_only};
}

TEST(MenuListing, RootWithExtrasKeepsEachFileOnce) {
    ListingFixture f([](Config& c, const fs::path& d) {
        c.extra_paths = {extra(d / "x", false, true), extra(d / "x"), extra(d / "y", false, true)};
    });
    write_file(f / "m/a.txt", "");
    write_file(f / "x/a.txt", "");
    write_file(f / "x/b.txt", "");
    write_file(f / "y/c.txt", "");
    auto built = root_listing_with_extras(*f.cache, listing_job_reader(*f.cache));
    // There are three levels to unwrap: the outer result holds an error if the root could not be
    // read, the value inside may be empty, and the pointer in it leads to the entries.
    ASSERT_TRUE(built && *built);
    // The root's a.txt and x's a.txt are different files; x reached twice counts once and
    // stays visible because one of its two ways in is not search-only.
    EXPECT_EQ(describe(***built, f / "m"), (std::vector<std::string>{"a.txt", "a.txt@x", "b.txt@x", "c.txt@y+"}));
    // The build is not stored: the root's own slot keeps the plain root listing.
    EXPECT_EQ(f.cache->lookup_cached_folder(f / "m")->get()->size(), 1u);
}

TEST(MenuListing, DriveEntriesAreAddedOnceEach) {
    ListingFixture f([](Config& c, const fs::path&) { c.generate_shortcuts_to_drives = true; });
    fs::create_directories(f / "m/stick");
    // One drive is already an entry of the root, one is "/" whose file name is empty, and one does
    // not exist on the disk. Three entries come out: "stick" is not doubled, and the other two are
    // added without being looked up.
    f.platform->drives = {f / "m/stick", "/", f / "elsewhere/USB"};
    auto built = root_listing_with_extras(*f.cache, listing_job_reader(*f.cache));
    ASSERT_TRUE(built && *built);
    const auto& entries = ***built;
    ASSERT_EQ(entries.size(), 3u);
    std::vector<std::string> names;
    for (const auto& e : entries) {
        names.emplace_back(e.name.view());
        EXPECT_EQ(e.kind, DisplayKind::folder);
        if (e.name != "stick") {
            EXPECT_TRUE(e.own_icon_flag) << e.name;
        }
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"", "USB", "stick"}));
}

TEST(MenuListing, MergedApplicationFoldersFollowDesktopFileIds) {
    TempDir base{"kvn-apps"};
    const fs::path u = base / "u/applications", s = base / "s/applications";
    // The order of the folders is their rank: `u` comes first, so its launchers win over those of
    // `s` with the same id. The id is the path below the folder with "/" turned into "-", which is
    // why kde/org.kde.desktop and kde-org.kde.desktop collide.
    ListingFixture f([](Config&, const fs::path&) {}, {u, s});
    f.desktop(u / "org.app.desktop");
    f.desktop(s / "org.app.desktop");                 // the user's copy wins
    f.desktop(u / "kde-org.kde.desktop");             // shadows kde/org.kde.desktop
    f.desktop(s / "kde/org.kde.desktop");
    f.desktop(s / "kde/only.desktop");                // shown flat as kde-only.desktop
    f.desktop(u / "gone.desktop", /*hidden=*/true);   // hides the system's entry too
    f.desktop(s / "gone.desktop");
    // Beside the launchers, files that start nothing: none of them is listed.
    for (const char* other : {"notes.txt", "mimeinfo.cache", "defaults.list", "mimeapps.list", "org.app.desktop~"})
        write_file(s / other, "");
    write_file(u / "broken.desktop", "no entry\n");  // the platform cannot read it

    auto merged = merged_folders_listing(*f.cache, listing_job_reader(*f.cache));
    ASSERT_TRUE(merged);
    std::vector<std::string> got;
    // The path shows which copy won, which the name alone would not: org.app.desktop exists in
    // both folders.
    for (const auto& e : **merged) got.push_back(entry_path(e).lexically_relative(base.path()).string());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"s/applications/kde/only.desktop", "u/applications/kde-org.kde.desktop",
                                             "u/applications/org.app.desktop"}));

    // From the cache alone once every folder has been read.
    auto cached = listing_for_path(*f.cache, u);
    ASSERT_TRUE(cached);
    EXPECT_EQ((*cached)->size(), 3u);
    // The first merged folder stands for the whole merged menu, so a path deep below `s` belongs
    // to it. With `s` as the menu the same path is not covered.
    EXPECT_TRUE(paths_share_menu_root(*f.cache, u, s / "kde/only.desktop"));
    EXPECT_FALSE(paths_share_menu_root(*f.cache, s, s / "kde/only.desktop"));
    EXPECT_TRUE(any_path_shares_menu_root(*f.cache, u, {PathKey("/elsewhere"), PathKey(s / "kde/only.desktop")}));
    EXPECT_FALSE(any_path_shares_menu_root(*f.cache, s, {PathKey("/elsewhere"), PathKey(s / "kde/only.desktop")}));
}

TEST(MenuListing, ListingForPathNeedsEveryFolderCached) {
    ListingFixture f([](Config& c, const fs::path& d) { c.extra_paths = {extra(d / "x", true)}; });
    write_file(f / "m/a.txt", "");
    write_file(f / "x/sub/b.txt", "");
    write_file(f / "other/c.txt", "");
    ASSERT_TRUE(f.cache->read_folder_cached(f / "m", foreground_time_limit, false));
    ASSERT_TRUE(f.cache->read_folder_cached(f / "x", foreground_time_limit, false));
    // The extra folder is recursive, so a listing without x/sub would be incomplete; no listing is
    // given instead of a partial one.
    EXPECT_FALSE(listing_for_path(*f.cache, f / "m"));  // x/sub is not cached yet
    EXPECT_FALSE(listing_for_path(*f.cache, f / "other"));

    ASSERT_TRUE(f.cache->read_folder_cached(f / "x/sub", foreground_time_limit, false));
    ASSERT_TRUE(f.cache->read_folder_cached(f / "other", foreground_time_limit, false));
    // The slash at the end must not matter: the folder was cached as "m".
    auto root = listing_for_path(*f.cache, f / "m/");
    ASSERT_TRUE(root);
    // A recursive extra brings the subfolder itself as well as its contents.
    EXPECT_EQ(describe(**root, f / "m"), (std::vector<std::string>{"a.txt", "b.txt@sub", "sub@x"}));
    auto other = listing_for_path(*f.cache, f / "other");
    ASSERT_TRUE(other);
    // A folder that is not a menu root gives the very list held by the cache, compared here by
    // address, not a copy.
    EXPECT_EQ(other->get(), f.cache->lookup_cached_folder(f / "other")->get());
}

TEST(MenuListing, NoEntryBudgetMeansNoExtras) {
    ListingFixture f([](Config& c, const fs::path& d) {
        c.preload_max_entries = 0;
        c.extra_paths = {extra(d / "x")};
        c.generate_shortcuts_to_drives = true;
    });
    write_file(f / "m/a.txt", "");
    write_file(f / "x/b.txt", "");
    f.platform->drives = {"/run/media/u/STICK"};
    auto built = root_listing_with_extras(*f.cache, listing_job_reader(*f.cache));
    ASSERT_TRUE(built && *built);
    // The budget of zero keeps out b.txt from the extra folder, but the root's own file and the
    // drive remain.
    EXPECT_EQ(describe(***built, f / "m"), (std::vector<std::string>{"STICK@u", "a.txt"}));
}

TEST(MenuListing, RootReadErrorEndsTheBuild) {
    ListingFixture f([](Config& c, const fs::path& d) { c.extra_paths = {extra(d / "missing-extra")}; });
    write_file(f / "m/a.txt", "");
    auto built = root_listing_with_extras(*f.cache, listing_job_reader(*f.cache));
    ASSERT_TRUE(built && *built);  // a missing extra folder only drops that folder
    EXPECT_EQ((*built)->get()->size(), 1u);

    fs::remove_all(f / "m");
    // The build above has already read this folder, so its cached listing could still answer
    // although the folder is gone.
    f.cache->invalidate_cached_folder(f / "m");
    auto failed = root_listing_with_extras(*f.cache, listing_job_reader(*f.cache));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().os_error, ENOENT);
}

TEST(MenuListing, PathsShareTheMenuRoot) {
    ListingFixture f([](Config& c, const fs::path&) {
        c.root = "/m";
        c.extra_paths = {extra("/x", true), extra("/flat")};
    });
    // A recursive extra covers paths at any depth below it, a plain extra and the root just
    // themselves. "/xy" shares its first letters with "/x" but is another folder, so comparing
    // characters would be wrong. "/n" is no configured menu and matches itself alone.
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"/m", "/m/", true},          {"/m", "/m/sub", false},     {"/m", "/x/sub/file", true},
        {"/m", "/flat", true},        {"/m", "/flat/sub", false},  {"/m", "/xy", false},
        {"/n", "/n", true},           {"/n", "/m", false},
    };
    for (const auto& [menu, path, want] : cases) {
        EXPECT_EQ(paths_share_menu_root(*f.cache, menu, path), want) << menu << " " << path;
        // Asked for many paths at once, with others that share nothing around it.
        const std::vector<PathKey> many{PathKey("/elsewhere/a"), PathKey(path), PathKey("/elsewhere/b")};
        EXPECT_EQ(any_path_shares_menu_root(*f.cache, menu, many), want) << menu << " " << path;
    }
    EXPECT_FALSE(any_path_shares_menu_root(*f.cache, "/m", {}));
}

TEST(MenuListing, MergeKeyFollowsNameAndEffectivePath) {
    auto parent = std::make_shared<const fs::path>("/a");
    MenuEntry one = make_shared_entry(parent, "n");
    // The doubled slash and the boxed form must not change the key, or the same file reached in
    // two ways would appear twice.
    MenuEntry same = make_boxed_entry("/a//n", "n");
    MenuEntry other = make_shared_entry(parent, "m");
    EXPECT_EQ(entry_merge_key(one), entry_merge_key(same));
    EXPECT_NE(entry_merge_key(one), entry_merge_key(other));
}

}  // namespace
}  // namespace kvn
