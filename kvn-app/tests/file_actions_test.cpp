// The file actions of a menu level on real folders: new folders and dividers, the trash with
// its second press, renaming in place, and the undo of each, with the trash tools of the
// desktop as peers.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QQuickItem>
#include <QQuickWindow>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <unordered_set>

#include "file_work/file_action_run.h"
#include "file_actions/file_undo.h"
#include "file_actions/new_entries.h"
#include "file_actions/paste.h"
#include "file_actions/rename_action.h"
#include "file_actions/trash_action.h"
#include "config/config_load.h"
#include "config/config_save.h"
#include "file_ops/file_ops.h"
#include "globals/window_globals.h"
#include "levels/level_fill.h"
#include "levels/level_load.h"
#include "levels/level_open.h"
#include "levels/level_row.h"
#include "desktop/trash.h"
#include "menu_level_fixture.h"
#include "text/utf8.h"
#include "menu_window/menu_window.h"
#include "notices/level_notices.h"
#include "../../kvn-platform/tests/platform_test_support.h"
#include "showing_probe.h"
#include "sort/order_stores.h"
#include "texts/ui_language.h"
#include "ui_loop_support.h"
#include "undo/undo.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::have_program;
using test::run_peer;
using test::shell_quoted;

class FileActions : public test::LevelTest {
protected:
    void SetUp() override {
        test::ui_test_application();
        LevelTest::SetUp();
        set_ui_language("de");
        home_ = std::make_unique<test::ScopedHome>(dir_ / "home");
        trash_ = dir_ / "home/data/Trash";
    }
    void TearDown() override {
        LevelTest::TearDown();
        home_.reset();
    }

    Menus& menu() { return app().menu; }
    Undo& undo() { return app().menu.undo(); }
    const MenuLevel& shown() { return level(0); }
    // The level's notice; the undo offer with its key.
    std::string notice() { return shown().notice_text; }
    bool loaded_with(const std::string& name) {
        const auto names = entry_names(0);
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    std::int32_t row_of(const std::string& name) {
        const auto names = entry_names(0);
        const auto at = std::find(names.begin(), names.end(), name);
        return at == names.end() ? -1 : static_cast<std::int32_t>(at - names.begin());
    }
    void open_with(const std::vector<std::string>& names) {
        for (const auto& name : names) {
            if (name.ends_with('/')) fs::create_directories(root_ / name);
            else test::write_file(root_ / name, "");
        }
        open_root();
        ASSERT_TRUE(spin_until([&] { return entry_names(0).size() == names.size(); })) << entry_names(0).size();
    }

    std::unique_ptr<test::ScopedHome> home_;
    fs::path trash_;
};

TEST_F(FileActions, SlowWorkShowsLoadingUntilItsResultArrives) {
    open_with({"a.txt"});
    std::atomic<bool> release{false};
    bool applied = false;
    ASSERT_TRUE(run_file_action(
        menu().levels(), menu().notices(), 0, "slow",
        [&]() -> FileActionDone {
            while (!release) std::this_thread::sleep_for(1ms);
            return [&] { applied = true; };
        },
        "refused"));
    EXPECT_FALSE(applied) << "the UI thread never waits for the work";
    ASSERT_TRUE(spin_until([&] { return notice() == "Wird geladen …"; }));
    release = true;
    ASSERT_TRUE(spin_until([&] { return applied; }));

    // Quick work shows no loading notice at all.
    menu().notices().set_level_notice(0, {}, NoticeAction::none, 0);
    bool quick = false;
    ASSERT_TRUE(run_file_action(menu().levels(), menu().notices(), 0, "quick", [&]() -> FileActionDone { return [&] { quick = true; }; }, {}));
    ASSERT_TRUE(spin_until([&] { return quick; }));
    QTimer settle;
    settle.setSingleShot(true);
    settle.start(file_action_busy_delay_ms * 3);
    ASSERT_TRUE(spin_until([&] { return !settle.isActive(); }));
    EXPECT_EQ(notice(), "");
}

TEST_F(FileActions, FreeNamesForFoldersAndDividers) {
    const fs::path d = dir_ / "names";
    fs::create_directories(d / "Neuer Ordner");
    fs::create_directories(d / "Neuer Ordner 2");
    test::write_file(d / "----------", "");
    EXPECT_EQ(create_unique_folder(d, "Neuer Ordner").value(), d / "Neuer Ordner 3");
    EXPECT_EQ(make_divider_file(d, 10).value(), d / std::string(11, '-'));
    EXPECT_EQ(make_divider_file(d, 3).value(), d / "---");
    EXPECT_EQ(fs::file_size(d / "---"), 0u);
    // A file in the way of a folder name counts as taken too.
    test::write_file(d / "x", "");
    EXPECT_EQ(create_unique_folder(d, "x").value(), d / "x 2");
    const auto missing = create_unique_folder(d / "gone", "x");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, IoErrorKind::not_found);
}

