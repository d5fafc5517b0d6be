// Loading levels: cached listings at once, reads on a worker, stale and failed loads, folder
// changes patched into the shown rows, and a dead drive.

#include <gtest/gtest.h>

#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <map>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "fuse_drive.h"
#include "read/read_step.h"
#include "levels/entry_rows.h"
#include "levels/level_layout.h"
#include "levels/level_open.h"
#include "levels/level_search_work.h"
#include "levels/row_select.h"
#include "menu_level_fixture.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"
#include "texts/ui_language.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::level_entries;
using test::write_file;

// Looks the text up through ui_context() at the moment of the call, so an expectation follows the
// language in force then. The result is a std::string because status_text and notice_text are
// compared as such.
std::string catalogue(TextId text, const QStringList& arguments = {}) {
    return tr(ui_context(), text, arguments).toStdString();
}

// Gives an index into `visible`, the row number that open_submenu and selected_row take, not a
// position in the listing: hidden entries shift the two apart. The name compared is the entry's
// own, not the row's label. The first match wins, and -1 means no shown row has that name.
std::int32_t row_named(const MenuLevel& level, std::string_view name) {
    for (std::size_t row = 0; row < level.visible.size(); ++row)
        if (level_entry_at(level, row)->name == name) return static_cast<std::int32_t>(row);
    return -1;
}

class LevelLoad : public test::LevelTest {};

// Covers both ways a level gets its rows. The root is in no cache, so it opens empty and is filled
// later; `sub` is put in the cache first and has its rows as soon as open_submenu returns.
TEST_F(LevelLoad, AMissedFolderIsReadOffTheUiThreadACachedOneFillsAtOnce) {
    write_file(root_ / "a.txt", "a");
    fs::create_directories(root_ / "sub");
    write_file(root_ / "sub/x.txt", "x");

    // The checks up to the first spin_until run before the event loop gets a turn, so they see the
    // level as open_root left it. From the spin on the level is fetched anew through level(0)
    // instead of through this reference.
    MenuLevel& root = open_root();
    EXPECT_TRUE(root.loading);
    EXPECT_EQ(root.status_text, catalogue(txt::loading));
    EXPECT_TRUE(root.visible.empty());
    ASSERT_TRUE(spin_until([&] { return level(0).visible.size() == 2; }));
    EXPECT_FALSE(level(0).loading);
    // A successful load leaves the empty marker in status_text even with two rows there, so this
    // text alone does not tell that a level is empty.
    EXPECT_EQ(level(0).status_text, catalogue(txt::empty_marker));
    EXPECT_EQ(level(0).rows->size(), 2u);
    EXPECT_EQ(levels_model(app().menu.levels()).at(0).row_count, 2);

    // Fills the cache on the test's own thread. Without this the opening below would start a
    // worker, and the checks after it, which do not spin, would find no rows.
    ASSERT_TRUE(app().menu.levels().folder_cache()->read_folder_cached(root_ / "sub", 2s, false));
    open_submenu(app().menu.levels(), 0, row_named(level(0), "sub"));
    ASSERT_EQ(app().menu.levels().count(), 2u);
    EXPECT_EQ(entry_names(1), std::vector<std::string>{"x.txt"}) << "a cached folder needs no worker";
    EXPECT_FALSE(level(1).loading);
    EXPECT_EQ(level(1).title, "sub");
}

// Each load gives its level a new load_generation, and fill_level takes a result only under the
// current one. The test hands in results under an outdated number and for a level that is closed.
TEST_F(LevelLoad, OnlyTheNewestLoadOfALevelFillsIt) {
    fs::create_directories(root_ / "sub");
    write_file(root_ / "sub/x.txt", "x");
    // With the root's listing cached, open_root shows `sub` at once as row 0, so the submenu can
    // be opened without waiting.
    cache_listing(root_, level_entries(root_, {"sub/"}), 1);
    open_root();

    open_submenu(app().menu.levels(), 0, 0);
    const std::uint64_t first = level(1).load_generation;
    // Waiting for load_running to fall to 0 matters as much as the rows: a load asked for while a
    // read still runs is put off and starts no read of its own.
    ASSERT_TRUE(spin_until([&] { return !level(1).visible.empty() && level(1).load_running == 0; }));
    // Takes the listing out of the cache, so the next load_level has to read the folder again and
    // cannot be served at once.
    app().menu.levels().folder_cache()->invalidate_cached_folder(root_ / "sub");
    load_level(app().menu.levels(), 1);
    EXPECT_NE(level(1).load_generation, first);

    // What an older worker hands back, whenever it arrives, changes nothing.
    fill_level(app().menu.levels(), 1, first, level_entries(root_ / "sub", {"stale 1", "stale 2"}));
    // Checked before the event loop runs again, so the x.txt seen here is still the row of the
    // first load. The next check sees the result of the second.
    EXPECT_EQ(entry_names(1), std::vector<std::string>{"x.txt"});
    ASSERT_TRUE(spin_until([&] { return level(1).load_running == 0; }));
    EXPECT_EQ(entry_names(1), std::vector<std::string>{"x.txt"});

    // Closed meanwhile: the level at that index is gone, its result is dropped.
    const std::uint64_t closed = level(1).load_generation;
    // Leaves level 0 as the last level, so index 1 used below is past the end and fill_level has
    // to find that out before touching a level.
    close_levels_after(app().menu.levels(), 0, false);
    fill_level(app().menu.levels(), 1, closed, level_entries(root_ / "sub", {"late"}));
    EXPECT_EQ(app().menu.levels().count(), 1u);
}

// Two failures with different outcomes: an unreadable submenu shows its error and nothing more, an
// unreadable menu folder also carries a notice with an action to choose another.
TEST_F(LevelLoad, AFailedReadShowsItsErrorAndAMissingMenuFolderOffersAnother) {
    // The cached listing names a folder that was not created on disk, so the row can be opened but
    // the read behind it fails.
    cache_listing(root_, level_entries(root_, {"gone/"}), 1);
    open_root();
    open_submenu(app().menu.levels(), 0, 0);
    ASSERT_TRUE(
        spin_until([&] { return !level(1).loading && level(1).status_text != catalogue(txt::loading); }));
    // An empty argument leaves just the words before the reason, which serve as a prefix. The
    // system's own wording of the error differs between machines and is not compared.
    EXPECT_TRUE(level(1).status_text.starts_with(catalogue(txt::not_readable, {""}))) << level(1).status_text;
    EXPECT_TRUE(level(1).visible.empty());
    EXPECT_TRUE(level(0).notice_text.empty()) << "only the menu folder itself offers another";

    fs::remove_all(root_);
    // A fresh app is needed because the listing cached above belongs to the old one; with it the
    // root would fill from the cache and the missing folder would go unnoticed.
    app_ = make_app(Config{});
    open_root();
    ASSERT_TRUE(spin_until([&] { return level(0).status_text != catalogue(txt::loading); }));
    EXPECT_TRUE(level(0).status_text.starts_with(catalogue(txt::not_readable, {""}))) << level(0).status_text;
    EXPECT_EQ(level(0).notice_text, catalogue(txt::choose_other_menu_folder));
    EXPECT_EQ(level(0).notice_action, NoticeAction::choose_menu_folder);
    // The model tells the view separately that the notice can be clicked, so the flag is checked
    // beside the action kept in the level.
    EXPECT_TRUE(levels_model(app().menu.levels()).at(0).notice_has_action);
}

