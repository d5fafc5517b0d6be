// The level header's and the rows' commands, the row tooltip answered off the UI thread, and
// the texts a row shows about where its entry lies.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QQuickItem>
#include <QQuickWindow>

#include <condition_variable>
#include <fstream>
#include <mutex>

#include "xdg/desktop_entry.h"
#include "fuse_drive.h"
#include "level_actions/entry_texts.h"
#include "level_actions/level_callbacks.h"
#include "level_actions/row_tooltip.h"
#include "lib/path_key.h"
#include "menu_level_fixture.h"
#include "menus/menus.h"
#include "ui_loop_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::menu_listing;

// The temporary stream is destroyed at the end of its statement, so the text is flushed and the
// file closed before a test reads it. Binary mode keeps the bytes as given, which matters where a
// test counts them.
void level_actions_write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Commands are run for real up to the point where they would act. What they would have done is
// then read back from the recorded actions or from the log.
class LevelActions : public test::LevelTest {
protected:
    void SetUp() override {
        test::ui_test_application();
        LevelTest::SetUp();
        // In test mode a command leaves a line starting with "würde" instead of acting. The tests
        // compare these lines, so they depend on this flag being set before the first command.
        app().run.test_mode = true;
    }

    // Each call starts from the default values, so nothing set by an earlier call carries over.
    // The root is filled in before the change runs, so a change may still replace it.
    void set_config(const std::function<void(Config&)>& change) {
        Config config = config_default_values();
        config.root = root_;
        change(config);
        test::set_menu_config(app(), config);
    }

    // Level 0 lists the menu folder, level 1 the folder "sub".
    void open_two_levels() {
        test::open_test_level(app(), root_, menu_listing(root_, {"sub/", "a.txt"}));
        test::open_test_level(app(), root_ / "sub", menu_listing(root_ / "sub", {"b.txt"}));
    }

    // Filters the recorded actions down to openings and keeps their order. The list behind it
    // grows until a test clears it, so a later check also counts earlier openings.
    std::vector<std::string> opened() {
        std::vector<std::string> lines;
        for (const auto& line : app().run.recorded_actions)
            if (line.starts_with("würde öffnen")) lines.push_back(line);
        return lines;
    }
};

TEST_F(LevelActions, TwoClicksOnOneTitleCloseTogetherOpenTheLevelsFolder) {
    struct Click {
        std::int32_t level;
        double x, y;
        bool on_title;
    };
    // A row is a pair of clicks with the expected outcome. Positions are in pixels: 10 to 13 is
    // near enough for a double click, 10 to 22 is not.
    struct Case {
        const char* name;
        bool setting;
        Click first, second;
        bool opens;
    };
    const Case cases[] = {
        {"3 px apart", true, {1, 10, 10, true}, {1, 13, 10, true}, true},
        {"setting off", false, {1, 10, 10, true}, {1, 13, 10, true}, false},
        {"12 px apart", true, {1, 10, 10, true}, {1, 22, 10, true}, false},
        {"other level", true, {0, 10, 10, true}, {1, 10, 10, true}, false},
        {"beside the title", true, {1, 10, 10, true}, {1, 10, 10, false}, false},
        {"level -1 is level 0", true, {-1, 10, 10, true}, {0, 11, 11, true}, true},
    };
    open_two_levels();
    for (const Case& c : cases) {
        set_config([&](Config& config) { config.open_dir_with_title_double_click = c.setting; });
        app().run.recorded_actions.clear();
        // Drops the click an earlier case left waiting. "setting off" ends with one at level 1, x
        // 13; without this line the next case's first click at x 10 would pair with it, as the
        // setting is on again.
        app().menu.level_actions().title_click_expired();
        app().menu.level_actions().on_title_click(c.first.level, c.first.x, c.first.y, c.first.on_title);
        app().menu.level_actions().on_title_click(c.second.level, c.second.x, c.second.y, c.second.on_title);
        EXPECT_EQ(opened().size(), c.opens ? 1u : 0u) << c.name;
        // A pair that opens is used up, so nothing waits afterwards. With the setting off a click
        // is still remembered, it just never leads to an opening.
        EXPECT_EQ(app().menu.level_actions().title_click_waiting(), !c.opens) << c.name << ": a miss is the next first click";
    }

    // The second click of a miss counts as the first of the next pair.
    set_config([](Config& config) { config.open_dir_with_title_double_click = true; });
    app().run.recorded_actions.clear();
    // Traced by x: 10 to 40 is 30 px and misses, 40 to 42 is 2 px and opens. Had the click at 40
    // been dropped with the miss, the third click would have had no partner.
    app().menu.level_actions().on_title_click(1, 10, 10, true);
    app().menu.level_actions().on_title_click(1, 40, 10, true);
    app().menu.level_actions().on_title_click(1, 42, 12, true);
    EXPECT_EQ(opened(), (std::vector<std::string>{"würde öffnen: " + (root_ / "sub").string()}));

    // A first click is forgotten after its wait.
    app().menu.level_actions().on_title_click(1, 10, 10, true);
    // Spinning lets the event loop run, which the expiry needs. The click after it lies on the
    // very same spot and would open the folder if the first were still remembered.
    ASSERT_TRUE(spin_until([&] { return !app().menu.level_actions().title_click_waiting(); }));
    app().menu.level_actions().on_title_click(1, 10, 10, true);
    // The one opening is the one from the three clicks above, as the record was not cleared in
    // between.
    EXPECT_EQ(opened().size(), 1u);
}