TEST_F(FileActions, NewFolderIsShownSelectedAndItsUndoTrashesItWhileEmpty) {
    open_with({"a.txt"});
    create_new_folder(menu().levels(), menu().notices(), undo(), 0);
    ASSERT_TRUE(spin_until([&] { return loaded_with("Neuer Ordner") && !notice().empty(); })) << notice();
    EXPECT_TRUE(fs::is_directory(root_ / "Neuer Ordner"));
    EXPECT_EQ(notice(), "„\u2068Neuer Ordner\u2069“ angelegt · Rückgängig (Strg+Z)");
    ASSERT_TRUE(spin_until([&] { return selected_name(0) == "Neuer Ordner"; })) << selected_name(0);

    undo().undo_last(0);
    ASSERT_TRUE(spin_until([&] { return !loaded_with("Neuer Ordner"); }));
    EXPECT_FALSE(fs::exists(root_ / "Neuer Ordner"));
    EXPECT_TRUE(fs::is_directory(trash_ / "files/Neuer Ordner")) << "taken back into the trash, not deleted";

    // One that got content since stays.
    create_new_folder(menu().levels(), menu().notices(), undo(), 0);
    ASSERT_TRUE(spin_until([&] { return loaded_with("Neuer Ordner"); }));
    test::write_file(root_ / "Neuer Ordner/kept", "k");
    undo().undo_last(0);
    ASSERT_TRUE(spin_until([&] { return notice() == "Inzwischen geändert, nicht zurückgenommen"; })) << notice();
    EXPECT_TRUE(shown().notice_is_error);
    EXPECT_EQ(test::read_file(root_ / "Neuer Ordner/kept"), "k");
}

// A plain divider is not selectable: the one just made is not selected, nor is an entry
// renamed to a run of dashes.
TEST_F(FileActions, APlainDividerMadeOrRenamedToIsNotSelected) {
    open_with({"a.txt", "b.txt"});
    Levels& levels = menu().levels();
    levels.at(0).selected_row = row_of("a.txt");
    create_new_divider(levels, menu().notices(), undo(), 0);
    ASSERT_TRUE(spin_until([&] { return loaded_with("---") && !notice().empty(); })) << notice();
    EXPECT_NE(level(0).selected_row, row_of("---"));

    ASSERT_TRUE(rename_entry(levels.folder_cache().get(), root_ / "b.txt", root_ / "-----"));
    select_when_listed(levels, root_ / "-----");
    refresh_after_file_change(levels, {root_});
    ASSERT_TRUE(spin_until([&] { return loaded_with("-----") && !levels.at(0).pending_select; }));
    EXPECT_NE(level(0).selected_row, row_of("-----"));
    EXPECT_NE(level(0).selected_row, row_of("---"));
}

// A name the level does not show (a hidden file) keeps its place beside the entry it followed.
TEST_F(FileActions, DividerJoinsTheManualOrderAtItsEnd) {
    open_with({"b.txt", "a.txt"});
    ASSERT_TRUE(store_manual_order(*menu().levels().folder_cache(), root_, {"b.txt", ".versteckt", "---", "a.txt"}));
    load_level(menu().levels(), 0);
    ASSERT_TRUE(spin_until([&] { return entry_names(0).front() == "b.txt"; }));
    create_new_divider(menu().levels(), menu().notices(), undo(), 0);
    ASSERT_TRUE(spin_until([&] { return fs::exists(root_ / "---") && !notice().empty(); })) << notice();
    EXPECT_EQ(fs::file_size(root_ / "---"), 0u);
    EXPECT_EQ(notice(), "„\u2068---\u2069“ angelegt · Rückgängig (Strg+Z)");
    const auto orders = snapshot_manual_orders(*menu().levels().folder_cache()).orders;
    EXPECT_EQ(orders.at(PathKey(root_)), (OrderList{"b.txt", ".versteckt", "a.txt", "---"}));
}

TEST_F(FileActions, CreationFailureIsShownOnTheLevel) {
    open_with({"a.txt"});
    fs::remove_all(root_);  // the folder vanished under the open level
    const std::string log = test::logged([&] {
        create_new_folder(menu().levels(), menu().notices(), undo(), 0);
        ASSERT_TRUE(spin_until([&] { return !notice().empty(); }));
    });
    EXPECT_EQ(notice(), "„\u2068Neuer Ordner\u2069“ ließ sich nicht anlegen");
    EXPECT_TRUE(shown().notice_is_error);
    EXPECT_NE(log.find("Neuer Ordner in " + root_.string() + " fehlgeschlagen: "), std::string::npos) << log;
}

TEST_F(FileActions, TrashNeedsASecondPressOnTheSameEntriesWithinFiveSeconds) {
    open_with({"a.txt", "b.txt"});
    auto& keyed = app().menu;
    std::optional<TrashQuestion> question;
    const auto start = std::chrono::steady_clock::now();
    const std::int32_t a = row_of("a.txt");
    const std::int32_t b = row_of("b.txt");

    trash_entries(keyed.levels(), keyed.notices(), question, undo(), 0, a, start);
    EXPECT_EQ(notice(), "„\u2068a.txt\u2069“ in den Papierkorb? Taste noch einmal drücken");
    trash_entries(keyed.levels(), keyed.notices(), question, undo(), 0, a, start + 6s);  // too late: asked again
    trash_entries(keyed.levels(), keyed.notices(), question, undo(), 0, b, start + 7s);  // another entry: asked for it
    EXPECT_EQ(notice(), "„\u2068b.txt\u2069“ in den Papierkorb? Taste noch einmal drücken");
    EXPECT_TRUE(fs::exists(root_ / "a.txt"));
    EXPECT_TRUE(fs::exists(root_ / "b.txt"));

    keyed.levels().at(0).marked.insert(PathKey(root_ / "a.txt"));
    keyed.levels().at(0).marked.insert(PathKey(root_ / "b.txt"));
    trash_entries(keyed.levels(), keyed.notices(), question, undo(), 0, a, start + 8s);
    EXPECT_EQ(notice(), "2 Einträge in den Papierkorb? Taste noch einmal drücken");
    keyed.levels().at(0).marked.clear();

    trash_entries(keyed.levels(), keyed.notices(), question, undo(), 0, a, start + 9s);
    trash_entries(keyed.levels(), keyed.notices(), question, undo(), 0, a, start + 12s);
    ASSERT_TRUE(spin_until([&] { return !loaded_with("a.txt"); }));
    EXPECT_EQ(notice(), "„\u2068a.txt\u2069“ liegt im Papierkorb · Rückgängig (Strg+Z)");
    EXPECT_EQ(test::read_file(trash_ / "files/a.txt"), "");
}