// The same failed read as for a missing menu folder without a policy. Here the policy holds a
// `root` key, so choosing another folder could not take effect, and neither notice nor action may
// appear.
TEST_F(LevelLoad, AMissingMenuFolderThePolicyPinsOffersNoOther) {
    fs::remove_all(root_);
    // The policy has to be in place before open_root, because the failure that decides on the
    // notice arrives from that load.
    app().menu.levels().run().policy = std::make_shared<const Policy>(toml::table{{"root", "/firma"}});
    open_root();
    ASSERT_TRUE(spin_until([&] { return level(0).status_text != catalogue(txt::loading); }));
    EXPECT_TRUE(level(0).status_text.starts_with(catalogue(txt::not_readable, {""}))) << level(0).status_text;
    EXPECT_TRUE(level(0).notice_text.empty()) << level(0).notice_text;
    EXPECT_EQ(level(0).notice_action, NoticeAction::none);
}

// Both errors leave the level without rows; what differs is whether reload_unanswered_levels
// starts a new load for it. The folder on disk is readable throughout, so a load that does start
// brings x.txt back.
TEST_F(LevelLoad, ALevelItsDriveLeftUnreadIsReadAgainOnceADriveAnswers) {
    fs::create_directories(root_ / "share");
    write_file(root_ / "share/x.txt", "x");
    cache_listing(root_, level_entries(root_, {"share/"}), 1);
    open_root();
    open_submenu(app().menu.levels(), 0, 0);
    // The level must be at rest before errors are handed in by hand. A read still running could
    // fill it again in between.
    ASSERT_TRUE(spin_until([&] { return !level(1).visible.empty() && level(1).load_running == 0; }));

    // Left unread for want of an answer: read again. Unreadable for another reason: left alone.
    const std::pair<FolderReadError, bool> cases[] = {{folder_not_answering(), true},
                                                      {FolderReadError{EACCES, "Keine Berechtigung", false, {}}, false}};
    // The order of the cases counts: the first ends with the level filled again, so the second
    // also starts from a level with rows and shows that its error clears them.
    for (const auto& [error, read_again] : cases) {
        // The error goes in under the level's current generation. Under an older number fill_level
        // would drop it and the level would keep its rows.
        fill_level(app().menu.levels(), 1, level(1).load_generation, std::unexpected(error));
        ASSERT_TRUE(level(1).visible.empty()) << error.text;
        const std::uint64_t generation = level(1).load_generation;
        reload_unanswered_levels(app().menu.levels());
        // A changed generation is the sign that a load was started. It shows at once, without
        // waiting for the read to end.
        EXPECT_EQ(level(1).load_generation != generation, read_again) << error.text;
        if (read_again) {
            ASSERT_TRUE(spin_until([&] { return !level(1).visible.empty(); })) << error.text;
            EXPECT_EQ(entry_names(1), std::vector<std::string>{"x.txt"});
        }
    }
}

// The error object decides how it is told. folder_not_answering() is put in the language of the
// menu, while the text of a system error is passed on unchanged behind the translated "Not
// readable:".
TEST_F(LevelLoad, AFailedReadTellsItsReasonInTheMenusLanguage) {
    open_root();
    // A drive that keeps silent is told in the catalogue's words; the system's reason as it is.
    const std::pair<FolderReadError, std::string> cases[] = {
        {folder_not_answering(), "Not readable: Folder not responding"},
        {FolderReadError{EACCES, "Permission denied", false, {}}, "Not readable: Permission denied"}};
    // Set before the fill, so the line is made in English from the start. What happens to a line
    // already shown when the language changes is tested separately.
    set_ui_language("en");
    for (const auto& [error, shown] : cases) {
        fill_level(app().menu.levels(), 0, level(0).load_generation, std::unexpected(error));
        EXPECT_EQ(level(0).status_text, shown) << error.text;
    }
    set_ui_language("de");
    fill_level(app().menu.levels(), 0, level(0).load_generation, std::unexpected(folder_not_answering()));
    EXPECT_EQ(level(0).status_text, "Nicht lesbar: Ordner antwortet nicht");
}

// After the switch to German nothing is filled or loaded again. The line can follow only if the
// level keeps the outcome of its load and makes the text from that, instead of keeping the
// finished string.
TEST_F(LevelLoad, AShownLevelsLineFollowsALanguageChosenMeanwhile) {
    open_root();
    struct Case {
        // Held by value and not const, because the loop moves it into fill_level. Each case can
        // therefore be used once.
        LevelLoadResult result;
        std::string english;
        std::string german;
    };
    // Covers an empty folder, a silent drive and a system error. In the last one just the frame
    // changes: "Not readable: Permission denied" becomes "Nicht lesbar: Permission denied".
    Case cases[] = {{level_entries(root_, {}), "(empty)", "(leer)"},
                    {std::unexpected(folder_not_answering()), "Not readable: Folder not responding",
                     "Nicht lesbar: Ordner antwortet nicht"},
                    {std::unexpected(FolderReadError{EACCES, "Permission denied", false, {}}),
                     "Not readable: Permission denied", "Nicht lesbar: Permission denied"}};
    for (auto& [result, english, german] : cases) {
        set_ui_language("en");
        fill_level(app().menu.levels(), 0, level(0).load_generation, std::move(result));
        ASSERT_EQ(level(0).status_text, english);
        set_ui_language("de");
        EXPECT_EQ(level(0).status_text, german);
        // The view reads the line from the model, so the record there has to be brought up to date
        // along with the level.
        EXPECT_EQ(levels_model(app().menu.levels()).at(0).status_text.toStdString(), german);
    }
}

// A level opened by key becomes active before its rows are there. The wish to select row 0 is
// therefore kept in select_first_when_loaded and carried out when the listing arrives.
TEST_F(LevelLoad, AKeyboardOpenedLevelSelectsItsFirstRowWhenItArrives) {
    fs::create_directories(root_ / "sub");
    write_file(root_ / "sub/x.txt", "x");
    // Both folders are listed, as rows 0 and 1, but neither is in the cache yet, so opening `sub`
    // has to wait for a read.
    cache_listing(root_, level_entries(root_, {"sub/", "empty/"}), 1);
    fs::create_directories(root_ / "empty");
    open_root();

    open_submenu_by_key(app().menu.levels(), 0, 0, true);
    EXPECT_EQ(app().menu.levels().active_level(), 1u);
    EXPECT_TRUE(level(1).select_first_when_loaded);
    ASSERT_TRUE(spin_until([&] { return !level(1).visible.empty(); }));
    EXPECT_EQ(level(1).selected_row, 0);

    // An empty folder selects nothing and starts no open delay.
    set_active_level(app().menu.levels(), 0);
    // Cached beforehand, so the empty level is complete when open_submenu_by_key returns and the
    // checks need no waiting.
    ASSERT_TRUE(app().menu.levels().folder_cache()->read_folder_cached(root_ / "empty", 2s, false));
    // Clears whatever timer the earlier steps left. Only then does the check at the end speak for
    // this opening alone.
    app().menu.levels().activity().open_delay_timer.reset();
    open_submenu_by_key(app().menu.levels(), 0, 1, true);
    EXPECT_EQ(level(1).path, root_ / "empty");
    // Row 0 does not exist in an empty level, so the selection has to stay at -1 instead of
    // pointing past the end.
    EXPECT_EQ(level(1).selected_row, -1);
    EXPECT_FALSE(app().menu.levels().activity().open_delay_timer);
}

// --- folder changes -----------------------------------------------------------------------

struct Change {
    std::optional<std::size_t> removed;
    // Position and name of the new entry. The name is in the notation of level_entries: a trailing
    // "/" makes a folder, a leading "?" an entry that is listed but not shown without a search.
    std::optional<std::pair<std::size_t, std::string>> inserted;
};