// An open level's command reaches that level; one outside the open levels or rows does nothing.
TEST_F(LevelActions, LevelCommandsReachTheirLevelOnly) {
    open_two_levels();
    // Only the request is looked at here: the program's own answer would open the settings window.
    QObject::disconnect(&app().menu, &Menus::folder_rules_requested, nullptr, nullptr);
    std::vector<std::filesystem::path> rules_asked;
    // The connection has no receiver object that would end it, and the lambda refers to a local
    // vector. The handle is kept so that the connection can be cut before the vector goes out of
    // scope.
    const auto asked = QObject::connect(&app().menu, &Menus::folder_rules_requested,
                                        [&](const std::filesystem::path& folder) { rules_asked.push_back(folder); });
    const std::string log = test::logged([&] {
        // Level -1 stands for level 0, so the new folder is expected in the root. Of the five
        // calls, two write a log line, one emits the signal and two fall outside what is open.
        app().menu.level_actions().on_new_folder(-1);
        app().menu.level_actions().on_new_divider(1);
        app().menu.level_actions().on_new_folder(2);  // not open
        app().menu.level_actions().on_folder_rules_for_entry(0, 0);
        app().menu.level_actions().on_folder_rules_for_entry(0, 7);  // no such row
    });
    EXPECT_EQ(test::split_lines(log),
              (std::vector<std::string>{"[test] würde Ordner anlegen: " + (root_ / "Neuer Ordner").string(),
                                        "[test] würde Trennlinie anlegen: " + (root_ / "sub").string()}));
    QObject::disconnect(asked);
    ASSERT_EQ(rules_asked.size(), 1u) << "the row outside the level asks for nothing";
    // Accepts the root or a folder below it, compared as path keys and not as raw strings.
    EXPECT_TRUE(PathKey(rules_asked[0]).is_at_or_below(PathKey(root_)));

    on_open_level_folder(app().menu.levels(), 1);
    // Levels 0 and 1 are open, so level 5 matches nothing. Comparing the whole list also shows
    // that none of the commands above recorded an opening.
    on_open_level_folder(app().menu.levels(), 5);
    EXPECT_EQ(opened(), (std::vector<std::string>{"würde öffnen: " + (root_ / "sub").string()}));
}

