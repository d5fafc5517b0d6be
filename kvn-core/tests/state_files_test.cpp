/*
 * Exercises the small files that keep state between runs, together with the folder listing and the
 * delayed removal. The texts are checked as pure conversions first and then through real files in
 * a temporary folder. Failed saves are provoked with a plain file where a folder is needed, and
 * the log is captured to see the message.
 */
#include "state/state_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "lib/delayed_remove.h"
#include "read/visible_entries.h"
#include "state/places_file.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::write_file;

// Each state is either a row of counters or a single word saying that the matter is done. Writing
// and parsing must be exact opposites, up to the largest 64-bit number.
TEST(StateFiles, RatingAndSearchHintTexts) {
    const std::array<std::uint64_t, 5> zeros{};
    EXPECT_EQ(rating_text(zeros), "0 0 0 0 0\n");
    EXPECT_EQ(rating_text(std::array<std::uint64_t, 5>{1, 2, 3, 4, UINT64_MAX}), "1 2 3 4 18446744073709551615\n");
    EXPECT_EQ(rating_text(RatingAsked{}), "gefragt\n");
    EXPECT_EQ(search_hint_text(std::array<std::uint64_t, 2>{7, 0}), "7 0\n");
    EXPECT_EQ(search_hint_text(SearchHintDone{}), "gesucht\n");

    for (const RatingState& state : {RatingState(zeros), RatingState(RatingAsked{}),
                                     RatingState(std::array<std::uint64_t, 5>{9, 8, 7, 6, 5})}) {
        EXPECT_EQ(parse_rating_text(rating_text(state)), state);
    }
    EXPECT_EQ(parse_search_hint_text("3 4\r\n"), SearchHintState(std::array<std::uint64_t, 2>{3, 4}));
    // The parser is strict: exactly five unsigned numbers with one space between them, or the word
    // in its exact case. Anything else gives nullopt instead of a partly filled state.
    for (const char* bad : {"", "1 2 3 4", "1 2 3 4 5 6", "1  2 3 4 5", "1 2 3 4 x", "-1 2 3 4 5", "Gefragt"}) {
        EXPECT_EQ(parse_rating_text(bad), std::nullopt) << bad;
    }
    // The word of the rating file is not valid in the search hint file.
    EXPECT_EQ(parse_search_hint_text("gefragt"), std::nullopt);
}

TEST(StateFiles, SavesWriteTheFileOrLogTheFailure) {
    TempDir dir;
    save_rating_file(dir.path(), std::array<std::uint64_t, 5>{});
    EXPECT_EQ(read_file(dir / "bewertung.txt"), "0 0 0 0 0\n");
    save_search_hint_file(dir.path(), SearchHintDone{});
    EXPECT_EQ(read_file(dir / "suchhinweis.txt"), "gesucht\n");

    write_file(dir / "blocked", "a file, not a folder");
    const std::string log = test::logged([&] { save_rating_file(dir / "blocked", RatingAsked{}); });
    EXPECT_TRUE(log.starts_with("bewertung.txt nicht gespeichert: ")) << log;
}

TEST(StateFiles, WindowPlaceJobWritesOnlyAChange) {
    TempDir dir;
    const fs::path places = dir / "position.toml";
    const WindowPlace place{10, 20, 800, 600, std::nullopt};

    // A fresh installation has no position.toml yet: the place is saved all the same.
    ASSERT_TRUE(save_window_place_job(places, &Places::settings, place)());
    auto loaded = load_places(places);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->settings, place);
    EXPECT_EQ(loaded->feedback, std::nullopt);

    // The same place again: no write.
    struct stat before {};
    ::stat(places.c_str(), &before);
    ::chmod(dir.path().c_str(), 0500);  // a write would need the folder
    const std::string log = test::logged([&] { EXPECT_TRUE(save_window_place_job(places, &Places::settings, place)()); });
    ::chmod(dir.path().c_str(), 0700);
    EXPECT_EQ(log, "");
    struct stat after {};
    ::stat(places.c_str(), &after);
    // Replacing the file would change its inode, and writing in place would change its time, so
    // the two checks together cover both ways of saving.
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);

    // Saving one window's place has to keep the other's, so the job must carry over what the file
    // already holds.
    ASSERT_TRUE(save_window_place_job(places, &Places::feedback, WindowPlace{1, 2, 3, 4, SizePair{5, 6}})());
    loaded = load_places(places);
    EXPECT_EQ(loaded->settings, place);
    EXPECT_EQ(loaded->feedback, (WindowPlace{1, 2, 3, 4, SizePair{5, 6}}));
}

TEST(StateFiles, WindowPlaceJobLogsAFailure) {
    TempDir dir;
    write_file(dir / "position.toml", "");
    const fs::path places = dir / "position.toml/nested";  // its parent is a file
    std::string log;
    IoResult<> result;
    log = test::logged([&] { result = save_window_place_job(places, &Places::settings, WindowPlace{})(); });
    EXPECT_FALSE(result);
    EXPECT_TRUE(log.starts_with("Nicht gespeichert (" + places.string() + "): ")) << log;
}

TEST(VisibleEntries, HiddenLeftOutUnlessAsked) {
    TempDir dir;
    write_file(dir / ".versteckt", "");
    write_file(dir / "datei.txt", "");
    fs::create_directory(dir / "ordner");
    // A link counts as not_a_folder even though it points to one, so the listing judges the link
    // itself and does not follow it.
    fs::create_symlink(dir / "ordner", dir / "verweis");
    for (bool hidden : {false, true}) {
        VisibleEntries entries(dir.path(), hidden);
        ASSERT_TRUE(entries.is_open());
        // A map, because the order in which a folder lists its entries is not fixed.
        std::map<std::string, bool> seen;
        while (auto entry = entries.next_visible_entry()) seen[entry->name] = entry->not_a_folder;
        std::map<std::string, bool> expected{{"datei.txt", true}, {"ordner", false}, {"verweis", true}};
        if (hidden) expected[".versteckt"] = true;
        EXPECT_EQ(seen, expected) << hidden;
    }
    VisibleEntries missing(dir / "fehlt", false);
    EXPECT_FALSE(missing.is_open());
    // Asking a listing that never opened for an entry is allowed and simply ends it.
    EXPECT_EQ(missing.next_visible_entry(), std::nullopt);
}

TEST(DelayedRemove, RemovesAndStopsOnceGone) {
    TempDir dir;
    write_file(dir / "alt/a/b.txt", "x");
    write_file(dir / "ziel.txt", "keep");
    // The link points out of the removed tree. Removal must delete the link and leave its target,
    // which is read again below.
    fs::create_symlink(dir / "ziel.txt", dir / "alt/verweis");
    // The zero times keep the test from waiting. The folder is checked right after the call, so
    // the removal has to be finished when it returns.
    delayed_remove(dir / "alt", std::chrono::milliseconds(0), std::chrono::milliseconds(0));
    EXPECT_FALSE(fs::exists(dir / "alt"));
    EXPECT_EQ(read_file(dir / "ziel.txt"), "keep");
    // A path that does not exist must end the call quietly.
    delayed_remove(dir / "schon-weg", std::chrono::milliseconds(0), std::chrono::milliseconds(0));
    delayed_remove(dir / "ziel.txt", std::chrono::milliseconds(0), std::chrono::milliseconds(0));
    EXPECT_FALSE(fs::exists(dir / "ziel.txt"));
}

}  // namespace
}  // namespace kvn