// Shows a listing, then changes it underneath the open level, and watches whether the row model
// was patched or reset. A test that makes a new app for each case has to clear resets_ itself if
// it checks the count, since show_then_change adds to it.
class LevelChanges : public test::LevelTest {
protected:
    // Shows `names` on level 0 and then replays `changes` as the cache logged them.
    void show_then_change(const std::vector<std::string>& names, const std::vector<Change>& changes,
                          std::string_view select) {
        auto entries = level_entries(root_, names);
        cache_listing(root_, entries, 1);
        open_root();
        // Set directly by name. A name that is not shown gives -1, which is the same as no
        // selection.
        level(0).selected_row = row_named(level(0), select);
        // A value other than 0 makes it visible if a patch sends the view back to the top.
        level(0).shown_first_line = 1;
        // Connected after the level is open, so the first filling is not counted. The connection
        // belongs to this level's row model; a new app brings a new model that needs its own.
        QObject::connect(level(0).rows.get(), &QAbstractItemModel::modelReset, [this] { ++resets_; });
        // Must be taken before the replay, which may already change the width.
        width_before_ = level(0).width;
        replay_changes(entries, changes);
    }

    // Replays `changes` on the cached `entries` of the root as the cache logged them, and
    // reloads the levels under it.
    void replay_changes(const SharedEntries& entries, const std::vector<Change>& changes) {
        std::vector<EntryChange> log;
        // Works on a copy: the level still shows the entries of the old listing and compares the
        // new ones with them.
        auto now = std::make_shared<std::vector<MenuEntry>>(entries->copy_entries());
        // Starts at 1, the version under which the tests cached the first listing. Two changes are
        // logged with base versions 1 and 2, and the listing they lead to is cached as version 3,
        // so the log runs without a gap from the shown state to the new one.
        std::uint64_t version = 1;
        for (const Change& change : changes) {
            EntryChange logged;
            logged.base_version = version++;
            // The removal has to be applied before the insertion, as one logged change means it
            // that way. From a, sub/, c the change {1, {2, "sub/"}} first gives a, c and then a,
            // c, sub/; the other way round the positions would name other entries.
            if (change.removed) {
                now->erase(now->begin() + static_cast<std::ptrdiff_t>(*change.removed));
                logged.removed_at = *change.removed;
            }
            if (change.inserted) {
                // A listing of one entry, built just to get a proper MenuEntry with its path under
                // root_. The same entry goes into the new listing and into the log, so that the
                // two agree.
                auto added = level_entries(root_, {change.inserted->second});
                now->insert(now->begin() + static_cast<std::ptrdiff_t>(change.inserted->first), (*added)[0]);
                logged.inserted = EntryChange::Inserted{change.inserted->first, (*added)[0]};
            }
            log.push_back(std::move(logged));
        }
        // The new listing must be in the cache, together with its log, before the levels are
        // reloaded, because the reload takes both from there.
        cache_listing(root_, make_shared_entries(*now), version, std::move(log));
        reload_levels_under(app().menu.levels(), {root_});
    }

    // `count` names of one length, and every other one of them.
    static std::pair<std::vector<std::string>, std::vector<std::string>> names_and_every_other(int count) {
        std::pair<std::vector<std::string>, std::vector<std::string>> names;
        for (int i = 0; i < count; ++i) {
            names.first.push_back("n" + std::to_string(1000000 + i));
            if (i % 2 == 0) names.second.push_back(names.first.back());
        }
        return names;
    }

    int resets_ = 0;
    float width_before_ = 0;
};