// A commit with nothing typed renames nothing and says nothing.
TEST_F(LevelActions, AnEditEndsOnlyThroughItsOwnLevel) {
    open_two_levels();
    QQuickWindow* window = open_menu_window();
    ASSERT_TRUE(window);
    // The menu's keys take the focus back: the window leaves its search input.
    window->setProperty("search_input_active", true);
    // The property serves as the probe for focus: the tests set it to true by hand, and it turns
    // false when the menu's keys take the focus back.
    const auto keys_focused = [&] { return !window->property("search_input_active").toBool(); };

    // This edit belongs to level 0. The two calls for level 1 that follow must leave both the edit
    // and the focus as they are.
    app().menu.levels().start_edit(EditState{root_ / "a.txt", 0, 1, {}});
    EXPECT_EQ(test::logged([&] {
                  on_level_edit_left(app().menu.levels(), 1);
                  on_rename_cancel(app().menu.levels(), 1);
              }),
              "");
    EXPECT_TRUE(app().menu.levels().edit()) << "another level's edit field";
    EXPECT_FALSE(keys_focused());

    EXPECT_EQ(test::logged([&] { on_rename_cancel(app().menu.levels(), 0); }), "") << "a cancel renames nothing";
    EXPECT_FALSE(app().menu.levels().edit());
    EXPECT_TRUE(keys_focused());

    // The cancel above has already reset the property. Without setting it again, the focus check
    // below would pass whether or not leaving the field gives the focus back.
    window->setProperty("search_input_active", true);
    app().menu.levels().start_edit(EditState{root_ / "a.txt", 0, 1, {}});
    // Level -1 means level 0 here too, so this call does end the edit. The name is unchanged,
    // hence the empty log.
    EXPECT_EQ(test::logged([&] { on_level_edit_left(app().menu.levels(), -1); }), "");
    EXPECT_FALSE(app().menu.levels().edit());
    EXPECT_TRUE(keys_focused());
    window->setProperty("search_input_active", true);
    on_rename_cancel(app().menu.levels(), 0);
    EXPECT_FALSE(keys_focused()) << "no edit left to cancel";
}

TEST_F(LevelActions, EntriesMergedIntoTheMainMenuTellWhereTheyComeFrom) {
    const fs::path work = dir_ / "Work";
    const fs::path deep = dir_ / "Deep";
    set_config([&](Config& config) {
        // The second value decides whether subfolders count: "Work" covers only its own entries,
        // "Deep" also those further down, such as "a/n.txt".
        config.extra_paths = {ExtraPath{work, false, false, false}, ExtraPath{deep, true, false, false}};
    });
    fs::create_directories(root_);
    // The link's parent must exist first, but its target need not: the text is built from the
    // target as written in the link, which is relative here.
    fs::create_symlink("../data/x", root_ / "x");
    // The rows are 0 own.txt, 1 x, 2 report.pdf, 3 n.txt and 4 y. The callback turns rows 2 to 4
    // into entries of the extra folders. Row 1 is only flagged as a link, so its target has to be
    // read, while row 4 brings its target along.
    test::open_test_level(app(), root_, menu_listing(root_, {"own.txt", "x", "report.pdf", "n.txt", "y"}, [&](auto& entries) {
        entries[1].is_link = 1;
        entries[2] = make_boxed_entry(work / "report.pdf", "report.pdf");
        entries[3] = make_boxed_entry(deep / "a" / "n.txt", "n.txt");
        entries[4] = make_boxed_entry(work / "y", "y");
        entries[4].is_link = 1;
        entries[4].set_link_target(fs::path("/target/y"));
    }));
    // Lists the same report.pdf a second time, now in a level of its own folder, where it no
    // longer counts as coming from elsewhere.
    test::open_test_level(app(), work, menu_listing(work, {"report.pdf"}));

    const auto location = [&](std::int32_t level, std::int32_t row) {
        // The plan is dereferenced unchecked, so this helper is only for rows that exist. The
        // empty plan for a level that is not open is checked separately at the end.
        return entry_location_text(*entry_location_plan(app().menu.levels(), level, row));
    };
    EXPECT_FALSE(entry_from_other_folder(app().menu.levels(), 0, 0));
    EXPECT_EQ(location(0, 0), root_.string());
    EXPECT_TRUE(entry_from_other_folder(app().menu.levels(), 0, 2));
    EXPECT_EQ(location(0, 2), work.string());
    EXPECT_TRUE(entry_from_other_folder(app().menu.levels(), 0, 3)) << "below a recursive extra folder";
    EXPECT_FALSE(entry_from_other_folder(app().menu.levels(), 1, 0)) << "in its own folder's level";
    EXPECT_FALSE(entry_from_other_folder(app().menu.levels(), 0, 9));

    // A link's target as read, joined to the folder without normalising.
    EXPECT_EQ(location(0, 1), "→ " + (root_ / "../data/x").string());
    EXPECT_EQ(entry_location_text(*entry_location_plan(app().menu.levels(), 0, 1), false), root_.string())
        << "without the disk the folder stands in";
    // An entry from another folder shows that folder and, on a second line, its link target. Row 1
    // lies in the level's own folder and therefore shows the arrow line alone.
    EXPECT_EQ(location(0, 4), work.string() + "\n→ /target/y");
    EXPECT_FALSE(entry_location_plan(app().menu.levels(), 3, 0));
}

