/*
 * Checks that PathKey compares, orders, hashes and prefixes paths by their components and not by
 * their bytes. The path is normalized as text only: repeated slashes, inner dots and trailing
 * separators vanish, while "..", a leading "./" and letter case stay significant. The last groups
 * also require same_path and compare_paths to agree with the keys, so code may use either form.
 */
#include "lib/path_key.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace kvn {
namespace {

TEST(PathKey, SpellingsOfOnePathAreOneKey) {
    const char* spellings[] = {"/a/b", "/a/b/", "/a//b", "//a///b//"};
    std::unordered_set<PathKey> hashed;
    for (const char* s : spellings) {
        EXPECT_EQ(PathKey(s), PathKey("/a/b")) << s;
        EXPECT_EQ(PathKey(s).str(), "/a/b") << s;
        hashed.insert(PathKey(s));
    }
    // Equal keys must also hash alike, or the set would hold several spellings of one path.
    EXPECT_EQ(hashed.size(), 1u);
    EXPECT_EQ(PathKey("/").str(), "/");
    EXPECT_EQ(PathKey("///").str(), "/");
    EXPECT_NE(PathKey("a/b"), PathKey("/a/b"));
}

TEST(PathKey, OrderFollowsComponents) {
    // Byte order would put "/a-c" before "/a/b"; component order compares "a" with "a-c".
    EXPECT_LT(PathKey("/a/b"), PathKey("/a-c"));
    EXPECT_LT(PathKey("/a"), PathKey("/a/b"));
    EXPECT_LT(PathKey("/a/z"), PathKey("/aa"));
    // Inserted out of order. The byte "-" (2D) sorts before "/" (2F), so plain text order would
    // put "/a-c" ahead of "/a/b".
    std::set<PathKey> ordered{PathKey("/b"), PathKey("/a-c"), PathKey("/a/b/"), PathKey("/a")};
    std::vector<std::string> got;
    for (const auto& k : ordered) got.push_back(k.str());
    EXPECT_EQ(got, (std::vector<std::string>{"/a", "/a/b", "/a-c", "/b"}));
}

// "/a/bc" begins with the text "/a/b" but is not below it. A folder counts as below itself, and an
// empty folder has nothing below it.
TEST(PathKey, PrefixTestIsByComponent) {
    struct Case {
        const char* path;
        const char* folder;
        bool below;
    } cases[] = {
        {"/a/b/c", "/a/b", true},  {"/a/b", "/a/b/", true},   {"/a/bc", "/a/b", false},
        {"/a", "/a/b", false},     {"/a/b", "/", true},        {"/", "/", true},
        {"/media/user/Stick/x", "/media/user/Stick", true},    {"a/b", "/a", false},
        {"/a//b///c", "/a/b", true}, {"/x", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PathKey(c.path).is_at_or_below(PathKey(c.folder)), c.below) << c.path << " under " << c.folder;
    }
}

TEST(SamePath, KeysAndComparisonsHaveOneMeaning) {
    // Each group spells one path; no two groups are the same path.
    const std::vector<std::vector<std::string>> groups = {
        {"/a/b", "/a//b/", "/a/./b", "/./a/b/."},
        {"a/b", "a/b/", "a/./b"},
        {"./a/b", ".//a/./b", "././a/b"},
        {"/", "//", "/.", "/./"},
        {""},
        {".", "./", "./."},
        {"/a/../b"},
        {"/b"},
        {"/A/b"},
        {".a/b"},
    };
    // Compares each spelling with each other one, itself included: two are equal exactly when
    // their groups have the same index. "/a/../b" and "/b" stand in different groups because "a"
    // may be a link, so only the disk could tell where ".." leads.
    for (std::size_t g = 0; g < groups.size(); ++g) {
        for (const auto& x : groups[g]) {
            EXPECT_EQ(PathKey(PathKey(x).str()), PathKey(x)) << "the normal form is its own key: " << x;
            for (std::size_t h = 0; h < groups.size(); ++h) {
                for (const auto& y : groups[h]) {
                    EXPECT_EQ(same_path(x, y), g == h) << '"' << x << "\" and \"" << y << '"';
                    EXPECT_EQ(PathKey(x) == PathKey(y), g == h) << '"' << x << "\" and \"" << y << '"';
                    EXPECT_EQ(compare_paths(x, y), PathKey(x) <=> PathKey(y)) << '"' << x << "\" and \"" << y << '"';
                }
            }
        }
    }
    EXPECT_EQ(PathKey("/a/./b/.").str(), "/a/b");
    EXPECT_EQ(PathKey(".//a/./b").str(), "./a/b");
}

TEST(PathKey, NonUtf8BytesStayExact) {
    // Bytes that are not UTF-8 must pass through unchanged, or the key would no longer open the
    // file it was made from.
    std::string raw = "/m/\xff\xfe/x";
    EXPECT_EQ(PathKey(raw).str(), raw);
    EXPECT_EQ(PathKey(std::filesystem::path(raw)).path().native(), raw);
}

}  // namespace
}  // namespace kvn