// What the menu trashed, the desktop's trash tools list with its place and time and bring
// back; what they trashed, our undo brings back when its step is ours to undo.
TEST_F(FileActions, TrashIsTheDesktopsTrash) {
    open_with({"a b.txt", "c.txt"});
    test::write_file(root_ / "a b.txt", "ours");
    const std::int32_t row = row_of("a b.txt");
    std::optional<TrashQuestion> question;
    trash_entries(app().menu.levels(), app().menu.notices(), question, undo(), 0, row);
    trash_entries(app().menu.levels(), app().menu.notices(), question, undo(), 0, row);
    ASSERT_TRUE(spin_until([&] { return !loaded_with("a b.txt"); }));
    const std::string original = (root_ / "a b.txt").native();

    if (have_program("trash-list")) {
        const auto [status, listed] = run_peer("trash-list");
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(std::regex_search(listed, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d )" + original + "\n")))
            << listed;
        const auto [restored, said] = run_peer("sh -c " + shell_quoted("printf '0\\n' | trash-restore " + shell_quoted(original)));
        EXPECT_EQ(restored, 0) << said;
        EXPECT_EQ(test::read_file(root_ / "a b.txt"), "ours");
        EXPECT_FALSE(fs::exists(trash_ / "info/a b.txt.trashinfo"));
    } else {
        std::cerr << "trash-cli not checked (scripts/setup installs it)\n";
    }

    // gio trashes c.txt; its trash step undone by us puts it back and drops its record.
    if (run_peer("env GIO_USE_VFS=local gio trash " + shell_quoted((root_ / "c.txt").native())).status != 0) {
        std::cerr << "gio trash not checked (scripts/setup installs libglib2.0-bin)\n";
        return;
    }
    ASSERT_TRUE(fs::exists(trash_ / "files/c.txt"));
    undo().push_step(0, "trashed", FileStep{FileStepSort::trashed, {{root_ / "c.txt", trash_ / "files/c.txt"}}});
    undo().undo_last(0);
    // The record goes right after the item is back.
    ASSERT_TRUE(spin_until([&] { return !fs::exists(trash_ / "info/c.txt.trashinfo"); }));
    EXPECT_TRUE(fs::exists(root_ / "c.txt"));
    const auto [gio_status, gio_listed] = run_peer("dbus-run-session -- gio trash --list");
    if (gio_status == 0) {
        EXPECT_EQ(gio_listed.find((root_ / "c.txt").native()), std::string::npos) << gio_listed;
    }
}

TEST_F(FileActions, UndoFromTheTrashNeverTakesAnOccupiedName) {
    open_with({"a.txt"});
    test::write_file(root_ / "a.txt", "first");
    const TrashResult trashed = move_to_trash(std::vector<fs::path>{root_ / "a.txt"});
    ASSERT_EQ(trashed.moved.size(), 1u);
    test::write_file(root_ / "a.txt", "newer");
    const FileStep step{FileStepSort::trashed, trashed.moved};
    EXPECT_EQ(undo_file_step(step, nullptr, false).sort, UndoOutcome::Sort::not_undone);
    EXPECT_EQ(test::read_file(root_ / "a.txt"), "newer");
    EXPECT_EQ(test::read_file(trashed.moved[0].second), "first");

    fs::remove(root_ / "a.txt");
    EXPECT_EQ(undo_file_step(step, nullptr, false).sort, UndoOutcome::Sort::refresh);
    EXPECT_EQ(test::read_file(root_ / "a.txt"), "first");
    EXPECT_FALSE(fs::exists(trash_ / "info/a.txt.trashinfo"));
}

// A move or trash undo whose way back is gone (the former folder deleted) says how many
// entries did not come back, instead of taking its offer away as if it had worked; what
// did come back is back, and the rest stays on offer for when the folder is there again.
TEST_F(FileActions, AnUndoThatCannotBringEntriesBackSaysSo) {
    open_with({"a.txt", "b.txt", "c.txt"});
    const fs::path gone = dir_ / "gone";
    const fs::path kept = dir_ / "kept";
    fs::create_directories(kept);
    undo().push_step(0, "moved", FileStep{FileStepSort::moved,
                                          {{gone / "a.txt", root_ / "a.txt"}, {kept / "b.txt", root_ / "b.txt"}}});
    undo().undo_last(0);
    ASSERT_TRUE(spin_until([&] { return shown().notice_is_error; })) << notice();
    EXPECT_EQ(notice(), "1 Eintrag nicht zurückgenommen");
    EXPECT_TRUE(fs::exists(kept / "b.txt"));
    EXPECT_TRUE(fs::exists(root_ / "a.txt"));
    ASSERT_EQ(undo().steps().size(), 1u);
    const auto* left = std::get_if<FileStep>(&undo().steps().back().kind);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->paths, (std::vector<std::pair<fs::path, fs::path>>{{gone / "a.txt", root_ / "a.txt"}}));
    EXPECT_EQ(undo().steps().back().description, "moved");
    fs::create_directories(gone);
    undo().undo_last(0);
    ASSERT_TRUE(spin_until([&] { return fs::exists(gone / "a.txt"); }));
    EXPECT_TRUE(undo().steps().empty());

    // Out of the trash into a folder deleted since: the same.
    fs::remove_all(gone);
    const TrashResult trashed = move_to_trash(std::vector<fs::path>{root_ / "c.txt"});
    ASSERT_EQ(trashed.moved.size(), 1u);
    const FileStep from_trash{FileStepSort::trashed, {{gone / "c.txt", trashed.moved[0].second}}};
    menu().notices().set_level_notice(0, {}, NoticeAction::none, 0);
    undo().push_step(0, "trashed", from_trash);
    undo().undo_last(0);
    ASSERT_TRUE(spin_until([&] { return shown().notice_is_error; })) << notice();
    EXPECT_EQ(notice(), "1 Eintrag nicht zurückgenommen");
    EXPECT_TRUE(fs::exists(trashed.moved[0].second));
    EXPECT_EQ(undo().steps().size(), 1u);
}