TEST_F(LevelActions, ALaunchersCommentIsReadInTheUsersLanguageFromItsStartOnly) {
    const fs::path folder = dir_ / "apps";
    level_actions_write(folder / "office.desktop",
                        "[Desktop Entry]\nName=Office\nComment=Office suite\nComment[de]=Bürosuite\n"
                        "Comment[fr]=Suite\\sbureautique\n");
    // The filler alone is as long as the part that is read, so the comment key begins beyond it
    // and must not be found.
    level_actions_write(folder / "late.desktop", "[Desktop Entry]\nName=Late\n" + std::string(tooltip_read_bytes, '#') +
                                                     "\nComment=too far\n");
    // 8 << 20 is 8,388,608 bytes of filler after the comment. The size of a file must not keep a
    // comment near its start from being read.
    level_actions_write(folder / "big.desktop", "[Desktop Entry]\nComment=first\n" + std::string(8 << 20, '#'));
    // Opening a pipe for reading normally blocks until a writer opens it too. None ever does here,
    // so a plain open would hang the test.
    ASSERT_EQ(::mkfifo((folder / "pipe.desktop").c_str(), 0600), 0);

    // The locale is passed in, so the results do not depend on the environment the tests run in.
    const auto keys = [](const char* locale) { return localized_key_candidates("Comment", locale); };
    // "de_DE.UTF-8" has no key of its own in the file and falls back to Comment[de]. Italian has
    // neither form and ends at the plain Comment.
    EXPECT_EQ(read_desktop_comment(folder / "office.desktop", keys("de_DE.UTF-8")), "Bürosuite");
    // The file holds the two characters backslash and s, the desktop entry escape for a space.
    EXPECT_EQ(read_desktop_comment(folder / "office.desktop", keys("fr_FR.UTF-8")), "Suite bureautique");
    EXPECT_EQ(read_desktop_comment(folder / "office.desktop", keys("it_IT.UTF-8")), "Office suite");
    EXPECT_EQ(read_desktop_comment(folder / "late.desktop", keys("C")), "");
    EXPECT_EQ(read_desktop_comment(folder / "big.desktop", keys("C")), "first");
    EXPECT_EQ(read_desktop_comment(folder / "pipe.desktop", keys("C")), "") << "a pipe without writer";
    EXPECT_EQ(read_desktop_comment(folder / "missing.desktop", keys("C")), "");

    EXPECT_TRUE(is_desktop_file_name("a.desktop"));
    EXPECT_FALSE(is_desktop_file_name("a.desktop.txt"));
    // The suffix alone is not enough, something has to stand before it.
    EXPECT_FALSE(is_desktop_file_name(".desktop"));
}

// The menu window's model with the last tooltip answer it was given.
struct TooltipWindow {
    MenuWindowModel model;
    int answers = 0;
    // Real questions have numbers above 0, so 0 means that no answer has arrived yet and cannot
    // match a request a test waits for.
    int request = 0;
    int row = -1;
    QString comment;
    QString path;
    bool wanted = false;

    // The lambda writes through this. The model is a member, so the connection ends together with
    // the object the lambda points to.
    TooltipWindow() {
        QObject::connect(&model, &MenuWindowModel::row_tooltip_arrived,
                         [this](int r, int, int w, const QString& c, const QString& p, bool f) {
                             request = r;
                             row = w;
                             comment = c;
                             path = p;
                             wanted = f;
                             ++answers;
                         });
    }
};