// The level keeps indices into the listing, and a change in front of an index moves it even when
// the entry concerned is hidden. The listing is a, ?h, b, c, d, so removing position 1 leaves the
// shown names alone but shifts the index of b from 2 to 1.
TEST_F(LevelChanges, RowsKeepNamingTheirEntriesWhenTheFolderChanges) {
    struct Case {
        const char* what;
        std::vector<Change> changes;
        std::vector<std::string> rows;
        std::string selected;
    };
    // "h" is in the listing but not shown; the rows show a b c d with c selected.
    const std::vector<Case> cases = {
        {"a hidden entry removed", {{1, {}}}, {"a", "b", "c", "d"}, "c"},
        {"a shown entry before the selection removed", {{2, {}}}, {"a", "c", "d"}, "c"},
        {"the selected entry removed", {{3, {}}}, {"a", "b", "d"}, ""},
        {"an entry inserted before the hidden one", {{{}, std::pair<std::size_t, std::string>{1, "x"}}},
         {"a", "x", "b", "c", "d"}, "c"},
        {"the hidden entry removed, then one inserted",
         {{1, {}}, {{}, std::pair<std::size_t, std::string>{3, "y"}}}, {"a", "b", "c", "y", "d"}, "c"},
        {"a search-only entry inserted", {{{}, std::pair<std::size_t, std::string>{0, "?s"}}}, {"a", "b", "c", "d"}, "c"},
        {"a hidden entry removed twice over", {{1, {}}, {0, {}}}, {"b", "c", "d"}, "c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app_ = make_app(Config{});
        resets_ = 0;
        show_then_change({"a", "?h", "b", "c", "d"}, c.changes, "c");
        // The entries behind the rows and the texts of the rows are compared separately. A patch
        // that moves one of the two without the other would pass just one of these checks.
        EXPECT_EQ(entry_names(0), c.rows);
        EXPECT_EQ(row_names(0), c.rows);
        // The selection follows its entry, not its row number: with b removed, c moves from row 2
        // to row 1 and stays selected. If the selected entry itself goes, nothing is selected, and
        // its neighbour does not take over.
        EXPECT_EQ(selected_name(0), c.selected);
        EXPECT_EQ(resets_, 0) << "patched in place, not rebuilt";
        EXPECT_EQ(level(0).shown_first_line, 1u) << "the view stays where it was";
        EXPECT_EQ(levels_model(app().menu.levels()).at(0).row_count, static_cast<int>(c.rows.size()));
    }
}

TEST_F(LevelChanges, ALevelThatCannotBePatchedIsLaidOutAgainWithItsSelection) {
    // The divider in the listing rules out patching. After the new layout the selection has to be
    // found again by its entry: b stood in row 2 and stands in row 3 once x is in front.
    show_then_change({"a", "-----", "b", "c"}, {{{}, std::pair<std::size_t, std::string>{0, "x"}}}, "b");
    EXPECT_EQ(entry_names(0), (std::vector<std::string>{"x", "a", "-----", "b", "c"}));
    EXPECT_EQ(row_names(0), (std::vector<std::string>{"x", "a", "", "b", "c"})) << "a divider row shows its label";
    EXPECT_EQ(selected_name(0), "b");
}

// A width can grow by looking at the new name alone, but when the widest name goes the remaining
// ones decide. Both directions are tested, the narrowing one without a reset of the rows.
TEST_F(LevelChanges, TheLevelFollowsItsWidestName) {
    const std::string wide(60, 'w');
    show_then_change({"a", wide, "b"}, {{1, {}}}, "a");
    EXPECT_LT(level(0).width, width_before_) << "the widest name is gone";
    EXPECT_EQ(resets_, 0);

    // The second part needs a level of its own; show_then_change takes width_before_ anew from it,
    // so the two comparisons do not mix.
    app_ = make_app(Config{});
    show_then_change({"a", "b"}, {{{}, std::pair<std::size_t, std::string>{1, wide}}}, "a");
    EXPECT_GT(level(0).width, width_before_) << "a wider name came";
    EXPECT_EQ(row_names(0), (std::vector<std::string>{"a", wide, "b"}));
}

// The counts are carried along with the patch and must ignore hidden entries. First case: taking
// position 3 out of a, ?h, b/, c, d removes c, and x/ at 1 gives a, x/, ?h, b/, d, of which four
// entries are shown and two are folders.
TEST_F(LevelChanges, ThePatchedLevelCountsItsEntriesAndFolders) {
    struct Case {
        const char* what;
        std::vector<Change> changes;
        int entries;
        int folders;
    };
    // The rows show a b/ c d: four entries, one folder; "h" is listed but not shown.
    const std::vector<Case> cases = {
        {"a file removed, a folder added", {{3, {}}, {{}, std::pair<std::size_t, std::string>{1, "x/"}}}, 4, 2},
        {"the folder and the hidden entry removed", {{2, {}}, {1, {}}}, 3, 0},
        {"a search-only folder added", {{{}, std::pair<std::size_t, std::string>{0, "?s/"}}}, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app_ = make_app(Config{});
        resets_ = 0;
        show_then_change({"a", "?h", "b/", "c", "d"}, c.changes, "a");
        // An assertion, because after a reset the counts would come from a fresh layout and say
        // nothing about patching.
        ASSERT_EQ(resets_, 0) << "patched in place";
        const auto& record = levels_model(app().menu.levels()).at(0);
        EXPECT_EQ(record.entry_count, c.entries);
        EXPECT_EQ(record.folder_count, c.folders);
    }
}

// The new listing comes whole, with no log of changes, so the level has to find by comparison
// which entries stayed. Rows that stay must not be built again, and the view must not be told of
// lines in front of the first change.
TEST_F(LevelChanges, ANewListingKeepsTheRowsOfUnchangedEntries) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::string selected;
        int inserted;  // rows built anew
        bool reset;
        int first_told;  // the first line its view is told of again, -1 none
    };
    // The level shows a b c d e f with d selected; then its folder is read again.
    const std::vector<Case> cases = {
        {"a run inserted", {"a", "b", "b1", "b2", "c", "d", "e", "f"}, "d", 2, false, 2},
        {"the first and the last removed", {"b", "c", "d", "e"}, "d", 0, false, 0},
        {"c became a folder", {"a", "b", "c/", "d", "e", "f"}, "d", 1, false, 2},
        {"the selected entry gone, one new", {"a", "b", "c", "c1", "e", "f"}, "", 1, false, 3},
        {"nothing changed", {"a", "b", "c", "d", "e", "f"}, "d", 0, false, -1},
        {"mostly new, in two runs", {"p", "q", "r", "s", "t", "d"}, "d", 5, false, 0},
        {"nothing kept: laid out afresh", {"p", "q"}, "", 0, true, 0},
    };
    // Strips the "/" with which the case tables mark folders, as neither the entry's name nor the
    // row's text contains it.
    const auto plain = [](std::vector<std::string> names) {
        for (auto& name : names)
            if (name.ends_with('/')) name.pop_back();
        return names;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app_ = make_app(Config{});
        cache_listing(root_, level_entries(root_, {"a", "b", "c", "d", "e", "f"}), 1);
        open_root();
        level(0).selected_row = row_named(level(0), "d");
        int resets = 0;
        int inserted = 0;
        QObject::connect(level(0).rows.get(), &QAbstractItemModel::modelReset, [&] { ++resets; });
        QObject::connect(level(0).rows.get(), &QAbstractItemModel::rowsInserted,
                         [&](const QModelIndex&, int first, int last) { inserted += last - first + 1; });
        // The lines before the first changed row keep what their view shows: it is never told of them.
        int line_resets = 0;
        int first_told = -1;
        // Keeps the smallest line of whichever signals come, so their order does not matter. -1
        // stands for no signal so far and must not take part in the minimum.
        const auto told = [&first_told](int line) { first_told = first_told < 0 ? line : std::min(first_told, line); };
        LinesModel* lines = level(0).lines_model.get();
        QObject::connect(lines, &QAbstractItemModel::modelReset, [&] { ++line_resets; });
        QObject::connect(lines, &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int a, int) { told(a); });
        QObject::connect(lines, &QAbstractItemModel::rowsRemoved, [&](const QModelIndex&, int a, int) { told(a); });
        QObject::connect(lines, &QAbstractItemModel::dataChanged,
                         [&](const QModelIndex& a, const QModelIndex&) { told(a.row()); });

        FolderListing listing;
        listing.entries = level_entries(root_, c.names);
        // Called directly, past cache and worker, so the level is changed when the call returns.
        set_level_listing(app().menu.levels(), 0, std::move(listing));

        EXPECT_EQ(entry_names(0), plain(c.names));
        EXPECT_EQ(row_names(0), plain(c.names));
        EXPECT_EQ(selected_name(0), c.selected);
        EXPECT_EQ(resets, c.reset ? 1 : 0);
        // A reset announces the new rows without rowsInserted, so the count of inserted rows has a
        // meaning only for patched levels.
        if (!c.reset) {
            EXPECT_EQ(inserted, c.inserted);
        }
        // Lines of the same shape are kept even when the rows are laid out afresh: the view is
        // told of every line instead, and rebinds each once.
        EXPECT_EQ(line_resets, 0);
        EXPECT_EQ(first_told, c.first_told);
        for (std::size_t row = 0; row < level(0).rows->size(); ++row) {
            // With one entry on a line, line and row number are equal. Rows that were kept behind
            // an insertion or removal need their line moved along, or they would point at the
            // wrong one.
            EXPECT_EQ(level(0).rows->at(row).line, static_cast<int>(row)) << "row " << row;
            EXPECT_EQ(level(0).rows->at(row).is_folder, c.names[row].ends_with('/')) << "row " << row;
        }
        EXPECT_EQ(levels_model(app().menu.levels()).at(0).row_count, static_cast<int>(c.names.size()));
    }

    // Every other entry gone: a hundred runs of removed rows make one reset instead.
    app_ = make_app(Config{});
    const auto [many, halved] = names_and_every_other(200);
    cache_listing(root_, level_entries(root_, many), 1);
    open_root();
    int many_resets = 0;
    QObject::connect(level(0).rows.get(), &QAbstractItemModel::modelReset, [&] { ++many_resets; });
    FolderListing every_other;
    every_other.entries = level_entries(root_, halved);
    set_level_listing(app().menu.levels(), 0, std::move(every_other));
    EXPECT_EQ(many_resets, 1);
    EXPECT_EQ(row_names(0), halved);

    // Under another configuration every row is built again (hidden extensions, names, icons).
    app_ = make_app(Config{});
    cache_listing(root_, level_entries(root_, {"a", "b", "c"}), 1);
    open_root();
    int resets = 0;
    QObject::connect(level(0).rows.get(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    // The copy has the same settings in a new object. Adding d alone would be a plain insertion,
    // as the first case shows, so the reset expected here comes from the exchange of the
    // configuration object.
    app().menu.levels().run().effective_config = std::make_shared<const Config>(clone_config(*app().menu.levels().run().effective_config));
    FolderListing listing;
    listing.entries = level_entries(root_, {"a", "b", "c", "d"});
    set_level_listing(app().menu.levels(), 0, std::move(listing));
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(row_names(0), (std::vector<std::string>{"a", "b", "c", "d"}));
}

// Rows that keep their order relative to one another can stay; one that crosses them has to be
// made anew. Besides the names, the test compares the addresses of the row records to see which
// were really kept.
TEST_F(LevelChanges, ANewListingInAnotherOrderKeepsTheRowsItCanLineUp) {
    // The offset of 100 gives each number three digits, so the order by name matches the order by
    // number: numbered("n", 40, 100) is n140 to n199.
    const auto numbered = [](const char* stem, int from, int to) {
        std::vector<std::string> names;
        for (int i = from; i < to; ++i) names.push_back(stem + std::to_string(100 + i));
        return names;
    };
    const auto joined = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const std::vector<std::string> ten = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
    struct Case {
        const char* what;
        std::vector<std::string> before;
        std::vector<std::string> after;
        // The names whose rows may be new records, in the order of the new listing. The comparison
        // is exact: an additional rebuilt row fails the test.
        std::vector<std::string> made_anew;
    };
    // When c and d swap, just one of them can stay in line with the others; d keeps its row and c
    // is made anew. When j moves from the end to the start, the other nine rows stay and j alone
    // is rebuilt.
    const std::vector<Case> cases = {
        {"renamed, moving to the end", ten, {"b", "c", "d", "e", "f", "g", "h", "i", "j", "z"}, {"z"}},
        {"moved from the end to the start", ten, {"j", "a", "b", "c", "d", "e", "f", "g", "h", "i"}, {"j"}},
        {"two swapped", ten, {"a", "b", "d", "c", "e", "f", "g", "h", "i", "j"}, {"c"}},
        {"renamed in place", ten, {"a", "b", "c2", "d", "e", "f", "g", "h", "i", "j"}, {"c2"}},
        {"one added at the start, one gone at the end", ten, {"x", "a", "b", "c", "d", "e", "f", "g", "h", "i"}, {"x"}},
        {"a long run gone and one new in its place", numbered("n", 0, 100), joined({{"x"}, numbered("n", 40, 100)}),
         {"x"}},
        {"a long run inserted", numbered("n", 0, 100),
         joined({numbered("n", 0, 50), numbered("p", 0, 40), numbered("n", 50, 100)}), numbered("p", 0, 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app_ = make_app(Config{});
        cache_listing(root_, level_entries(root_, c.before), 1);
        open_root();
        int resets = 0;
        QObject::connect(level(0).rows.get(), &QAbstractItemModel::modelReset, [&] { ++resets; });
        // A kept row is the very record it was.
        std::map<std::string, const EntryRow*> records;
        // Notes the address of each row under its name before the change. The lookup by
        // c.before[row] works because no case has a hidden entry, so row and list position are the
        // same.
        for (std::size_t row = 0; row < level(0).rows->size(); ++row) {
            records[c.before[row]] = &level(0).rows->at(row);
            // Marks each entry, so the check at the end can tell which marks were dropped with the
            // change.
            level(0).marked.insert(PathKey(root_ / c.before[row]));
        }

        FolderListing listing;
        listing.entries = level_entries(root_, c.after);
        set_level_listing(app().menu.levels(), 0, std::move(listing));

        EXPECT_EQ(resets, 0);
        EXPECT_EQ(row_names(0), c.after);
        std::vector<std::string> made_anew;
        for (std::size_t row = 0; row < level(0).rows->size(); ++row) {
            const auto found = records.find(c.after[row]);
            // A row counts as made anew if its name was not there before, or if it was but now
            // lives in another record.
            if (found == records.end() || found->second != &level(0).rows->at(row)) made_anew.push_back(c.after[row]);
            EXPECT_EQ(level(0).rows->at(row).line, static_cast<int>(row)) << "row " << row;
        }
        EXPECT_EQ(made_anew, c.made_anew);
        // Marks go by path, not by row. A c that swapped places keeps its mark although its row is
        // rebuilt, while a c renamed to c2 loses it, because the new path was not marked.
        std::unordered_set<PathKey> still;
        for (const auto& name : c.after)
            if (std::find(c.before.begin(), c.before.end(), name) != c.before.end()) still.insert(PathKey(root_ / name));
        EXPECT_EQ(level(0).marked, still) << "the marks of the entries still shown stay";
    }
}

// Halving 12000 names leaves 6000 rows. The model has its full size at once, but most rows are
// created only when something reads them.
TEST_F(LevelChanges, ALargeLevelLaidOutAgainMakesAScreenfulOfRowsAndTheRestWhenRead) {
    // Every other entry gone: too many runs to patch, so the rows are laid out afresh.
    const auto [many, halved] = names_and_every_other(12000);
    cache_listing(root_, level_entries(root_, many), 1);
    open_root();
    FolderListing listing;
    listing.entries = level_entries(root_, halved);
    set_level_listing(app().menu.levels(), 0, std::move(listing));

    const EntryRowModel& rows = *level(0).rows;
    ASSERT_EQ(rows.size(), halved.size());
    EXPECT_TRUE(rows.built(299));
    // Has to come before the next check, because at(5000) builds the row it returns.
    EXPECT_FALSE(rows.built(5000));
    // A row made late must still belong to its own entry: index 5000 of the halved names is
    // n1010000. The line of the last row is checked for the same reason.
    EXPECT_EQ(rows.at(5000).name.toStdString(), halved[5000]);
    EXPECT_EQ(rows.at(5999).line, 5999);
}

// An opening fills its first level with the rows its window shows before it asks for the map,
// and makes the rest of the first batch right after: all of a small level, a screenful of at
// least 300 of a large one.
TEST_F(LevelChanges, AnOpeningMakesTheWindowsRowsBeforeTheMapAndTheFirstBatchAfter) {
    const struct {
        int entries;
        std::size_t batch;
    } cases[] = {{1000, 1000}, {12000, 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        // Both cases run in one app, so the levels of the first are dropped before the root is
        // opened again.
        app().menu.levels().drop_levels_from(0);
        const auto names = names_and_every_other(c.entries).first;
        // The number of entries serves as version, so the second listing of the same folder is
        // cached under another version than the first.
        cache_listing(root_, level_entries(root_, names), static_cast<std::uint64_t>(c.entries));
        // Set just around open_root: it makes the opening stop after the rows of the window and
        // leaves the rest of the batch to make_first_row_batch.
        app().menu.levels().activity().rows_after_map = true;
        open_root();
        app().menu.levels().activity().rows_after_map = false;

        const EntryRowModel& rows = *level(0).rows;
        ASSERT_EQ(rows.size(), names.size());
        const std::size_t shown = first_row_batch(app().menu.levels());
        // If the window already showed the whole batch, there would be nothing left to make later
        // and the checks around make_first_row_batch would prove nothing.
        ASSERT_LT(shown, c.batch);
        EXPECT_TRUE(rows.built(shown - 1));
        EXPECT_FALSE(rows.built(shown));
        make_first_row_batch(app().menu.levels(), 0);
        EXPECT_TRUE(rows.built(c.batch - 1));
        // For 1000 entries index 1000 is past the end and counts as not built. For 12000 row 300
        // is built as well, since 300 is the least size of the batch and not its limit.
        EXPECT_EQ(rows.built(c.batch), c.batch < names.size());
        EXPECT_EQ(rows.at(c.batch - 1).name.toStdString(), names[c.batch - 1]);
        EXPECT_EQ(rows.at(c.batch - 1).line, static_cast<int>(c.batch) - 1);
    }
}

// The log says that position 1, the folder whose level is open, is gone. The deeper level must
// close with it, and open_row must go back to -1 so that it does not name the entry c that moved
// up into row 1.
TEST_F(LevelChanges, RemovingTheOpenFolderClosesTheDeeperLevels) {
    // Cached so that the submenu is there without a worker, and no read is under way when its
    // folder is removed from the listing.
    cache_listing(root_ / "sub", level_entries(root_ / "sub", {"x"}), 1);
    auto entries = level_entries(root_, {"a", "sub/", "c"});
    cache_listing(root_, entries, 1);
    open_root();
    open_submenu(app().menu.levels(), 0, 1);
    ASSERT_EQ(app().menu.levels().count(), 2u);

    auto now = std::make_shared<std::vector<MenuEntry>>(entries->copy_entries());
    now->erase(now->begin() + 1);
    EntryChange removal;
    removal.base_version = 1;
    removal.removed_at = 1;
    cache_listing(root_, make_shared_entries(*now), 2, {removal});
    reload_levels_under(app().menu.levels(), {root_});
    EXPECT_EQ(app().menu.levels().count(), 1u);
    EXPECT_EQ(level(0).open_row, -1);
    ASSERT_EQ(levels_model(app().menu.levels()).size(), 2u) << "the closed level's row stays, hidden";
    // The record that remains in the model is put back to loading, so it does not stand for the
    // closed level's finished state.
    EXPECT_TRUE(levels_model(app().menu.levels()).at(1).loading);
}

// Removal and insertion within one logged change are taken together: if the same folder comes
// back, its level stays open and open_row goes to the new place. From a, sub/, c the second case
// gives a, c, sub/, so open_row moves from 1 to 2.
TEST_F(LevelChanges, TheOpenFolderChangedInPlaceKeepsItsLevel) {
    struct Case {
        const char* what;
        std::size_t inserted_at;
        std::string inserted;
        std::int32_t open_row;  // -1: the deeper level closed
    };
    // Its time or its rights changed: one change removes the entry and inserts it again.
    const std::vector<Case> cases = {
        {"in its place", 1, "sub/", 1},
        {"moved by the sort", 2, "sub/", 2},
        {"now a file of that name", 1, "sub", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app_ = make_app(Config{});
        cache_listing(root_ / "sub", level_entries(root_ / "sub", {"x"}), 1);
        auto entries = level_entries(root_, {"a", "sub/", "c"});
        cache_listing(root_, entries, 1);
        open_root();
        open_submenu(app().menu.levels(), 0, 1);
        ASSERT_EQ(app().menu.levels().count(), 2u);

        // One change: the entry in row 1 removed and `inserted` put in at `inserted_at`.
        replay_changes(entries, {{1, std::pair<std::size_t, std::string>{c.inserted_at, c.inserted}}});
        EXPECT_EQ(level(0).open_row, c.open_row);
        // Asserted before entry_names(1) is read, since that level may not exist.
        ASSERT_EQ(app().menu.levels().count(), c.open_row < 0 ? 1u : 2u);
        if (c.open_row >= 0) {
            EXPECT_EQ(entry_names(1), (std::vector<std::string>{"x"}));
        }
    }
}

// A link launcher keeps its path when it is pointed at another folder; a level read again whole
// (not patched) must not leave the old folder open beside it.
TEST_F(LevelChanges, ALinkPointedElsewhereClosesItsOpenLevel) {
    // Builds the same three names with a chosen target for the launcher. Its path stays
    // root_/go.desktop in both listings, so a comparison by path alone would take it for
    // unchanged.
    const auto launcher = [this](const char* target) {
        return test::menu_listing(root_, {"a", "go.desktop/", "c"}, [&](std::vector<MenuEntry>& entries) {
                   entries[1].set_link_target(root_ / target);
               }).entries;
    };
    // "old" is the counter-check: a whole new listing with the same target leaves the submenu
    // open. With "new" the level closes and is not replaced by the other folder.
    const struct {
        const char* now;
        std::size_t levels;
    } cases[] = {{"old", 2}, {"new", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now);
        app_ = make_app(Config{});
        // The submenu is opened through the link, so it is the target folder that has to be in the
        // cache, not the path of the launcher.
        cache_listing(root_ / "old", level_entries(root_ / "old", {"x"}), 1);
        cache_listing(root_, launcher("old"), 1);
        open_root();
        open_submenu(app().menu.levels(), 0, 1);
        ASSERT_EQ(app().menu.levels().count(), 2u);

        FolderListing listing;
        listing.entries = launcher(c.now);
        set_level_listing(app().menu.levels(), 0, std::move(listing));
        EXPECT_EQ(app().menu.levels().count(), c.levels);
        EXPECT_EQ(level(0).open_row, c.levels == 2 ? 1 : -1);
    }
}

// Marks are kept twice, as paths in the level and as a flag in each row. A removal within a change
// must not drop the mark if the same entry comes back in that change, though its row may be a new
// one.
TEST_F(LevelChanges, AMarkedEntryChangedInPlaceStaysMarked) {
    struct Case {
        const char* what;
        std::size_t inserted_at;
        std::string inserted;
        std::vector<std::string> marked;
    };
    // a and b marked, b selected; one change removes b and inserts an entry.
    const std::vector<Case> cases = {
        {"in its place", 1, "b", {"a", "b"}},
        {"moved by the sort", 2, "b", {"a", "b"}},
        {"another entry in its place", 1, "x", {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app_ = make_app(Config{});
        auto entries = level_entries(root_, {"a", "b", "c"});
        cache_listing(root_, entries, 1);
        open_root();
        level(0).selected_row = 1;
        // Goes through set_level_marks and not straight into the set, so that the flags of the
        // rows are set as well.
        set_level_marks(app().menu.levels(), 0, {PathKey(root_ / "a"), PathKey(root_ / "b")});

        // One change: the entry in row 1 removed and `inserted` put in at `inserted_at`.
        replay_changes(entries, {{1, std::pair<std::size_t, std::string>{c.inserted_at, c.inserted}}});

        std::vector<std::string> marked;
        for (std::size_t row = 0; row < level(0).visible.size(); ++row) {
            const bool flagged = level(0).rows->at(row).marked;
            // Compares flag and set row by row. A rebuilt row that lost its flag, or one that took
            // over the flag of its predecessor, shows up here.
            EXPECT_EQ(flagged, level(0).marked.contains(PathKey(entry_path(*level_entry_at(level(0), row)))));
            if (flagged) marked.emplace_back(level_entry_at(level(0), row)->name.view());
        }
        EXPECT_EQ(marked, c.marked);
        // Finds a mark left behind for an entry that no longer has a row, which the loop over the
        // rows cannot see: with b replaced by x the set must hold a alone.
        EXPECT_EQ(level(0).marked.size(), c.marked.size());
        EXPECT_EQ(selected_name(0), c.inserted == "b" ? "b" : "");
    }
}

// The first marker is the reader's, those after it belong to its helpers. A busy helper is named
// in preference to the reader, as that is where the read is held up; with no busy marker the text
// says that no entry was reached.
TEST(LevelLoadReport, NamesWhereTheReadStands) {
    const auto marker = [](std::string path, std::string_view step) {
        auto made = std::make_shared<StepMarker>();
        // Must be read before the path is moved away in the next statement. An empty path stands
        // for an idle marker.
        made->busy = !path.empty();
        made->path = std::move(path);
        made->step = step;
        return made;
    };
    struct Case {
        const char* what;
        std::vector<std::shared_ptr<StepMarker>> markers;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"no marker yet", {}, "noch vor dem ersten Eintrag"},
        {"the reader before its first entry", {marker("", read_step_name(ReadStep::read_dir))}, "noch vor dem ersten Eintrag"},
        {"the reader at a step", {marker("/m/a", read_step_name(ReadStep::metadata))}, "/m/a (metadata)"},
        {"a busy helper goes first", {marker("/m", read_step_name(ReadStep::read_dir)), marker("", {}), marker("/m/b", read_step_name(ReadStep::desktop_entry))},
         "/m/b (desktop_entry)"},
        {"idle helpers leave the reader", {marker("/m", read_step_name(ReadStep::read_dir)), marker("", {})}, "/m (read_dir)"},
    };
    for (const Case& c : cases) {
        StepBoard board;
        board.markers = c.markers;
        EXPECT_EQ(level_load_position_text(board), c.text) << c.what;
    }
}

// Icon waiters are kept as row numbers, so they have to move with the rows. Removing row 2 turns
// {0, 2, 5} into {0, 4}, and k2, which waited for row 2 alone, disappears with its key.
TEST(IconWaiters, FollowInsertedAndRemovedRows) {
    std::unordered_map<std::string, std::vector<std::int32_t>> waiters{{"k1", {0, 2, 5}}, {"k2", {2}}};
    shift_icon_waiters(waiters, 2, false);
    EXPECT_EQ(waiters, (std::unordered_map<std::string, std::vector<std::int32_t>>{{"k1", {0, 4}}}));
    // An insertion also moves the waiter standing at that very row: with a new row 0, {0, 4}
    // becomes {1, 5}.
    shift_icon_waiters(waiters, 0, true);
    EXPECT_EQ(waiters, (std::unordered_map<std::string, std::vector<std::int32_t>>{{"k1", {1, 5}}}));
}

// A divider takes a line of its own and ends the line before it, even if that is not full. The
// first number counts the lines in total, the second the plain dividers among them: 1 2 3, -----,
// 5 6 7 at three per line are three lines, one of them a plain divider.
TEST(LevelLineCount, LinesOfAPerLineCountWithSeparatorsAndSearches) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::vector<std::uint32_t> visible;  // empty: all
        std::uint32_t per_line;
        // With a search text the height is that of the whole listing, so it does not change while
        // typing: two of seven rows visible still give 7. Entries found only by a search are left
        // out of that height.
        std::string search;
        std::pair<std::uint32_t, std::uint32_t> lines;
    };
    const std::vector<std::string> seven = {"1", "2", "3", "4", "5", "6", "7"};
    const std::vector<Case> cases = {
        {"seven entries, three per line", seven, {}, 3, "", {3, 0}},
        {"a divider fourth", {"1", "2", "3", "-----", "5", "6", "7"}, {}, 3, "", {3, 1}},
        {"a labelled divider after one entry", {"1", "10 --- B", "3"}, {}, 3, "", {3, 0}},
        {"zero per line counts as one", {"1", "2"}, {}, 0, "", {2, 0}},
        {"no rows", {}, {}, 1, "", {0, 0}},
        {"filtered without a search", seven, {0, 1}, 1, "", {2, 0}},
        {"a search keeps the listing's height", seven, {0, 1}, 1, "x", {7, 0}},
        {"search-only entries do not count", {"1", "?2", "?3"}, {0}, 1, "x", {1, 0}},
    };
    for (const Case& c : cases) {
        MenuLevel level = new_menu_level("/m", 300);
        level.listing.entries = level_entries("/m", c.names);
        // As the level takes its rows: whether a divider is among them comes with them.
        const UnfilteredRows rows = unfiltered_rows(*level.listing.entries, nullptr);
        level.has_separators = rows.has_separators;
        level.visible = c.visible;
        // An empty list in the table means that the rows are to be all entries. With no names
        // either, the loop adds nothing and the level stays empty.
        if (c.visible.empty())
            for (std::uint32_t i = 0; i < c.names.size(); ++i) level.visible.push_back(i);
        level.search_text = c.search;
        EXPECT_EQ(level_line_count(level, c.per_line), c.lines) << c.what;
    }
}

// unfiltered_rows goes through the listing block by block, and dividers, folds and counts have to
// come out right across the borders of the blocks. The expected rows are worked out here entry by
// entry for comparison.
TEST(UnfilteredRows, SpanBlocksWithAndWithoutDividersAndFoldedSections) {
    // Three blocks of entries: the first plain, the second with a divider folded shut, the
    // third plain but starting inside that folded section, with a search-only entry.
    std::vector<std::string> names;
    // Each tenth entry, those ending in 3, is a folder, which makes 300 of them. The three
    // positions replaced afterwards do not end in 3, so that count holds.
    for (std::size_t i = 0; i < 3000; ++i) names.push_back("e" + std::to_string(i) + (i % 10 == 3 ? "/" : ""));
    names[1500] = "--- B";
    names[2600] = "--- C";
    names[2900] = "?only";
    const auto entries = level_entries("/m", names);
    // The cases depend on the folded section running over a border between blocks; with fewer
    // blocks they would pass without testing that.
    ASSERT_GT(entries->blocks().size(), 2u);

    // `runs` are half-open ranges of listing positions expected to be shown. Dividers are among
    // the visible rows but not among the entries: with nothing folded there are 2999 rows, 2997
    // entries and 300 folders.
    const auto expect = [&](const PathSet* folded, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& runs,
                            const char* what) {
        std::vector<std::uint32_t> visible;
        std::uint32_t folders = 0;
        std::uint32_t dividers = 0;
        for (const auto& [from, to] : runs)
            for (std::uint32_t i = from; i < to; ++i) {
                if (i == 2900) continue;
                visible.push_back(i);
                if (i == 1500 || i == 2600) ++dividers;
                else if (i % 10 == 3) ++folders;
            }
        const UnfilteredRows rows = unfiltered_rows(*entries, folded);
        EXPECT_EQ(rows.visible, visible) << what;
        EXPECT_TRUE(rows.has_separators) << what;
        EXPECT_EQ(rows.entries, visible.size() - dividers) << what;
        EXPECT_EQ(rows.folders, folders) << what;
    };
    expect(nullptr, {{0, 3000}}, "nothing folded");
    // A folded section is named by the path of its divider. The divider itself stays shown, so the
    // first range ends at 1501 and the next begins at the divider C, 2600.
    const PathSet folded{"/m/--- B"};
    expect(&folded, {{0, 1501}, {2600, 3000}}, "the section of B folded");

    // Room handed in, holding an earlier level's numbers: used where it fits the listing
    // without holding more than twice its numbers, the old numbers gone either way.
    for (const std::size_t capacity : {std::size_t{3000}, std::size_t{6000}, std::size_t{6001}, std::size_t{2999}}) {
        std::vector<std::uint32_t> room(capacity, 7);
        // Brings the capacity down to the size, since it is the capacity that decides whether the
        // room is used.
        room.shrink_to_fit();
        // Moving a vector hands over its storage, so the same address afterwards shows that the
        // room was reused and not replaced.
        const std::uint32_t* before = room.data();
        const UnfilteredRows rows = unfiltered_rows(*entries, nullptr, std::move(room));
        EXPECT_EQ(rows.visible.size(), 2999u) << capacity;
        EXPECT_EQ(rows.visible.front(), 0u) << capacity;
        EXPECT_EQ(rows.visible.back(), 2999u) << capacity;
        // The room is measured against the 3000 entries of the listing, not the 2999 rows that
        // come out: a capacity of 2999 is refused although the rows would fit. 6000 is just
        // accepted, 6001 is too much.
        EXPECT_EQ(rows.visible.data() == before, capacity >= 3000 && capacity <= 6000) << capacity;
    }

    // The whole listing's line count while a search filters it: two dividers, no plain ones
    // among them, the search-only entry left out.
    MenuLevel level = new_menu_level("/m", 300);
    level.listing.entries = entries;
    // One visible row stands for a narrow search result. The height below must come from the
    // listing and not from this row.
    level.visible = {0};
    level.search_text = "e";
    // At seven per line the 1500 entries before B take 215 lines, the 1099 between B and C exactly
    // 157, and the 398 after C, without the search-only one, 57. With a line for each divider that
    // makes 431.
    EXPECT_EQ(level_line_count(level, 7), (std::pair<std::uint32_t, std::uint32_t>{215 + 1 + 157 + 1 + 57, 0}));
}

// --- a dead drive ---------------------------------------------------------------------------

class LevelOnADeadDrive : public test::LevelTest {
protected:
    void SetUp() override {
        test::LevelTest::SetUp();
        std::string why;
        switch (drive_.mount(why)) {
            case test::FuseDeadDrive::Mount::mounted: break;
            // A machine that cannot mount such a drive skips the tests with the reason; a mount
            // that was possible but went wrong is a failure.
            case test::FuseDeadDrive::Mount::not_possible: GTEST_SKIP() << why;
            case test::FuseDeadDrive::Mount::failed: FAIL() << why;
        }
    }
    void TearDown() override {
        // Released before the base class takes its part down, so a worker still hanging in the
        // drive can come to an end. GoogleTest calls TearDown after a skip or failure in SetUp
        // too, so this also runs without a mounted drive.
        drive_.release();
        test::LevelTest::TearDown();
    }

    // Declared before the drive, which takes its path on construction. Members are destroyed in
    // reverse order, so the directory also outlasts the drive.
    test::TempDir drive_dir_{"kvn-level-fuse"};
    test::FuseDeadDrive drive_{drive_dir_.path()};
};

TEST_F(LevelOnADeadDrive, TheLevelShowsAtOnceAndSaysSoWhenTheFolderDoesNotAnswer) {
    const fs::path folder = drive_.root() / "menu";
    // The root's listing comes from the cache and its entry points into the drive. Opening the
    // root therefore does not touch the drive; opening row 0 does.
    cache_listing(root_, level_entries(drive_.root(), {"menu/"}), 1);
    open_root();

    // The UI thread beats on while the read hangs in the drive.
    int beats = 0;
    QTimer heart;
    QObject::connect(&heart, &QTimer::timeout, [&] { ++beats; });
    heart.start(20);

    open_submenu(app().menu.levels(), 0, 0);
    ASSERT_EQ(app().menu.levels().count(), 2u) << "the level is there before its folder answers";
    EXPECT_EQ(level(1).status_text, catalogue(txt::loading));
    EXPECT_TRUE(level(1).loading);

    // Captured just around the wait, and fetched before the assertion on it, so the capture is
    // ended even if the report did not come.
    testing::internal::CaptureStderr();
    const bool reported =
        spin_until([&] { return level(1).status_text == catalogue(txt::folder_not_responding); }, 60s);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(reported);
    // The level stops loading with the report, although the read itself still hangs in the drive.
    EXPECT_FALSE(level(1).loading);
    EXPECT_EQ(levels_model(app().menu.levels()).at(1).status_text.toStdString(), catalogue(txt::folder_not_responding));
    EXPECT_NE(log.find("Ordner antwortet nicht seit 10 s: " + folder.string() + ", steht bei "), std::string::npos)
        << log;
    // A blocked loop beats at most once; a loaded machine may beat far less than every 20 ms.
    EXPECT_GT(beats, 5) << "the event loop kept running while the drive hung";

    drive_.release();
    // The result of the hung read is still taken after the level has been reported as not
    // responding, and the notice gives way to the usual status.
    ASSERT_TRUE(spin_until([&] { return level(1).visible.size() == 2; }));
    EXPECT_EQ(entry_names(1), (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(level(1).status_text, catalogue(txt::empty_marker));
}

TEST_F(LevelOnADeadDrive, ASiblingsShownRowsGiveWayToTheLoadingNotice) {
    // The window keeps showing the sibling's rows while a folder loads, but not past the reveal.
    app().menu.levels().activity().load_timings = {std::chrono::milliseconds(5), std::chrono::minutes(1)};
    cache_listing(root_, level_entries(drive_.root(), {"shown/", "menu/"}), 1);
    // Cached, so that the sibling opens with its row without a read from the silent drive.
    cache_listing(drive_.root() / "shown", level_entries(drive_.root() / "shown", {"x"}), 1);
    open_root();
    open_submenu(app().menu.levels(), 0, 0);
    const LevelsModel& model = levels_model(app().menu.levels());
    ASSERT_EQ(model.at(1).row_count, 1);

    open_submenu(app().menu.levels(), 0, 1);
    ASSERT_TRUE(spin_until([&] { return model.at(1).title == QStringLiteral("menu"); }));
    // The record stops being marked as loading when the notice is shown, though the read goes on
    // hanging. From then on the status text tells the view about the load.
    EXPECT_FALSE(model.at(1).loading);
    EXPECT_EQ(model.at(1).row_count, 0);
    EXPECT_EQ(model.at(1).status_text.toStdString(), catalogue(txt::loading));
}

// While a read runs, a further load_level only sets load_again. However often it is called, one
// flag remains, and one read follows when the running one has ended.
TEST_F(LevelOnADeadDrive, LoadsAskedForWhileAReadRunsAreOneReadAfterIt) {
    // A paste of thousands of files asks again at every change; each read is a thread, and
    // starting threads holds the UI thread.
    cache_listing(root_, level_entries(drive_.root(), {"menu/"}), 1);
    open_root();
    open_submenu(app().menu.levels(), 0, 0);
    ASSERT_NE(level(1).load_running, 0u) << "the read hangs in the drive";
    const std::uint64_t running = level(1).load_running;
    // The number goes up with each read that is started, which makes it possible to count reads
    // without watching threads.
    const std::uint64_t loads = app().menu.levels().last_load_number();
    for (int i = 0; i < 50; ++i) load_level(app().menu.levels(), 1);
    EXPECT_EQ(app().menu.levels().last_load_number(), loads) << "no read started while one runs";
    EXPECT_EQ(level(1).load_running, running);
    EXPECT_TRUE(level(1).load_again);

    drive_.release();
    // The read that hung is stale by now, but its rows are shown all the same, so the level is not
    // empty until the next read.
    ASSERT_TRUE(spin_until([&] { return level(1).visible.size() == 2 && level(1).load_running == 0; }));
    EXPECT_EQ(entry_names(1), (std::vector<std::string>{"a.txt", "b.txt"}));
    // The read after a stale one waits a moment: files still streaming in are read together,
    // not by reads back to back.
    EXPECT_TRUE(level(1).load_again);
    EXPECT_EQ(app().menu.levels().last_load_number(), loads) << "no read at once after the stale one";
    // load_again has to be waited for as well: during the pause load_running is already 0 although
    // a read is still due.
    ASSERT_TRUE(spin_until([&] { return !level(1).load_again && level(1).load_running == 0; }));
    EXPECT_EQ(app().menu.levels().last_load_number(), loads + 1) << "one read after the rest";
    EXPECT_EQ(entry_names(1), (std::vector<std::string>{"a.txt", "b.txt"}));
}

// Each load arms timers for its notice and its report. A timer has to recognise that its load has
// been replaced, or the same silent folder would be logged twice.
TEST_F(LevelOnADeadDrive, OnlyTheNewestLoadReportsItsFolder) {
    // Short times bring the report within the usual waiting limit of spin_until.
    app().menu.levels().activity().load_timings = {std::chrono::milliseconds(5), std::chrono::milliseconds(50)};
    cache_listing(root_, level_entries(drive_.root(), {"menu/"}), 1);
    open_root();
    open_submenu(app().menu.levels(), 0, 0);
    load_level(app().menu.levels(), 1);  // again, before the first load's timers ran

    testing::internal::CaptureStderr();
    // The first load armed its timers first, so they would have run before the newest report.
    const bool reported = spin_until([&] { return level(1).status_text == catalogue(txt::folder_not_responding); });
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(reported);
    std::size_t lines = 0;
    // Counts the lines by searching on from one past the last match. Stopping at the first match
    // would not show a second report.
    for (std::size_t at = 0; (at = log.find("Ordner antwortet nicht seit", at)) != std::string::npos; ++at) ++lines;
    EXPECT_EQ(lines, 1u) << log;
}

}  // namespace
}  // namespace kvn