TEST_F(FileActions, UndoTableOfTheOtherSteps) {
    const fs::path d = dir_ / "undo";
    fs::create_directories(d / "sub");
    test::write_file(d / "new-name", "r");
    test::write_file(d / "sub/moved", "m");
    test::write_file(d / "copy", "c");
    test::write_file(d / "------", "");
    test::write_file(d / "notes", "");
    struct Case {
        FileStep step;
        UndoOutcome::Sort sort;
        fs::path present, absent;
    };
    const Case cases[] = {
        {{FileStepSort::renamed, {{d / "old-name", d / "new-name"}}}, UndoOutcome::Sort::renamed_back, d / "old-name", d / "new-name"},
        {{FileStepSort::moved, {{d / "moved", d / "sub/moved"}}}, UndoOutcome::Sort::refresh, d / "moved", d / "sub/moved"},
        {{FileStepSort::copied, {{d / "source", d / "copy"}}}, UndoOutcome::Sort::refresh, trash_ / "files/copy", d / "copy"},
        {{FileStepSort::created, {{d / "------", {}}}}, UndoOutcome::Sort::refresh, trash_ / "files/------", d / "------"},
        // Changed since: a copy gone, a created file written into.
        {{FileStepSort::copied, {{d / "source", d / "gone"}}}, UndoOutcome::Sort::not_undone, {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(undo_file_step(c.step, nullptr, false).sort, c.sort) << c.absent;
        if (!c.present.empty()) {
            EXPECT_TRUE(fs::exists(c.present)) << c.present;
        }
        if (!c.absent.empty()) {
            EXPECT_FALSE(fs::exists(c.absent)) << c.absent;
        }
    }
    test::write_file(d / "notes", "written");
    EXPECT_EQ(undo_file_step({FileStepSort::created, {{d / "notes", {}}}}, nullptr, false).sort,
              UndoOutcome::Sort::not_undone);
    EXPECT_EQ(test::read_file(d / "notes"), "written");

    // Test mode names what it would trash and leaves it.
    test::write_file(d / "copy2", "c");
    const UndoOutcome would = undo_file_step({FileStepSort::copied, {{d / "source", d / "copy2"}}}, nullptr, true);
    EXPECT_EQ(would.sort, UndoOutcome::Sort::would_trash);
    EXPECT_EQ(would.paths, std::vector<fs::path>{d / "copy2"});
    EXPECT_TRUE(fs::exists(d / "copy2"));
}

TEST_F(FileActions, RenamesNeverReplaceAnotherEntry) {
    const fs::path d = dir_ / "rename";
    fs::create_directories(d);
    test::write_file(d / "a", "a");
    test::write_file(d / "b", "b");
    fs::create_hard_link(d / "a", d / "a-link");

    const auto onto_other = rename_path_no_replace(d / "a", d / "b");
    ASSERT_FALSE(onto_other);
    EXPECT_EQ(onto_other.error().kind, IoErrorKind::already_exists);
    EXPECT_EQ(test::read_file(d / "b"), "b");
    // Two names of one file: rename(2) would do nothing and report success.
    const auto onto_link = rename_path_no_replace(d / "a", d / "a-link");
    ASSERT_FALSE(onto_link);
    EXPECT_EQ(onto_link.error().kind, IoErrorKind::already_exists);
    EXPECT_TRUE(fs::exists(d / "a"));
    // Letter case alone, on a file system that tells cases apart.
    ASSERT_TRUE(rename_path_no_replace(d / "b", d / "B"));
    EXPECT_EQ(test::read_file(d / "B"), "b");
    EXPECT_FALSE(fs::exists(d / "b"));

    for (const char* refused : {".", "..", "a/b", "tab\there", "del\x7f", "c1\xc2\x85"})
        EXPECT_FALSE(rename_name_allowed(refused)) << refused;
    for (const char* allowed : {" blanks ", ".hidden", "Fotos.2024", "Привет"})
        EXPECT_TRUE(rename_name_allowed(allowed)) << allowed;
}

// The outcome of a paste is told once every item has been tried: an undo offer for what
// arrived, the count of what did not as a failure.
TEST_F(FileActions, PasteToldWhenDoneAndUndoable) {
    open_with({"a.txt"});
    const fs::path src = dir_ / "src";
    fs::create_directories(src);
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) test::write_file(src / name, name);

    paste_clipboard_files(menu().levels(), menu().notices(), undo(), 0, {{src / "a.txt", src / "b.txt", src / "c.txt"}, false, 0});
    ASSERT_TRUE(spin_until([&] { return loaded_with("c.txt") && notice().find("kopiert") != std::string::npos; }))
        << notice();
    EXPECT_EQ(notice(), "„\u2068a 2.txt\u2069 +2“ nach „\u2068menu\u2069“ kopiert · Rückgängig (Strg+Z)");
    EXPECT_EQ(test::read_file(root_ / "a.txt"), "") << "a taken name is never replaced";
    EXPECT_EQ(test::read_file(root_ / "a 2.txt"), "a.txt");
    undo().undo_last(0);
    ASSERT_TRUE(spin_until([&] { return !loaded_with("c.txt"); }));
    EXPECT_TRUE(fs::exists(trash_ / "files/a 2.txt")) << "copies are taken back into the trash";
    EXPECT_TRUE(fs::exists(src / "c.txt"));

    // A cut with one item missing: the rest moves, the failure is counted, the undo moves back.
    paste_clipboard_files(menu().levels(), menu().notices(), undo(), 0, {{src / "b.txt", src / "missing", src / "c.txt"}, true, 0});
    ASSERT_TRUE(spin_until([&] { return loaded_with("b.txt") && shown().notice_is_error; })) << notice();
    EXPECT_EQ(notice(), "1 Eintrag nicht eingefügt");
    EXPECT_FALSE(fs::exists(src / "b.txt"));
    ASSERT_FALSE(undo().steps().empty());
    EXPECT_EQ(undo().steps().back().description, "„\u2068b.txt\u2069 +1“ nach „\u2068menu\u2069“ verschoben · Rückgängig");
    undo().undo_last(0);
    ASSERT_TRUE(spin_until([&] { return !loaded_with("b.txt"); }));
    EXPECT_EQ(test::read_file(src / "b.txt"), "b.txt");
    EXPECT_EQ(test::read_file(src / "c.txt"), "c.txt");

    // Nothing pasted: no undo step, and never the success text.
    const std::size_t steps = undo().steps().size();
    menu().notices().set_level_notice(0, {}, NoticeAction::none, 0);
    paste_clipboard_files(menu().levels(), menu().notices(), undo(), 0, {{src / "gone1", src / "gone2"}, false, 0});
    ASSERT_TRUE(spin_until([&] { return !notice().empty() && notice() != "Wird geladen …"; })) << notice();
    EXPECT_EQ(notice(), "2 Einträge nicht eingefügt");
    EXPECT_EQ(undo().steps().size(), steps);

    // Test mode only says what it would do.
    menu().levels().run().test_mode = true;
    paste_clipboard_files(menu().levels(), menu().notices(), undo(), 0, {{src / "a.txt"}, false, 0});
    EXPECT_EQ(notice(), "In „\u2068menu\u2069“ eingefügt");
    const auto& recorded = menu().levels().run().recorded_actions;
    EXPECT_NE(std::find(recorded.begin(), recorded.end(), "würde einfügen in: " + root_.string()), recorded.end());
    EXPECT_FALSE(fs::exists(root_ / "a 2.txt"));
}

// A renamed folder takes its folder rules and the custom names of its entries along, in the
// running program and in config.toml; a path that merely starts with the same letters stays.
// The undo takes them back.
TEST_F(FileActions, FolderRulesFollowARenamedFolder) {
    fs::create_directories(root_ / "Fotos");
    test::write_file(root_ / "Fotos/a.jpg", "");
    Config config;
    config.folder_filter.push_back(FolderFilter{root_ / "Fotos", "", {"*.tmp"}, {}, {}, {}, {}, {}});
    config.entry_override.push_back(EntryOverride{root_ / "Fotos/a.jpg", "Urlaub", std::nullopt});
    config.entry_override.push_back(EntryOverride{root_ / "Fotoskram", "Anderes", std::nullopt});
    const fs::path config_file = dir_ / "config/korvelin/config.toml";
    fs::create_directories(config_file.parent_path());
    ASSERT_TRUE(save_config(config, config_file).has_value());
    app_ = make_app(clone_config(config));
    open_with({"Fotos/", "b.txt"});

    ASSERT_TRUE(rename_entry(menu().levels().folder_cache().get(), root_ / "Fotos", root_ / "Bilder"));
    finish_rename(menu().levels(), menu().notices(), undo(), 0, root_ / "Fotos", root_ / "Bilder", std::nullopt);
    const auto follows = [&](const fs::path& folder) {
        const Config& running = *app().run.raw_config;
        const auto saved = load_config(config_file);
        return saved && saved->folder_filter.size() == 1 && saved->folder_filter[0].path == folder &&
               saved->entry_override[0].path == folder / "a.jpg" && running.folder_filter[0].path == folder &&
               app().run.entry_overrides.contains(folder / "a.jpg");
    };
    ASSERT_TRUE(spin_until([&] { return follows(root_ / "Bilder"); }));
    EXPECT_EQ(app().run.raw_config->entry_override[1].path, root_ / "Fotoskram");
    EXPECT_FALSE(app().run.entry_overrides.contains(root_ / "Fotos/a.jpg"));
    EXPECT_EQ(menu().levels().folder_cache()->current_config()->folder_filter[0].path, root_ / "Bilder")
        << "the listings apply the rule in its new place";

    undo().undo_last(0);
    ASSERT_TRUE(spin_until([&] { return follows(root_ / "Fotos"); }));
    EXPECT_TRUE(fs::is_directory(root_ / "Fotos"));
}

// F2, typing and leaving the field: the file, its manual place and its usage count follow the
// new name; the undo renames it back.
TEST_F(FileActions, InPlaceRenameInALiveMenu) {
    open_with({"Bericht.pdf", "Fotos.2024/", "z.txt"});
    ASSERT_TRUE(store_manual_order(*menu().levels().folder_cache(), root_, {"z.txt", "Bericht.pdf", "Fotos.2024"}));
    count_use(*menu().levels().folder_cache(), root_ / "Bericht.pdf");
    QQuickWindow* window = open_menu_window();
    ASSERT_TRUE(window);
    RenameText& field = *app().menu.levels().menu_window()->globals()->rename_text;

    start_rename(app().menu.levels(), 0, row_of("Fotos.2024"));
    ASSERT_TRUE(app().menu.levels().edit());
    EXPECT_EQ(app().menu.levels().edit()->select_len, 10) << "a folder's whole name";
    start_rename(app().menu.levels(), 0, row_of("Bericht.pdf"));
    ASSERT_TRUE(app().menu.levels().edit());
    EXPECT_EQ(app().menu.levels().edit()->select_len, 7) << "the name before its extension";
    const std::string suffix = app().menu.levels().edit()->hidden_suffix;
    EXPECT_EQ(field.text().toStdString() + suffix, "Bericht.pdf");

    field.set_text(suffix.empty() ? "  Brief.pdf " : "  Brief ");
    // Marked with another file: the mark goes along, also when the folder watcher drops the old
    // name's mark before the result is back.
    MenuLevel& first = app().menu.levels().at(0);
    first.marked = {PathKey(root_ / "Bericht.pdf"), PathKey(root_ / "z.txt")};
    EXPECT_TRUE(commit_rename(app().menu.levels(), app().menu.notices(), undo()));
    first.marked.erase(PathKey(root_ / "Bericht.pdf"));
    EXPECT_FALSE(app().menu.levels().edit());
    ASSERT_TRUE(spin_until([&] { return loaded_with("Brief.pdf") && !notice().empty(); })) << notice();
    EXPECT_EQ(first.marked, (std::unordered_set<PathKey>{PathKey(root_ / "Brief.pdf"), PathKey(root_ / "z.txt")}));
    EXPECT_FALSE(fs::exists(root_ / "Bericht.pdf"));
    EXPECT_EQ(notice(), "„\u2068Bericht.pdf\u2069“ in „\u2068Brief.pdf\u2069“ umbenannt · Rückgängig (Strg+Z)");
    const auto orders = snapshot_manual_orders(*menu().levels().folder_cache()).orders;
    EXPECT_EQ(orders.at(PathKey(root_)), (OrderList{"z.txt", "Brief.pdf", "Fotos.2024"}));

    // A taken name and a refused one: notices, nothing renamed.
    start_rename(app().menu.levels(), 0, row_of("Brief.pdf"));
    field.set_text("z.txt");
    commit_rename(app().menu.levels(), app().menu.notices(), undo());
    ASSERT_TRUE(spin_until([&] { return notice() == "„\u2068z.txt\u2069“ gibt es schon"; })) << notice();
    start_rename(app().menu.levels(), 0, row_of("Brief.pdf"));
    field.set_text("a/b");
    commit_rename(app().menu.levels(), app().menu.notices(), undo());
    EXPECT_EQ(notice(), "Name „\u2068a/b\u2069“ ist nicht erlaubt");
    EXPECT_TRUE(fs::exists(root_ / "Brief.pdf"));
    EXPECT_EQ(test::read_file(root_ / "z.txt"), "");

    undo().undo_last(0);
    ASSERT_TRUE(spin_until([&] { return loaded_with("Bericht.pdf"); }));
    EXPECT_FALSE(fs::exists(root_ / "Brief.pdf"));
    const auto back = snapshot_manual_orders(*menu().levels().folder_cache()).orders;
    EXPECT_EQ(back.at(PathKey(root_)), (OrderList{"z.txt", "Bericht.pdf", "Fotos.2024"}));
}

// A name's control characters show in the field as signs and stay in the name unless the user
// removes their sign; one the user brings in is refused.
TEST_F(FileActions, ARenameKeepsTheNamesControlCharacters) {
    const std::string name = "Zeile\neins\t2";
    open_with({name});
    ASSERT_TRUE(open_menu_window());
    RenameText& field = *app().menu.levels().menu_window()->globals()->rename_text;
    struct Case {
        const char* typed;
        std::string after;  // empty: nothing renamed
    };
    const Case cases[] = {
        {"Zeile\u240Aeins\u24092", ""},
        {"Zeile\u240Azwei\u24092", "Zeile\nzwei\t2"},
        {"Zeile eins\u24092", "Zeile eins\t2"},
        {"Zeile\u240Azwei\t2", ""},
    };
    std::string current = name;
    for (const Case& c : cases) {
        start_rename(app().menu.levels(), 0, row_of(current));
        ASSERT_TRUE(app().menu.levels().edit()) << c.typed;
        if (current == name) {
            EXPECT_EQ(field.text(), QString::fromUtf8("Zeile\u240Aeins\u24092"));
            EXPECT_EQ(app().menu.levels().edit()->select_len, 16) << "the whole name, in the field's bytes";
        }
        field.set_text(QString::fromUtf8(c.typed));
        commit_rename(app().menu.levels(), app().menu.notices(), undo());
        if (c.after.empty()) continue;
        ASSERT_TRUE(spin_until([&] { return loaded_with(c.after); })) << c.typed;
        current = c.after;
    }
    EXPECT_EQ(notice(), "Name „\u2068Zeile\u240Azwei\t2\u2069“ ist nicht erlaubt");
    EXPECT_TRUE(fs::exists(root_ / "Zeile eins\t2"));
    EXPECT_EQ(entry_names(0).size(), 1u);
}

// C1 controls and the line and paragraph separators share a sign each; an edit elsewhere gives
// each back its own character, in order.
TEST_F(FileActions, ARenameKeepsSignsWithoutAPictureOfTheirOwn) {
    const std::string name = "a\u0085b\u2028c\u0090d\u2029e";
    open_with({name});
    ASSERT_TRUE(open_menu_window());
    RenameText& field = *app().menu.levels().menu_window()->globals()->rename_text;
    start_rename(app().menu.levels(), 0, row_of(name));
    ASSERT_TRUE(app().menu.levels().edit());
    EXPECT_EQ(field.text(), QString::fromUtf8("a\uFFFDb\u2424c\uFFFDd\u2424e"));
    field.set_text(QString::fromUtf8("Xa\uFFFDb\u2424c\uFFFDd\u2424e"));
    commit_rename(app().menu.levels(), app().menu.notices(), undo());
    const std::string renamed = "X" + name;
    ASSERT_TRUE(spin_until([&] { return loaded_with(renamed); }));

    // One brought in is refused.
    start_rename(app().menu.levels(), 0, row_of(renamed));
    field.set_text(QString::fromUtf8("Xa\u0090"));
    commit_rename(app().menu.levels(), app().menu.notices(), undo());
    EXPECT_EQ(notice(), "Name „\u2068Xa\u0090\u2069“ ist nicht erlaubt");
    EXPECT_TRUE(fs::exists(root_ / renamed));
}

// Bytes of a name that are no UTF-8 show as U+FFFD each; an edit around them keeps them, one
// typed over or taken out is gone, and a name with a U+FFFD of its own takes the text as typed.
TEST_F(FileActions, ARenameKeepsTheBytesThatAreNoUtf8) {
    open_with({"M\xfcller\xff\xfe", "echt\uFFFD\xe9"});
    ASSERT_TRUE(open_menu_window());
    RenameText& field = *app().menu.levels().menu_window()->globals()->rename_text;
    struct Case {
        std::string before;
        const char* typed;
        std::string after;
    };
    const Case cases[] = {
        {"M\xfcller\xff\xfe", "2024 M\uFFFDller\uFFFD\uFFFD", "2024 M\xfcller\xff\xfe"},
        {"2024 M\xfcller\xff\xfe", "2024 M\uFFFDller\uFFFD", "2024 M\uFFFDller\uFFFD"},
        {"echt\uFFFD\xe9", "Xecht\uFFFD\uFFFD", "Xecht\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        start_rename(app().menu.levels(), 0, row_of(lossy_utf8(c.before)));
        ASSERT_TRUE(app().menu.levels().edit()) << c.typed;
        field.set_text(QString::fromUtf8(c.typed));
        commit_rename(app().menu.levels(), app().menu.notices(), undo());
        ASSERT_TRUE(spin_until([&] { return loaded_with(lossy_utf8(c.after)) && !fs::exists(root_ / c.before); }))
            << c.typed;
        EXPECT_TRUE(fs::exists(root_ / c.after)) << c.typed;
    }
}

// A rename whose row goes from a sub-level ends, nothing renamed, and the keys go back to the
// menu's input item: when the level closes (its view, kept hidden for the next level, shows no
// field that would keep them) and when the entry alone goes.
TEST_F(FileActions, ARenameWhoseRowGoesEndsAndGivesTheKeysBack) {
    open_with({"Fotos/", "b.txt"});
    for (const char* name : {"w.txt", "x.txt"}) test::write_file(root_ / "Fotos" / name, "");
    QQuickWindow* window = open_menu_window();
    ASSERT_TRUE(window);
    show_state(app().menu.showing()).menu_shown = true;
    window->show();
    Levels& levels = app().menu.levels();
    const auto keys_with = [&](const char* name) {
        QQuickItem* focused = window->activeFocusItem();
        return focused && focused->objectName() == QLatin1String(name);
    };
    const auto renaming_in_sub_level = [&] {
        open_submenu(levels, 0, row_of("Fotos"));
        if (!spin_until([&] { return levels.count() == 2 && entry_names(1).size() == 2; })) return false;
        start_rename(levels, 1, 0);
        return levels.edit() && spin_until([&] { return !keys_with("menu_input") && window->activeFocusItem(); });
    };

    ASSERT_TRUE(renaming_in_sub_level());
    close_levels_after(levels, 0, false);
    EXPECT_FALSE(levels.edit());
    ASSERT_GE(levels_model(levels).size(), 2u);
    EXPECT_EQ(levels_model(levels).at(1).edit_row, -1) << "the kept view shows no rename field";
    EXPECT_TRUE(spin_until([&] { return keys_with("menu_input"); }, 5s)) << window->activeFocusItem();

    ASSERT_TRUE(renaming_in_sub_level());
    fs::remove(root_ / "Fotos/w.txt");
    levels.folder_cache()->invalidate_cached_folder(root_ / "Fotos");
    load_level(levels, 1);
    ASSERT_TRUE(spin_until([&] { return entry_names(1) == std::vector<std::string>{"x.txt"}; }));
    EXPECT_FALSE(levels.edit());
    EXPECT_EQ(levels_model(levels).at(1).edit_row, -1);
    EXPECT_TRUE(spin_until([&] { return keys_with("menu_input"); }, 5s)) << window->activeFocusItem();
    EXPECT_TRUE(fs::exists(root_ / "Fotos/x.txt"));
}

// A folder renamed under its open level, and the rename taken back: the level follows each
// name, with its heading, its row in the level before, its selection and its marks, also when
// a read of the old place came first and failed.
TEST_F(FileActions, TheOpenLevelOfARenamedFolderFollowsItsNames) {
    open_with({"Fotos/", "b.txt"});
    for (const char* name : {"w.txt", "x.txt"}) test::write_file(root_ / "Fotos" / name, "");
    Levels& levels = app().menu.levels();
    open_submenu(levels, 0, row_of("Fotos"));
    ASSERT_TRUE(spin_until([&] { return levels.count() == 2 && entry_names(1).size() == 2; }));
    levels.at(1).selected_row = 1;
    levels.at(1).marked = {PathKey(root_ / "Fotos/w.txt"), PathKey(root_ / "Fotos/x.txt")};
    levels.at(1).mark_anchor = root_ / "Fotos/w.txt";
    const auto follows = [&](const char* name) {
        return spin_until([&] {
            if (levels.count() != 2) return false;
            const MenuLevel& sub = level(1);
            const MenuEntry* selected =
                sub.selected_row < 0 ? nullptr : level_entry_at(sub, static_cast<std::size_t>(sub.selected_row));
            const std::unordered_set<PathKey> marks{PathKey(root_ / name / "w.txt"), PathKey(root_ / name / "x.txt")};
            return sub.path == root_ / name && sub.title == name &&
                   level(0).open_row == row_of(name) && selected && entry_path(*selected) == root_ / name / "x.txt" &&
                   sub.marked == marks && sub.mark_anchor == root_ / name / "w.txt";
        });
    };

    ASSERT_TRUE(rename_entry(levels.folder_cache().get(), root_ / "Fotos", root_ / "Bilder"));
    load_level(levels, 1);
    finish_rename(levels, menu().notices(), undo(), 0, root_ / "Fotos", root_ / "Bilder", std::nullopt);
    EXPECT_TRUE(follows("Bilder")) << levels.count() << " levels";

    undo().undo_last(1);
    EXPECT_TRUE(follows("Fotos")) << levels.count() << " levels";
}

// An entry an action selects in a level before the active one takes the keys there, and the
// levels opened from another row close; one that is the level's open row leaves them alone.
TEST_F(FileActions, AnEntrySelectedInALevelBeforeTheActiveOneTakesTheKeys) {
    open_with({"Fotos/", "b.txt"});
    test::write_file(root_ / "Fotos/x.txt", "");
    Levels& levels = app().menu.levels();
    const auto into_fotos = [&] {
        open_submenu(levels, 0, row_of("Fotos"));
        if (!spin_until([&] { return levels.count() == 2 && entry_names(1).size() == 1; })) return false;
        set_active_level(levels, 1);
        return true;
    };

    ASSERT_TRUE(into_fotos());
    select_when_listed(levels, root_ / "Fotos");
    refresh_after_file_change(levels, {root_});
    ASSERT_TRUE(spin_until([&] { return !levels.at(0).pending_select; }));
    EXPECT_EQ(levels.active_level(), 1u);
    EXPECT_EQ(levels.count(), 2u);

    select_when_listed(levels, root_ / "b.txt");
    refresh_after_file_change(levels, {root_});
    EXPECT_TRUE(spin_until([&] { return levels.active_level() == 0u && levels.count() == 1; }))
        << levels.count() << " levels";
    EXPECT_EQ(level(0).selected_row, row_of("b.txt"));
}

// The folder watcher can hear the renamed row leave the level before it before the rename's (or
// its undo's) result comes back: the open level of the folder stays open through it.
TEST_F(FileActions, TheOpenLevelOfARenamedFolderOutlastsItsRowsLeavingFirst) {
    open_with({"Fotos/", "b.txt"});
    test::write_file(root_ / "Fotos/x.txt", "");
    show_state(menu().showing()).menu_shown = true;
    Levels& levels = app().menu.levels();
    open_submenu(levels, 0, row_of("Fotos"));
    ASSERT_TRUE(spin_until([&] { return levels.count() == 2 && entry_names(1).size() == 1; }));
    levels.at(1).selected_row = 0;
    const auto follows = [&](const char* name) {
        return spin_until([&] {
            return levels.count() == 2 && level(1).path == root_ / name && level(0).open_row == row_of(name) &&
                   level(1).selected_row == 0;
        });
    };
    const auto row_leaves_first = [&](const char* name) {
        reload_levels_under(levels, {root_});
        return spin_until([&] { return row_of(name) < 0; });
    };

    hold_levels_for_rename(levels, root_ / "Fotos");
    ASSERT_TRUE(rename_entry(levels.folder_cache().get(), root_ / "Fotos", root_ / "Bilder"));
    ASSERT_TRUE(row_leaves_first("Fotos"));
    EXPECT_EQ(levels.count(), 2u) << "closed while the rename ran";
    finish_rename(levels, menu().notices(), undo(), 0, root_ / "Fotos", root_ / "Bilder", std::nullopt);
    EXPECT_TRUE(follows("Bilder")) << levels.count() << " levels";

    hold_levels_for_rename(levels, root_ / "Bilder");
    const UndoOutcome back =
        undo_file_step(FileStep{FileStepSort::renamed, {{root_ / "Fotos", root_ / "Bilder"}}}, levels.folder_cache().get(), false);
    ASSERT_EQ(back.sort, UndoOutcome::Sort::renamed_back);
    ASSERT_TRUE(row_leaves_first("Bilder"));
    EXPECT_EQ(levels.count(), 2u) << "closed while the undo ran";
    apply_undo_outcome(levels, menu().notices(), undo(), 0, back, "x");
    EXPECT_TRUE(follows("Fotos")) << levels.count() << " levels";
}

}  // namespace
}  // namespace kvn