TEST_F(LevelActions, TooltipReadsNeverHoldTheWindowAndOnlyTheNewestAnswerArrives) {
    test::open_test_level(app(), root_, menu_listing(root_, {"slow.desktop", "fast.desktop", "c", "d", "e", "f"}));
    TooltipWindow window;

    // Reads of "slow" wait on a drive that does not answer until the test lets them go.
    std::mutex mutex;
    // These values are shared between the test's thread and the workers, and the mutex guards
    // them. They are declared before the tooltips, as the reader handed over below refers to them
    // and must not outlive them.
    std::condition_variable changed;
    bool drive_answers = false;
    int waiting = 0;
    // Stands in for the real reads. The row named "slow" blocks its worker, and every other row
    // answers at once.
    RowTooltips tooltips(window.model, app().menu.levels(), [&](const RowTooltipJob& job) {
        if (job.path.filename() == "slow.desktop") {
            std::unique_lock lock(mutex);
            ++waiting;
            changed.notify_all();
            // Waiting gives up the mutex, so further slow reads can enter and be counted while the
            // earlier ones are still blocked.
            changed.wait(lock, [&] { return drive_answers; });
            return RowTooltipAnswer{"slow comment", "slow"};
        }
        return RowTooltipAnswer{job.read_comment ? "fast comment" : "", entry_location_text(job.location)};
    });
    // Blocks the test's thread without running its event loop, so reads have to start without help
    // from that loop. The time limit turns a read that never starts into a failed check instead of
    // a hang.
    const auto wait_for_slow_reads = [&](int count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), [&] { return waiting == count; });
    };

    EXPECT_GT(tooltips.request(0, 0, true), 0);
    ASSERT_TRUE(wait_for_slow_reads(1));
    const int fast = tooltips.request(0, 1, true);
    // Answers are delivered through the event loop, so it has to spin here. This one arrives while
    // the slow read is still blocked.
    ASSERT_TRUE(spin_until([&] { return window.request == fast; }));
    EXPECT_EQ(window.comment, "fast comment");
    EXPECT_EQ(window.row, 1);
    EXPECT_EQ(window.path.toStdString(), root_.string());

    // Past the limit: what is known without the disk, at once.
    for (int i = 1; i < RowTooltips::max_waiting_reads; ++i) EXPECT_GT(tooltips.request(0, 0, true), 0);
    ASSERT_TRUE(wait_for_slow_reads(RowTooltips::max_waiting_reads));
    const int beyond = tooltips.request(0, 1, true);
    ASSERT_TRUE(spin_until([&] { return window.request == beyond; }));
    // The same row gave "fast comment" before. An empty comment shows that the reader was not
    // asked this time, while the folder is still known from the listing.
    EXPECT_EQ(window.comment, "");
    EXPECT_EQ(window.path.toStdString(), root_.string());
    EXPECT_EQ(window.answers, 2);

    // The slow answers come after newer questions: none of them reaches the window.
    {
        // The flag changes under the mutex so that a worker cannot check it, find it false and
        // then miss the notification before it falls asleep.
        std::lock_guard lock(mutex);
        drive_answers = true;
    }
    changed.notify_all();
    ASSERT_TRUE(spin_until([&] { return tooltips.waiting_reads() == 0; }));
    const int last = tooltips.request(0, 2, true);
    ASSERT_TRUE(spin_until([&] { return window.request == last; }));
    // The three answers are those for fast, beyond and last. A slow answer getting through would
    // have raised the count.
    EXPECT_EQ(window.answers, 3);
    EXPECT_EQ(tooltips.request(0, 99, true), 0) << "no entry, no question";
}

// The real reads: a launcher on a drive that does not answer holds only its worker, and a
// pipe named like a launcher is never waited on.
TEST_F(LevelActions, ATooltipOnADeadDriveOrAPipeNeverHoldsTheWindow) {
    test::TempDir work{"kvn-tooltip-drive"};
    test::FuseDeadDrive drive(work.path());
    std::string why;
    // A machine on which the drive cannot be mounted skips the test, while a mount that goes wrong
    // fails it. Both macros return from the test, so those cases need no break.
    switch (drive.mount(why)) {
        case test::FuseDeadDrive::Mount::mounted: break;
        case test::FuseDeadDrive::Mount::not_possible: GTEST_SKIP() << why;
        case test::FuseDeadDrive::Mount::failed: FAIL() << why;
    }
    const fs::path pipes = dir_ / "pipes";
    fs::create_directories(pipes);
    ASSERT_EQ(::mkfifo((pipes / "p.desktop").c_str(), 0600), 0);
    test::open_test_level(app(), root_, menu_listing(root_, {"dead", "pipe"}, [&](auto& entries) {
        entries[0] = make_boxed_entry(drive.root() / "menu" / "a.desktop", "a.desktop");
        entries[1] = make_boxed_entry(pipes / "p.desktop", "p.desktop");
    }));
    TooltipWindow window;
    // No reader is passed, so the built-in one does the work against the real drive and pipe.
    RowTooltips tooltips(window.model, app().menu.levels());

    EXPECT_GT(tooltips.request(0, 0, true), 0);
    const int pipe = tooltips.request(0, 1, true);
    // The answer for the pipe arrives although the question before it is still stuck on the drive.
    ASSERT_TRUE(spin_until([&] { return window.request == pipe; }));
    EXPECT_EQ(window.comment, "");
    EXPECT_EQ(window.path.toStdString(), pipes.string());
    EXPECT_TRUE(spin_until([&] { return tooltips.waiting_reads() == 1; })) << "the dead drive's read still waits";
    // Until this call the worker cannot finish its read. The wait that follows makes sure it has
    // ended before the tooltips and the drive are torn down.
    drive.release();
    ASSERT_TRUE(spin_until([&] { return tooltips.waiting_reads() == 0; }));
}

