/*
 * Builds small folder trees in a temporary directory and checks which settings files of version 1
 * the search finds, in what order, and what it reads from them. The tests write files with chosen
 * modification times through `put`, run the search over given roots or over `HOME`, and compare
 * root-relative paths. Name matching and text decoding are also tested on their own. Order matters
 * in the fixtures: a file's time has to be set after its content, and the whole tree has to exist
 * before the search runs.
 */
#include "v1import/v1_search.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <string>
#include <vector>

#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::write_file;

// With no menu folder the section is present but empty, which still makes the file a candidate;
// its `menu_folder` then comes back as "".
std::string v1_text(std::string_view menu_folder = {}) {
    std::string body;
    if (!menu_folder.empty()) {
        body = "<setting name=\"PathDirectory\" serializeAs=\"String\"><value>" + std::string(menu_folder) + "</value></setting>";
    }
    return "<configuration><Korvelin.Properties.Settings>" + body + "</Korvelin.Properties.Settings></configuration>";
}

// The time is set after the write, because writing stamps the file with the current time. A
// failing `ASSERT_EQ` leaves just this helper, not the calling test.
void put(const fs::path& path, std::string_view text, std::time_t modified) {
    fs::create_directories(path.parent_path());
    write_file(path, text);
    const struct timespec times[2] = {{modified, 0}, {modified, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

std::vector<std::string> names(const std::vector<FoundV1File>& found, const fs::path& root) {
    std::vector<std::string> out;
    for (const FoundV1File& file : found) out.push_back(fs::relative(file.path, root).string());
    return out;
}

// Most files that must be left out carry time 4000, newer than any accepted one, so a wrongly
// accepted file would show up near the front of the list.
TEST(V1Search, FindsCandidatesThreeLevelsDownMostFittingFirst) {
    TempDir dir;
    const fs::path root = dir / "Dropbox";
    put(root / "Apps/Menu/user-LAPTOP.config", v1_text("  C:\\Menu  "), 1000);
    put(root / "a/b/c/user.config", v1_text(), 3000);
    put(root / "a/b/c/d/user.config", v1_text(), 3000);
    put(root / "USER.CONFIG", v1_text(), 2000);
    put(root / "x/User-Office.Config", v1_text(), 2000);
    put(root / "user-.config", v1_text(), 500);
    put(root / "user.config.bak", v1_text(), 4000);
    put(root / "myuser.config", v1_text(), 4000);
    put(root / ".sync/user.config", v1_text(), 4000);
    put(root / "plain/user.config", "<configuration/>", 4000);
    put(dir / "elsewhere/user.config", v1_text(), 4000);
    fs::create_directory_symlink(dir / "elsewhere", root / "linked");
    // The padding alone fills `v1_candidate_max_bytes`, so the section begins beyond that size and
    // the file is not reported.
    std::string late(v1_candidate_max_bytes, ' ');
    put(root / "late/user.config", late + v1_text(), 4000);

    // "laptop" matches the LAPTOP in the file name regardless of case and puts that file first,
    // although its time of 1000 is older than three others.
    const auto found = find_v1_settings({root}, "laptop");
    EXPECT_EQ(names(found, root), (std::vector<std::string>{"Apps/Menu/user-LAPTOP.config", "a/b/c/user.config",
                                                            "USER.CONFIG", "x/User-Office.Config", "user-.config"}));
    ASSERT_EQ(found.size(), 5u);
    EXPECT_EQ(found[0].name, "LAPTOP");
    EXPECT_EQ(found[0].menu_folder, "C:\\Menu");
    EXPECT_EQ(found[0].modified, (V1FileTime{1000, 0}));
    EXPECT_EQ(found[3].name, "Office");
    EXPECT_EQ(found[1].menu_folder, "");

    // Without a computer name: newest first, then by path.
    EXPECT_EQ(names(find_v1_settings({root}, ""), root),
              (std::vector<std::string>{"a/b/c/user.config", "USER.CONFIG", "x/User-Office.Config",
                                        "Apps/Menu/user-LAPTOP.config", "user-.config"}));
    // A root given twice finds each file once.
    EXPECT_EQ(find_v1_settings({root, root / "."}, "").size(), 5u);
    EXPECT_TRUE(find_v1_settings({dir / "missing"}, "").empty());
}

// An empty name and `nullopt` differ: "" means a candidate that names no computer, `nullopt` means
// no candidate at all.
TEST(V1Search, CandidateNames) {
    EXPECT_EQ(v1_candidate_name("user.config"), "");
    EXPECT_EQ(v1_candidate_name("User-Office.Config"), "Office");
    EXPECT_EQ(v1_candidate_name("user-.config"), "");
    EXPECT_EQ(v1_candidate_name("user.config.bak"), std::nullopt);
    EXPECT_EQ(v1_candidate_name("myuser.config"), std::nullopt);
    EXPECT_EQ(v1_candidate_name("user-config"), std::nullopt);
}

TEST(V1Search, CandidatesInOtherEncodings) {
    TempDir dir;
    std::string utf16;
    // A zero byte after each ASCII character gives little-endian UTF-16. No byte order mark is
    // written, so the encoding has to be told from the content.
    for (const char c : v1_text("C:\\Menu")) {
        utf16 += c;
        utf16 += '\0';
    }
    write_file(dir / "utf16.config", utf16);
    EXPECT_EQ(read_v1_candidate_text(dir / "utf16.config"), v1_text("C:\\Menu"));
    write_file(dir / "latin.config", "C:\\Men\xFC");
    EXPECT_EQ(read_v1_candidate_text(dir / "latin.config"), "C:\\Men\xC3\xBC");
    // Valid UTF-8 around the stray 0xFF keeps the text from being read as Latin-1: the two umlauts
    // survive and the bad byte alone becomes U+FFFD.
    write_file(dir / "damaged.config", "\xC3\xA4 \xFF \xC3\xB6");
    EXPECT_EQ(read_v1_candidate_text(dir / "damaged.config"), "\xC3\xA4 \xEF\xBF\xBD \xC3\xB6");
    ASSERT_EQ(::mkfifo((dir / "pipe.config").c_str(), 0600), 0);
    EXPECT_FALSE(read_v1_candidate_text(dir / "pipe.config").has_value()) << "a pipe is never opened";
}

TEST(V1Search, HomeWithoutCloudFoldersFindsNothing) {
    TempDir dir;
    put(dir / "user.config", v1_text(), 1000);
    test::ScopedEnv home("HOME", dir.path().string());
    EXPECT_TRUE(v1_search_main().empty()) << "the home folder itself is no root";
    // The file directly in the home folder is still there, so a count of 1 also shows that it
    // stays out once a cloud folder exists.
    put(dir / "OneDrive/user.config", v1_text(), 1000);
    EXPECT_EQ(v1_search_main().size(), 1u);
    test::ScopedEnv no_home("HOME", std::nullopt);
    EXPECT_TRUE(v1_search_main().empty());
}

}  // namespace
}  // namespace kvn
