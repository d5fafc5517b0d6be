#include "folder_watching/folder_watching.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cache/folder_cache.h"
#include "config/config.h"
#include "fake_platform.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using kvn::test::TempDir;

// A level's folder is compared with the watched menu folders where the links the cache learned
// lead, so a link out of the menu folder is watched on its own and one within it is not.
TEST(FolderWatching, LevelsReachedThroughLinksAreComparedWhereTheLinksLead) {
    TempDir dir{"kvn-cover"};
    const fs::path m = dir / "m";
    fs::create_directories(m / "Echt/unten");
    fs::create_directories(dir / "ziel/sub");
    fs::create_directories(dir / "flach/sub");
    fs::create_directories(dir / "alt");
    fs::create_directory_symlink(dir / "ziel", m / "Verlinkt");
    fs::create_directory_symlink(m / "Echt", m / "Innen");
    fs::create_directory_symlink(m, m / "Selbst");
    fs::create_directory_symlink(dir / "flach", m / "Flach");

    Config config;
    config.root = m;
    FolderCacheSetup setup;
    setup.platform = std::make_shared<kvn::test::FakePlatform>();
    setup.config = std::make_shared<const Config>(std::move(config));
    const auto cache = FolderCache::create(std::move(setup));
    ASSERT_TRUE(cache->cached_or_read_listing(m));
    ASSERT_TRUE(cache->cached_or_read_listing(m / "Selbst"));
    const auto resolve = [&](const fs::path& path) { return resolve_known_links(*cache, path); };

    const fs::path real = fs::canonical(dir.path());
    // A menu of its own on the link Verlinkt, which led to alt when its watch was made.
    const std::vector<WatchedRoot> roots = {
        {{m, true}, real / "m"}, {{dir / "flach", false}, real / "flach"}, {{m / "Verlinkt", true}, real / "alt"}};
    struct Case {
        fs::path folder;
        bool covered;
        fs::path resolved;
    };
    const Case cases[] = {
        {m / "Echt/unten", true, real / "m/Echt/unten"},
        {m / "Verlinkt", false, real / "ziel"},
        {m / "Verlinkt/sub", false, real / "ziel/sub"},
        {m / "Innen", true, real / "m/Echt"},
        {m / "Selbst/Selbst", true, real / "m"},  // a link back to the menu folder, twice
        {m / "Flach", true, real / "flach"},      // the folder alone is watched
        {m / "Flach/sub", false, real / "flach/sub"},
        {dir / "anderswo", false, dir / "anderswo"},
    };
    for (const Case& c : cases) {
        const FolderCover cover = folder_cover(roots, c.folder, resolve);
        EXPECT_EQ(cover.covered, c.covered) << c.folder;
        EXPECT_EQ(cover.resolved, c.resolved) << c.folder;
    }
}

}  // namespace
}  // namespace kvn
