/*
 * Follows a file drop from its plan to its undo on real temporary folders. plan_drop and
 * decide_drop sort the sources into kept items, conflicts and errors, filter_transfer_items
 * applies the conflict choice, and transfer_entries does the copy or move. What it returns, the
 * pairs and marks, feeds undo_file_step, which may touch only what the transfer itself brought in.
 * Log lines and the hand-made row order are checked as plain functions without files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "cache/folder_cache.h"
#include "config/config.h"
#include "fake_platform.h"
#include "file_actions/drop_transfer.h"
#include "file_actions/file_undo.h"
#include "file_actions/paste.h"
#include "file_actions/reorder.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::write_file;
using Pairs = std::vector<std::pair<fs::path, fs::path>>;

// Plans and decides in one step. The defaults are the automatic action with asking switched on, so
// a case names only what differs from that.
DropDecision decide(const DropRequest& request, DropAction action = DropAction::automatic, bool ask = true) {
    return decide_drop(plan_drop(request), action, ask);
}

TEST(DropPlan, DecidesTheActionAndWhetherToAsk) {
    TempDir dir;
    fs::create_directories(dir / "Ziel");
    write_file(dir / "a.txt", "a");
    write_file(dir / "b.txt", "b");
    write_file(dir / "Ziel" / "b.txt", "other");
    const fs::path target = dir / "Ziel";

    // Same file system: auto moves; a forced copy or move overrides drop_action.
    EXPECT_TRUE(decide({target, {dir / "a.txt"}}).question.move);
    EXPECT_FALSE(decide({target, {dir / "a.txt"}}, DropAction::copy).question.move);
    // The forced action wins over the configured one in both directions: a forced copy under a
    // configured move gives move == false, and the reverse on the next line gives true.
    EXPECT_FALSE(decide({target, {dir / "a.txt"}, ForcedAction::copy}, DropAction::move).question.move);
    EXPECT_TRUE(decide({target, {dir / "a.txt"}, ForcedAction::move}, DropAction::copy).question.move);

    // The setting alone decides only the first two rows. A name conflict or a drop on a folder row
    // asks even with it off; a forced action without conflict, or a plan with nothing to do, stays
    // silent even with it on.
    const struct {
        const char* what;
        DropRequest request;
        bool ask_on_file_drop;
        bool asks;
    } cases[] = {
        {"no conflict, asking off", {target, {dir / "a.txt"}}, false, false},
        {"no conflict, asking on", {target, {dir / "a.txt"}}, true, true},
        {"a name conflict asks even with asking off", {target, {dir / "b.txt"}}, false, true},
        {"a forced action without conflict never asks", {target, {dir / "a.txt"}, ForcedAction::move}, true, false},
        {"a drop on a folder row always asks", {target, {dir / "a.txt"}, ForcedAction::none, true}, false, true},
        {"everything already there: nothing to ask", {target, {target / "b.txt"}}, true, false},
    };
    for (const auto& c : cases) EXPECT_EQ(decide(c.request, DropAction::automatic, c.ask_on_file_drop).ask, c.asks) << c.what;

    // A source that already lies in the target falls out of the plan without being counted as an
    // error.
    const DropDecision there = decide({target, {target / "b.txt"}});
    EXPECT_TRUE(there.question.kept.empty());
    EXPECT_EQ(there.question.tally.error_count, 0u);
}

TEST(DropPlan, CountsConflictsMergesAndErrors) {
    TempDir dir;
    fs::create_directories(dir / "Ziel" / "Fotos");
    fs::create_directories(dir / "Fotos");
    fs::create_directories(dir / "Ordner" / "innen");
    write_file(dir / "gleich.txt", "same");
    write_file(dir / "Ziel" / "gleich.txt", "same");
    write_file(dir / "neu.txt", "n");

    // Fotos is a folder on both sides and so the one conflict, which would merge; that makes both
    // merge flags true. gleich.txt has the same bytes on both sides and is counted apart from the
    // conflicts, and neu.txt meets nothing.
    const DropDecision merge = decide({dir / "Ziel", {dir / "Fotos", dir / "gleich.txt", dir / "neu.txt"}});
    EXPECT_EQ(merge.question.conflict_count, 1u);
    EXPECT_EQ(merge.question.same_content_count, 1u);
    EXPECT_TRUE(merge.question.all_conflicts_merge);
    EXPECT_TRUE(merge.question.some_conflict_merges);

    // Four failing items keep three texts and count four; the folder dropped into its own
    // sub-folder fails alone.
    const DropDecision failing = decide({dir / "Ordner" / "innen",
                                         {dir / "fehlt1", dir / "fehlt2", dir / "Ordner", dir / "fehlt3", dir / "neu.txt"}});
    EXPECT_EQ(failing.question.tally.error_count, 4u);
    ASSERT_EQ(failing.question.tally.errors.size(), 3u);
    // The texts stand in source order: fehlt1, fehlt2, then Ordner at index 2. fehlt3 is the
    // fourth failure, so its text is dropped and only the count shows it.
    EXPECT_EQ(failing.question.tally.errors[2], (dir / "Ordner").string() + " nicht abgelegt in " +
                                                    (dir / "Ordner" / "innen").string() +
                                                    ": Ordner kann nicht in sich selbst kopiert oder verschoben werden");
    ASSERT_EQ(failing.question.kept.size(), 1u);
    EXPECT_EQ(failing.question.kept[0].source, dir / "neu.txt");
}

TEST(DropPlan, FiltersByChoiceAndAction) {
    using K = TransferKind;
    // Each path is a single letter, so a kept list shows at once which kinds passed. SameFolder
    // never passes, and SameContent passes for a move but not for a copy. KeepBoth and Replace
    // keep the same items here; they differ only once the entries are transferred.
    const std::vector<PlannedItem> items = {{"c", K::Conflict}, {"b", K::BothFolders}, {"f", K::Free},
                                            {"s", K::SameFolder}, {"i", K::SameContent}};
    const struct {
        ConflictChoice choice;
        bool move;
        std::vector<fs::path> kept;
    } cases[] = {
        {ConflictChoice::Skip, true, {"f", "i"}},
        {ConflictChoice::Skip, false, {"f"}},
        {ConflictChoice::KeepBoth, true, {"c", "b", "f", "i"}},
        {ConflictChoice::Replace, true, {"c", "b", "f", "i"}},
        {ConflictChoice::KeepBoth, false, {"c", "b", "f"}},
        {ConflictChoice::Replace, false, {"c", "b", "f"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(filter_transfer_items(items, c.move, c.choice), c.kept)
            << static_cast<int>(c.choice) << (c.move ? " move" : " copy");
}

TEST(DropTransfer, CopiesAndMovesWithTheirUndoPairs) {
    TempDir dir;
    fs::create_directories(dir / "Ziel");
    fs::create_directories(dir / "eins");
    fs::create_directories(dir / "zwei");
    write_file(dir / "eins" / "a.txt", "a");
    write_file(dir / "zwei" / "b.txt", "b");
    write_file(dir / "Ziel" / "a.txt", "old");

    TransferResult copied;
    // logged() hands back the log text, so the transfer's result leaves the lambda through the
    // captured variable.
    const std::string log = test::logged([&] {
        copied = transfer_entries({dir / "Ziel", {dir / "eins" / "a.txt"}, false, ConflictChoice::KeepBoth, {}, nullptr});
    });
    // Ziel already holds an a.txt, so KeepBoth gives the copy the name "a 2.txt". The pair records
    // the name really used, not the one asked for, because the undo has to find the entry again.
    EXPECT_EQ(copied.undo_pairs, (Pairs{{dir / "eins" / "a.txt", dir / "Ziel" / "a 2.txt"}}));
    EXPECT_EQ(copied.folders_to_refresh, std::vector<fs::path>{dir / "Ziel"});
    EXPECT_NE(log.find("Kopiert: " + (dir / "Ziel" / "a 2.txt").string()), std::string::npos) << log;
    EXPECT_EQ(read_file(dir / "Ziel" / "a.txt"), "old");

    // Moving out of two folders refreshes the target and both sources.
    const TransferResult moved =
        transfer_entries({dir / "Ziel", {dir / "eins" / "a.txt", dir / "zwei" / "b.txt"}, true, ConflictChoice::KeepBoth, {}, nullptr});
    EXPECT_EQ(moved.folders_to_refresh, (std::vector<fs::path>{dir / "Ziel", dir / "eins", dir / "zwei"}));
    // By now a.txt and "a 2.txt" are both taken, so the moved file gets the number 3. b.txt meets
    // no conflict and keeps its name.
    EXPECT_EQ(moved.undo_pairs, (Pairs{{dir / "eins" / "a.txt", dir / "Ziel" / "a 3.txt"},
                                       {dir / "zwei" / "b.txt", dir / "Ziel" / "b.txt"}}));
    EXPECT_FALSE(fs::exists(dir / "zwei" / "b.txt"));

    // Undo moves them back.
    const UndoOutcome undone = undo_file_step(FileStep{FileStepSort::moved, moved.undo_pairs}, nullptr, false);
    EXPECT_EQ(undone.sort, UndoOutcome::Sort::refresh);
    EXPECT_EQ(read_file(dir / "zwei" / "b.txt"), "b");
    EXPECT_EQ(read_file(dir / "eins" / "a.txt"), "a");
}

TEST(DropTransfer, TheUndoOfAMoveTakesBackOnlyWhatWasMoved) {
    TempDir dir;
    fs::create_directories(dir / "Ziel");
    fs::create_directories(dir / "Mappe");
    write_file(dir / "a.txt", "a");
    const TransferResult moved =
        transfer_entries({dir / "Ziel", {dir / "a.txt", dir / "Mappe"}, true, ConflictChoice::KeepBoth, {}, nullptr});
    ASSERT_EQ(moved.undo_pairs.size(), 2u);
    // Pairs and marks run in parallel: the same index means the same entry in both. The one-entry
    // step further down takes index 1 from each and depends on this.
    ASSERT_EQ(moved.undo_marks.size(), 2u);

    // Deleted and made anew under its name: not the file that was moved.
    fs::remove(dir / "Ziel" / "a.txt");
    write_file(dir / "Ziel" / "a.txt", "new");
    // A folder is still the one moved when its contents changed.
    write_file(dir / "Ziel" / "Mappe" / "neu.txt", "n");
    const FileStep both{FileStepSort::moved, moved.undo_pairs, moved.undo_marks};
    // The outcome is for the step as a whole: a.txt no longer fits its mark, so the step is
    // refused although the folder in it still fits. Given on its own below, the folder does go
    // back, together with the file added to it meanwhile.
    EXPECT_EQ(undo_file_step(both, nullptr, false).sort, UndoOutcome::Sort::not_undone);
    EXPECT_EQ(read_file(dir / "Ziel" / "a.txt"), "new");
    EXPECT_FALSE(fs::exists(dir / "a.txt"));

    const FileStep folder{FileStepSort::moved, {moved.undo_pairs[1]}, {moved.undo_marks[1]}};
    EXPECT_EQ(undo_file_step(folder, nullptr, false).sort, UndoOutcome::Sort::refresh);
    EXPECT_EQ(read_file(dir / "Mappe" / "neu.txt"), "n");
}

TEST(DropTransfer, AMovedEntryTakesItsCountAlongAndACopyStartsAfresh) {
    TempDir dir;
    fs::create_directories(dir / "Ziel");
    fs::create_directories(dir / "Kopien");
    write_file(dir / "a.txt", "a");
    FolderCacheSetup setup;
    setup.platform = std::make_shared<test::FakePlatform>();
    setup.config = std::make_shared<const Config>(config_default_values());
    const std::shared_ptr<FolderCache> cache = FolderCache::create(std::move(setup));
    (*cache->usage_counts.write())[PathKey(dir / "a.txt")] = 2;
    // The copy runs first, while the source is still there; the move afterwards takes the source
    // away.
    transfer_entries({dir / "Kopien", {dir / "a.txt"}, false, ConflictChoice::KeepBoth, {}, cache});
    transfer_entries({dir / "Ziel", {dir / "a.txt"}, true, ConflictChoice::KeepBoth, {}, cache});
    ASSERT_TRUE(fs::exists(dir / "Ziel" / "a.txt"));
    const auto counts = cache->usage_counts.read();
    // The whole map is compared, so exactly one count may be left: the 2 went from the old path to
    // the new one, and neither the old path nor the copy in Kopien has an entry.
    EXPECT_EQ(*counts, (UsageCounts{{PathKey(dir / "Ziel" / "a.txt"), 2}}));
}

TEST(DropTransfer, WhatReplacedAnEntryIsNeverUndone) {
    TempDir dir;
    fs::create_directories(dir / "Ziel");
    for (const char* name : {"a.txt", "b.txt"}) write_file(dir / name, std::string("new ") + name);
    write_file(dir / "Ziel" / "a.txt", "old");

    const TransferResult result =
        transfer_entries({dir / "Ziel", {dir / "a.txt", dir / "b.txt"}, false, ConflictChoice::Replace, {}, nullptr});
    EXPECT_EQ(read_file(dir / "Ziel" / "a.txt"), "new a.txt");
    EXPECT_EQ(result.tally.success_count, 2u);
    // Both files arrived, so the tally says 2, but only b.txt gets a pair. Taking a.txt away again
    // would lose the new content without bringing back "old".
    EXPECT_EQ(result.undo_pairs, (Pairs{{dir / "b.txt", dir / "Ziel" / "b.txt"}}));
    // The undo of the copy names only the new entry for the trash.
    const UndoOutcome undo = undo_file_step(FileStep{FileStepSort::copied, result.undo_pairs}, nullptr, true);
    EXPECT_EQ(undo.sort, UndoOutcome::Sort::would_trash);
    EXPECT_EQ(undo.paths, std::vector<fs::path>{dir / "Ziel" / "b.txt"});

    write_file(dir / "a.txt", "newer");
    const TransferResult all_replaced =
        transfer_entries({dir / "Ziel", {dir / "a.txt"}, false, ConflictChoice::Replace, {}, nullptr});
    // A drop that only replaced entries succeeds with no pairs at all, so an empty pair list must
    // not be read as a failure.
    EXPECT_TRUE(all_replaced.undo_pairs.empty());
    EXPECT_EQ(all_replaced.tally.success_count, 1u);
    EXPECT_EQ(read_file(dir / "Ziel" / "a.txt"), "newer");
}

// A file and a folder never replace each other: "Replace" keeps both, and that new entry is
// the drop's to take back; a merge into a folder of the name still is not.
TEST(DropTransfer, WhatReplaceKeptBesideAnEntryOfTheOtherKindIsUndone) {
    TempDir dir;
    // Three clashes of names are laid out: the file Fotos meets a folder, the folder Mappe meets a
    // file, and the folder Album meets a folder. Only Album merges; the other two end up beside
    // the old entry with a number.
    fs::create_directories(dir / "Ziel" / "Fotos");
    fs::create_directories(dir / "Ziel" / "Album");
    fs::create_directories(dir / "Mappe");
    fs::create_directories(dir / "Album");
    write_file(dir / "Ziel" / "Mappe", "datei");
    write_file(dir / "Fotos", "foto");
    write_file(dir / "Mappe" / "m.txt", "m");
    write_file(dir / "Album" / "neu.txt", "n");

    const TransferResult copied =
        transfer_entries({dir / "Ziel", {dir / "Fotos", dir / "Album"}, false, ConflictChoice::Replace, {}, nullptr});
    EXPECT_EQ(read_file(dir / "Ziel" / "Fotos 2"), "foto");
    EXPECT_TRUE(fs::exists(dir / "Ziel" / "Album" / "neu.txt"));
    // Album is missing from the pairs because its contents went into a folder that was there
    // before; undoing it as a whole would take the old folder too.
    EXPECT_EQ(copied.undo_pairs, (Pairs{{dir / "Fotos", dir / "Ziel" / "Fotos 2"}}));

    const TransferResult moved = transfer_entries({dir / "Ziel", {dir / "Mappe"}, true, ConflictChoice::Replace, {}, nullptr});
    ASSERT_EQ(moved.undo_pairs, (Pairs{{dir / "Mappe", dir / "Ziel" / "Mappe 2"}}));
    EXPECT_EQ(read_file(dir / "Ziel" / "Mappe"), "datei");
    // The pairs, marks and link targets of one step must come from the same transfer result.
    const FileStep step{FileStepSort::moved, moved.undo_pairs, moved.undo_marks, moved.undo_link_targets};
    EXPECT_EQ(undo_file_step(step, nullptr, false).sort, UndoOutcome::Sort::refresh);
    EXPECT_EQ(read_file(dir / "Mappe" / "m.txt"), "m");
    EXPECT_FALSE(fs::exists(dir / "Ziel" / "Mappe 2"));
}

TEST(DropTransfer, AFailedMoveCountsAsCopiedOverTheEntryItReplacedOnlyOnceItsCopyStandsThere) {
    TempDir dir;
    fs::create_directories(dir / "Ziel");
    write_file(dir / "a.txt", "new");
    write_file(dir / "Ziel" / "a.txt", "old");
    const fs::path there = dir / "Ziel" / "a.txt";
    // Taken while the old file still stands there, so that copy_kept can later tell that file from
    // another one under the same name.
    const std::optional<EntryMark> replaced = entry_mark(there);
    const IoError denied = io_error_from_errno(EACCES);

    EXPECT_FALSE(copy_kept(dir / "a.txt", there, denied, replaced)) << "the old entry still stands there";
    // Written under a side name and then renamed: the rename puts a different file in the place,
    // rather than new bytes into the old file, and the mark taken above no longer fits.
    write_file(dir / "Ziel" / ".a.txt.kvn-tmp", "new");
    fs::rename(dir / "Ziel" / ".a.txt.kvn-tmp", there);
    EXPECT_TRUE(copy_kept(dir / "a.txt", there, denied, replaced));
    fs::remove(dir / "a.txt");
    EXPECT_FALSE(copy_kept(dir / "a.txt", there, denied, replaced)) << "the source went after all";
}

TEST(DropTransfer, FailuresAreCountedAndTheRestStillArrives) {
    TempDir dir;
    fs::create_directories(dir / "Ziel");
    write_file(dir / "gut.txt", "g");
    // The tally of the planning goes into the transfer and is continued there: 1 carried error
    // plus x1, x2 and x3 makes 4. Of the texts three stay: the carried one first, then x1 and x2.
    DropTally carried;
    carried.add_error("geplant 1");
    const TransferResult result = transfer_entries(
        {dir / "Ziel", {dir / "x1", dir / "gut.txt", dir / "x2", dir / "x3"}, false, ConflictChoice::KeepBoth, carried, nullptr});
    EXPECT_EQ(result.tally.error_count, 4u);
    EXPECT_EQ(result.tally.errors.size(), 3u);
    EXPECT_EQ(result.tally.errors[0], "geplant 1");
    // rfind with start 0 tests for a prefix; the reason after the colon is left open.
    EXPECT_EQ(result.tally.errors[1].rfind((dir / "x1").string() + " nicht kopiert nach " + (dir / "Ziel").string() + ": ", 0),
              0u)
        << result.tally.errors[1];
    EXPECT_EQ(read_file(dir / "Ziel" / "gut.txt"), "g");
}

TEST(DropTransfer, AMovedEntryOfAFolderMovedWithItGoesWithIt) {
    TempDir dir;
    fs::create_directories(dir / "Mappe");
    fs::create_directories(dir / "Ziel");
    write_file(dir / "Mappe" / "a.txt", "a");
    // a.txt lies inside Mappe, which is moved as well. That it is no longer at its old place is
    // therefore not an error, and it gets no pair of its own: the undo of the folder covers it.
    const TransferResult result = transfer_entries(
        {dir / "Ziel", {dir / "Mappe", dir / "Mappe" / "a.txt"}, true, ConflictChoice::KeepBoth, {}, nullptr});
    EXPECT_EQ(result.tally.error_count, 0u);
    EXPECT_EQ(result.undo_pairs, (std::vector<std::pair<fs::path, fs::path>>{{dir / "Mappe", dir / "Ziel" / "Mappe"}}));
    EXPECT_EQ(read_file(dir / "Ziel" / "Mappe" / "a.txt"), "a");
}

TEST(DropTransfer, SummaryLines) {
    using namespace std::chrono_literals;
    DropTally one;
    one.success_count = 1;
    one.first_new = "/z/a.txt";
    // One entry without errors is named by its path, with neither a count nor the time; an empty
    // tally, as on the next line, writes nothing.
    EXPECT_EQ(transfer_log_lines(one, false, "/z", 5ms), std::vector<std::string>{"Kopiert: /z/a.txt"});
    EXPECT_TRUE(transfer_log_lines(DropTally{}, true, "/z", 0ms).empty());

    DropTally many;
    many.success_count = 1;
    many.first_new = "/z/a";
    // Five errors but three kept texts: the head line tells of 5 and says that 2 are not listed,
    // then the three texts follow. With errors present even a single entry takes the counted form,
    // here "1 Eintrag".
    for (int i = 1; i <= 5; ++i) many.add_error("e" + std::to_string(i));
    EXPECT_EQ(transfer_log_lines(many, true, "/z", 12ms),
              (std::vector<std::string>{"Verschoben: 1 Eintrag nach /z in 12 ms, 5 Fehler, 2 davon nicht aufgeführt", "e1",
                                        "e2", "e3"}));
    DropTally two;
    two.success_count = 2;
    two.add_error("e");
    // The only error has its text kept, so the head line leaves out the part about errors not
    // listed.
    EXPECT_EQ(transfer_log_lines(two, false, "/z", 3ms).front(), "Kopiert: 2 Einträge nach /z in 3 ms, 1 Fehler");
}

TEST(HandOrder, MovesByRowAndPosition) {
    const std::vector<std::string> names = {"a", "b", "c", "d"};
    const std::vector<std::uint32_t> rows = {0, 1, 2, 3};
    using Names = std::optional<std::vector<std::string>>;
    // A position is a gap in the order before the row is taken out. Row 1 to position 3 puts b in
    // front of d and gives a, c, b, d. The gaps 1 and 2 both touch b itself, so nothing would
    // change and there is no new order.
    const struct {
        std::int32_t row, position;
        Names after;
    } cases[] = {
        {1, 2, std::nullopt},  // the place right behind itself
        {1, 1, std::nullopt},
        {1, 3, Names({"a", "c", "b", "d"})},
        {1, 0, Names({"b", "a", "c", "d"})},
        {1, 4, Names({"a", "c", "d", "b"})},  // the row count: to the end
        {1, 5, std::nullopt},
        {-1, 0, std::nullopt},
        {0, -1, std::nullopt},
        {4, 0, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(reordered_names(names, rows, c.row, c.position), c.after) << c.row << "→" << c.position;
    // A row of another listing (a search hit) is not in the folder's order.
    EXPECT_EQ(reordered_names(names, {0, 1, 4}, 2, 0), std::nullopt);
}

}  // namespace
}  // namespace kvn