// The real window markup: its signals reach the handlers, and a row's tooltip is filled when
// the answer arrives.
TEST_F(LevelActions, TheWindowsHeaderRowAndTooltipSignalsReachTheMenu) {
    level_actions_write(root_ / "office.desktop", "[Desktop Entry]\nName=Office\nComment=Office suite\n");
    test::open_test_level(app(), root_, menu_listing(root_, {"office.desktop", "b"}));
    QQuickWindow* window = open_menu_window();
    ASSERT_TRUE(window);
    set_config([](Config& config) { config.open_dir_with_title_double_click = true; });
    window->show();

    // The signals are emitted on the window's own model, so what is tested is the wiring from the
    // model to the handlers.
    MenuWindowModel& model = app().menu.levels().menu_window()->model();
    const std::string log = test::logged([&] { Q_EMIT model.new_folder_requested(0); });
    EXPECT_EQ(test::split_lines(log), (std::vector<std::string>{"[test] würde Ordner anlegen: " + (root_ / "Neuer Ordner").string()}));
    window->setProperty("search_input_active", true);
    app().menu.levels().start_edit(EditState{root_ / "b", 0, 1, {}});
    Q_EMIT model.edit_cancelled(0);
    EXPECT_FALSE(app().menu.levels().edit());
    EXPECT_FALSE(window->property("search_input_active").toBool()) << "the keys have the focus back";
    for (int i = 0; i < 2; ++i)
        Q_EMIT model.header_pressed(0, 5, 5, true);
    EXPECT_EQ(opened(), (std::vector<std::string>{"würde öffnen: " + root_.string()}));

    // The cell of the launcher's row asks; the level's tooltip shows once the answer is there.
    QQuickItem* cell = nullptr;
    QQuickItem* body = nullptr;
    // The search is repeated because the rows' items may not exist yet when the window has just
    // been shown.
    ASSERT_TRUE(spin_until([&] {
        std::vector<QQuickItem*> items{window->contentItem()};
        // Walks the item tree level by level while the list grows. An index is used because
        // push_back may move the storage and would invalidate iterators.
        for (std::size_t i = 0; i < items.size(); ++i)
            for (QQuickItem* child : items[i]->childItems()) items.push_back(child);
        for (QQuickItem* item : items) {
            // Items are recognised by a function they offer. QML functions with untyped parameters
            // appear with QVariant arguments, and the signature must be written without spaces to
            // match.
            if (!cell && item->metaObject()->indexOfMethod("show_tip(QVariant,QVariant)") >= 0 &&
                item->property("row").toInt() == 0)
                cell = item;
            if (!body && item->metaObject()->indexOfMethod(
                             "tooltip_arrived(QVariant,QVariant,QVariant,QVariant,QVariant)") >= 0)
                body = item;
        }
        return cell && body;
    }));
    QMetaObject::invokeMethod(cell, "show_tip", Q_ARG(QVariant, true), Q_ARG(QVariant, false));
    // The row number stays at -1 while no tooltip is shown, so 0 means that the answer for the
    // first row has been filled in.
    ASSERT_TRUE(spin_until([&] { return body->property("tooltip_row").toInt() == 0; }));
    EXPECT_EQ(body->property("tooltip_comment").toString(), "Office suite");
    EXPECT_EQ(body->property("tooltip_path").toString().toStdString(), root_.string());
    QMetaObject::invokeMethod(cell, "show_tip", Q_ARG(QVariant, false), Q_ARG(QVariant, false));
    // Hiding takes effect within the call itself, with no worker involved, so no spinning is
    // needed.
    EXPECT_EQ(body->property("tooltip_row").toInt(), -1);

    // Last, as the feedback window closes the menu.
    Q_EMIT model.feedback_requested();
    EXPECT_TRUE(spin_until([&] { return app().menu.feedback_window_visible(); })) << "the feedback window opens";
    window->close();
}

}  // namespace
}  // namespace kvn
