/*
 * Follows the notices of the menu's levels from being queued or set to being shown, timed out,
 * pressed, dismissed or saved, together with the notices of a program start and the two small
 * state files behind the rating prompt and the search hint. Most tests use a fixture with an App
 * and two open levels: they call Notices, then read the level's fields, the counters, the recorded
 * actions or the written file. Counters change in memory at once while saves run on other threads,
 * so files are polled for. The UI language outlasts a test, so a test that changes it ends by
 * setting German again.
 */
#include <gtest/gtest.h>

#include <QTimer>

#include <algorithm>
#include <atomic>

#include <chrono>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/app_state.h"
#include "hotkeys/hotkeys.h"
#include "http/service_settings.h"
#include "levels/level_layout.h"
#include "levels/level_row.h"
#include "menu_test_support.h"
#include "notices/level_notices.h"
#include "notices/notice_state.h"
#include "settings_window/settings.h"
#include "start/start_notices.h"
#include "test_support.h"
#include "texts/ui_language.h"
#include "ui_loop_support.h"
#include "windows/windows.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Both texts must match the German catalogue word for word, since the tests compare them with what
// a level shows.
constexpr std::string_view rating_text = "Gefällt dir Korvelin? Bewerten";
constexpr std::string_view hint_text = "Einfach tippen, um zu suchen";
// A day is a plain number, counted as day_number does from the system clock's epoch. Tests pass it
// in, so that weeks can go by without waiting; it also appears in decimal in the state files, as
// 20450.
constexpr std::uint64_t day = 20'450;

// Level 0 lists the temporary folder and level 1 its subfolder b. Members are built in the order
// declared and destroyed in reverse, so the folder, declared first, outlives the loop and the App.
class LevelNotices : public testing::Test {
protected:
    LevelNotices() {
        // The App is already built at this point, as members come before the constructor's body.
        // The folder must be there before a test saves state into it.
        fs::create_directories(dir / "korvelin");
        // Zeroed counters mean a user who was neither asked nor shown the hint. An empty optional
        // would instead mean that the matter is closed for good.
        app.menu.notices().set_rating(RatingCounters{});
        app.menu.notices().set_search_hint(SearchHintCounters{});
        test::open_test_level(app, dir.path(), test::menu_listing(dir.path(), {"a", "b/"}));
        test::open_test_level(app, dir / "b", test::menu_listing(dir / "b", {"c"}));
    }

    // The saves of a test end before its folder goes.
    ~LevelNotices() override {
        // A save thread names itself only once it runs: waiting for the named threads could
        // miss one just started.
        loop.run_until([] { return notice_saves_written(); });
        // Only after the wait above: `app` refers to the object held here and must not be used
        // once it is released.
        owner.reset();
        drop_app_state();
    }

    const MenuLevel& level(std::size_t index) const { return app.menu.levels().at(index); }
    // What a test-mode run would have opened or shown, without the notices it showed.
    std::vector<std::string> would_have_done() const {
        std::vector<std::string> done;
        for (const auto& action : app.run.recorded_actions)
            if (action.starts_with("würde ")) done.push_back(action);
        return done;
    }
    fs::path state_file(std::string_view name) const { return dir / "korvelin" / name; }

    // Saves run on their own threads: wait for the file to say `text`.
    bool file_says(std::string_view name, std::string_view text) {
        // The file is tested for first because it may not have been written yet. The whole text
        // has to match, so an older save still on disk only prolongs the wait; false comes back
        // after ten seconds.
        return loop.run_until([&] { return fs::exists(state_file(name)) && test::read_file(state_file(name)) == text; },
                              10s);
    }

    test::TempDir dir{"kvn-notices"};
    test::UiLoop loop;
    // The App as the program builds it, in the thread's slot.
    std::shared_ptr<App> owner = (test::ui_test_application(), test::build_test_app(dir / "korvelin/config.toml"));
    App& app = *owner;
};

TEST_F(LevelNotices, TimedNoticesExpireNoticesWithAButtonStay) {
    // The last argument is the style; 1 marks an error, as the check of notice_is_error shows. The
    // notice has no button, so it gets a time limit.
    app.menu.notices().show_level_notice_timed(1, "Umbenennen fehlgeschlagen", 1);
    app.menu.notices().set_level_notice(0, "Anderen Menüordner wählen", NoticeAction::choose_menu_folder, 0);
    app.menu.notices().set_level_notice(5, "kein solcher", NoticeAction::none, 0);  // no level 5: dropped
    EXPECT_TRUE(level(1).notice_is_error);
    EXPECT_TRUE(level(1).notice_space);
    ASSERT_TRUE(app.menu.notices().timer() && app.menu.notices().timer()->isActive());
    EXPECT_EQ(app.menu.notices().timer()->interval(), 5000);

    // Called directly in place of waiting out the five seconds of the timer.
    app.menu.notices().expire_level_notices();
    EXPECT_EQ(level(1).notice_text, "");
    EXPECT_TRUE(level(1).notice_space) << "the room stays once a notice was seen";
    EXPECT_EQ(level(0).notice_text, "Anderen Menüordner wählen");
}

// The window reports how much higher than its line a notice shows, wrapped to the level's
// width: the level and the record the window binds grow by it. The room stays while the level
// keeps its width, as notices come and pass, so that its rows do not move back and forth; at
// another width it is what the notice needs there, and a notice taken away takes it along.
TEST_F(LevelNotices, AWrappedNoticeGrowsItsLevelByTheRoomItNeeds) {
    Notices& notices = app.menu.notices();
    const std::string question = "Eine Frage, die nicht in die Zeile passt";
    notices.show_level_notice_timed(0, question, 0);
    // Measured with the notice already showing, so its ordinary line is part of the base and
    // room() gives only the extra height.
    const float one_line = level_content_height(app.menu.levels(), 0, level(0));
    const auto room = [&] { return level_content_height(app.menu.levels(), 0, level(0)) - one_line; };
    notices.set_level_notice_extra(0, 26);
    EXPECT_EQ(room(), 26);
    EXPECT_EQ(build_level_row(app.menu.levels(), 0, level(0)).notice_extra, 26);
    notices.set_level_notice(0, "Kürzer, aber zwei Zeilen", NoticeAction::undo, 0);
    // The smaller report does not shrink the level: at an unchanged width the larger of the two,
    // 26, is kept.
    notices.set_level_notice_extra(0, 13);
    EXPECT_EQ(room(), 26) << "a notice after another at the same width";

    // The width is what ties the kept room to a level. Once it differs, the next report replaces
    // the old room even when it is smaller, here 0.
    app.menu.levels().at(0).width += 200;
    notices.set_level_notice_extra(0, 0);
    EXPECT_EQ(room(), 0) << "the wider level's room";
    EXPECT_EQ(build_level_row(app.menu.levels(), 0, level(0)).notice_extra, 0);
    notices.set_level_notice_extra(0, 13);
    EXPECT_EQ(room(), 13);
    // An empty text set by a call drops the room at once, unlike the notice below that runs out by
    // itself.
    notices.set_level_notice(0, "", NoticeAction::none, 0);
    EXPECT_EQ(room(), 0) << "the offer taken away";

    notices.show_level_notice_timed(0, question, 0);
    notices.set_level_notice_extra(0, 26);
    notices.expire_level_notices();
    ASSERT_TRUE(level(0).notice_text.empty());
    // The window reports 0 as there is no text left, but the width has not changed, so the 26
    // stay.
    notices.set_level_notice_extra(0, 0);
    EXPECT_EQ(room(), 26) << "a notice that passed by itself";
    app.menu.levels().at(0).width -= 100;
    notices.set_level_notice_extra(0, 0);
    EXPECT_EQ(room(), 0) << "at another width, with no notice";
    EXPECT_TRUE(level(0).notice_space) << "the notice's line stays";

    // Nonsense grows nothing; a level that is not open is left alone.
    for (const float bad : {-13.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        notices.set_level_notice_extra(1, bad);
    // Negative, NaN and infinite heights were all refused; one of them let through would spoil the
    // sum that makes up the level's height.
    EXPECT_EQ(level(1).notice_extra, 0);
    notices.set_level_notice_extra(7, 13);
    EXPECT_EQ(app.menu.levels().count(), 2u);
}

TEST_F(LevelNotices, QueuedNoticesOnePerOpeningBeforeTheRatingPrompt) {
    // The counters are days of use, last day of use, starts, times shown and day last shown. Seven
    // days and three starts make the prompt due right now, so only the queue can be what holds it
    // back.
    app.menu.notices().set_rating(RatingCounters{7, day, 3, 0, 0});
    app.menu.notices().queue_notice({NoticeAction::reveal, "/c/config.toml.fehlerhaft", "Kopie", 1});
    app.menu.notices().queue_notice({NoticeAction::none, {}, "Installiert.", 0});
    // One level is left, as when a menu has just opened, and the notices are read from it.
    app.menu.levels().drop_levels_from(1);
    app.menu.notices().show_queued_notice(day);
    EXPECT_EQ(level(0).notice_text, "Kopie");
    EXPECT_EQ(level(0).notice_action, NoticeAction::reveal);
    EXPECT_EQ(level(0).notice_payload, "/c/config.toml.fehlerhaft");
    EXPECT_FALSE(level(0).notice_is_error) << "a notice with a button shows as information";
    // One call takes one notice off the queue; the second stays for the next opening.
    EXPECT_EQ(app.menu.notices().queued().size(), 1u);

    app.menu.notices().show_queued_notice(day);
    EXPECT_EQ(level(0).notice_text, "Installiert.");
    // This notice has no button, so it runs on the timer, where the one before it waits for the
    // user.
    EXPECT_TRUE(app.menu.notices().timer()->isActive());

    app.menu.notices().show_queued_notice(day);
    EXPECT_EQ(level(0).notice_text, rating_text);
    EXPECT_EQ(level(0).notice_action, NoticeAction::rating_prompt);
    // Showing the prompt raised times shown from 0 to 1 and stored today as the day last shown;
    // days of use and starts are unchanged.
    EXPECT_TRUE(file_says("bewertung.txt", "7 20450 3 1 20450\n"));
}

// While the link dialog is open, an action's passing notice is its note there; what the menu
// tells as it opens stays on the menu, which has the keyboard then.
TEST_F(LevelNotices, OpeningNoticesStayInTheMenuWhileTheLinkDialogIsOpen) {
    struct OpenDialog final : NoticeDialog {
        std::vector<std::string> notes;
        bool notice_to_open_dialog(const std::string& text) override {
            // Returning true tells the caller that the dialog took the text, and the level's own
            // notice is then left as it was.
            notes.push_back(text);
            return true;
        }
    };
    // It outlives the App, which keeps pointing at it.
    static OpenDialog dialog;
    // Being static, the dialog keeps its notes when the test is repeated in one process.
    dialog.notes.clear();
    Notices& notices = app.menu.notices();
    notices.answer_with(dialog);
    notices.queue_notice({NoticeAction::none, {}, "Installiert.", 0});
    notices.show_opening_notices(day);
    EXPECT_EQ(level(0).notice_text, "Installiert.");
    // The level has to be free first, since the hint does not replace a notice that is showing.
    notices.expire_level_notices();
    notices.show_opening_notices(day);
    EXPECT_EQ(level(0).notice_text, hint_text);
    EXPECT_TRUE(dialog.notes.empty());

    notices.show_level_notice_timed(0, "„a“ kopiert", 0);
    EXPECT_EQ(dialog.notes, std::vector<std::string>{"„a“ kopiert"});
    EXPECT_EQ(level(0).notice_text, hint_text);
}

TEST_F(LevelNotices, RatingPromptShowsTwiceOnDifferentDaysAtMost) {
    struct Case {
        const char* what;
        RatingCounters before;
        std::uint64_t today;
        bool shown;
        // Kept apart from `shown`: on the day it was counted the prompt may show again, but that
        // leaves the counters alone.
        bool changed;
        std::uint64_t times_after;
    };
    // The prompt needs 7 days of use and 3 starts, comes back 30 days after it was last shown, and
    // is counted twice at most. A clock set back counts as a new day. In the last case UINT64_MAX
    // - 5 + 30 would wrap round to 24, and any day would seem late enough; held at the maximum,
    // the due day is not reached.
    const Case cases[] = {
        {"first time", {7, day, 3, 0, 0}, day, true, true, 1},
        {"six days of use", {6, day, 3, 0, 0}, day, false, false, 0},
        {"two starts", {7, day, 2, 0, 0}, day, false, false, 0},
        {"ignored: again that day", {7, day, 3, 1, day}, day, true, false, 1},
        {"not the next day", {8, day, 3, 1, day}, day + 1, false, false, 1},
        {"29 days later", {9, day, 3, 1, day}, day + 29, false, false, 1},
        {"30 days later", {9, day, 3, 1, day}, day + 30, true, true, 2},
        {"after two, that day", {9, day, 3, 2, day}, day, true, false, 2},
        {"after two, never again", {9, day, 3, 2, day}, day + 400, false, false, 2},
        {"clock set back", {7, day, 3, 1, day}, day - 3, true, true, 2},
        {"thirty days past the last day saturate", {9, day, 3, 1, UINT64_MAX - 5}, UINT64_MAX - 1, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app.menu.notices().set_rating(c.before);
        // Clears what the case before left, so that an empty text proves that the prompt was not
        // shown this time.
        app.menu.notices().set_level_notice(0, {}, NoticeAction::none, 0);
        EXPECT_EQ(app.menu.notices().maybe_show_rating_prompt(c.today), c.changed);
        EXPECT_EQ(level(0).notice_text, c.shown ? rating_text : "");
        EXPECT_EQ((*app.menu.notices().rating())[rating_field::times_shown], c.times_after);
        if (c.changed) {
            EXPECT_EQ((*app.menu.notices().rating())[rating_field::last_shown_day], c.today);
        }
    }
    // No counters at all means the question is settled, so there is nothing to show or count.
    app.menu.notices().set_rating(std::nullopt);
    EXPECT_FALSE(app.menu.notices().maybe_show_rating_prompt(day));
}

TEST_F(LevelNotices, DismissingTheRatingPromptEndsItForGood) {
    app.menu.notices().set_rating(RatingCounters{7, day, 3, 0, 0});
    app.menu.notices().show_level_notice_timed(1, "Zeitweilig", 0);
    app.menu.notices().dismiss_level_notice(1);  // not the prompt: nothing happens
    EXPECT_EQ(level(1).notice_text, "Zeitweilig");
    ASSERT_TRUE(app.menu.notices().maybe_show_rating_prompt(day));
    app.menu.notices().dismiss_level_notice(0);
    EXPECT_EQ(level(0).notice_text, "");
    // Dismissing replaces the counters with nothing, which is saved as a word in place of numbers.
    // Reading that word gives nothing again, so the answer holds after a restart.
    EXPECT_FALSE(app.menu.notices().rating().has_value());
    EXPECT_TRUE(file_says("bewertung.txt", "gefragt\n"));
    EXPECT_FALSE(read_rating_state(dir / "korvelin").has_value());
    // Sixty days is well past the thirty after which an unanswered prompt returns. The search hint
    // may appear here, hence the check only rules out the prompt's text.
    app.menu.notices().show_opening_notices(day + 60);
    EXPECT_NE(level(0).notice_text, rating_text);
}

TEST_F(LevelNotices, RatingButtonOpensTheLocalisedPageAndEndsThePrompt) {
    Config config = config_default_values();
    config.language = "en";
    test::set_menu_config(app, config);
    set_ui_language("en");
    // In test mode the action is recorded as a line and no browser is started. The notice's own
    // line comes before it, so the last entry is the one to look at.
    app.run.test_mode = true;
    app.menu.notices().set_rating(RatingCounters{7, day, 3, 0, 0});
    ASSERT_TRUE(app.menu.notices().maybe_show_rating_prompt(day));
    app.menu.notices().run_notice_action(0);
    EXPECT_EQ(app.run.recorded_actions.back(),
              "würde öffnen: " + *services().web_site + "/korvelin/bewerten/en.html?ref=app-bewertung");
    EXPECT_FALSE(app.menu.notices().rating().has_value());
    EXPECT_EQ(level(0).notice_text, "");
    set_ui_language("de");
}

TEST_F(LevelNotices, OpenInsideAnArchiveRevealsTheArchive) {
    app.run.test_mode = true;
    const fs::path archive = dir / "a.zip";
    // The smallest valid ZIP, an archive without entries: a four-byte signature and 18 zero bytes,
    // the end record alone.
    test::write_file(archive, "PK\x05\x06" + std::string(18, '\0'));
    // The target names a file inside the archive, which no program can open by that path. The
    // button therefore shows the archive itself; a path outside an archive is opened as it is.
    app.menu.notices().set_level_notice(1, "Entpackt", NoticeAction::open, 0, (archive / "inner.txt").string());
    app.menu.notices().run_notice_action(1);
    app.menu.notices().set_level_notice(1, "Offen", NoticeAction::open, 0, (dir / "a").string());
    app.menu.notices().run_notice_action(1);
    EXPECT_EQ(app.run.recorded_actions,
              (std::vector<std::string>{"Meldung: Entpackt", "würde zeigen: " + archive.string(), "Meldung: Offen",
                                        "würde öffnen: " + (dir / "a").string()}));
}

TEST_F(LevelNotices, ButtonsOpenTheSettingsPageOrTheFolderChooser) {
    std::vector<std::string> calls;
    QObject::connect(&app.menu, &Menus::settings_page_requested, &app.menu,
                     [&](int page) { calls.push_back("settings " + std::to_string(page)); });
    // The chooser is asked for as the menu closes, before the close lets a waiting restart go; no
    // real dialog opens here.
    QObject::disconnect(&app.menu, &Menus::menu_folder_choice_requested, app.windows.get(), nullptr);
    QObject::connect(&app.menu, &Menus::menu_folder_choice_requested, &app.menu, [&] {
        // Records whether the menu was already closed when the request arrived; plain "choose" is
        // the order wanted.
        calls.push_back(app.menu.showing().closed_at() ? "closed, choose" : "choose");
    });
    const std::string log = test::logged([&] {
        for (NoticeAction action : {NoticeAction::open_advanced_settings, NoticeAction::open_general_settings,
                                    NoticeAction::choose_menu_folder}) {
            app.menu.notices().set_level_notice(1, "x", action, 0);
            app.menu.notices().run_notice_action(1);
        }
        app.menu.notices().run_notice_action(7);  // no such level
    });
    // The press on level 7 added nothing. The three others arrive in order, with 10 for the
    // advanced page and 0 for the general one.
    EXPECT_EQ(calls, (std::vector<std::string>{"settings 10", "settings 0", "choose"}));
    EXPECT_TRUE(app.menu.showing().closed_at()) << "the menu stays open behind the chooser";
    // The App hands the pages to the settings window: one window, on the page asked for last.
    // (Building it may be a slow step of the UI thread, which is logged.)
    for (const std::string& line : test::split_lines(log)) EXPECT_TRUE(line.starts_with("[langsam] ")) << line;
    // The window comes once its types are in.
    ASSERT_TRUE(loop.run_until([&] {
        const SettingsSession* session = app.windows->settings().session();
        return session && session->window.shown();
    }));
    // Page 10 was asked for first and page 0 after it, and the one window follows the later
    // request.
    EXPECT_EQ(app.windows->settings().session()->model->current_page(), 0);

    // The closed menu lets its levels go a moment later; in a menu opened again, a test-mode
    // run only records the choice.
    ASSERT_TRUE(loop.run_until([&] { return app.menu.levels().empty(); }));
    test::open_test_level(app, dir.path(), test::menu_listing(dir.path(), {"a"}));
    app.run.test_mode = true;
    app.menu.notices().set_level_notice(0, "x", NoticeAction::choose_menu_folder, 0);
    app.menu.notices().run_notice_action(0);
    EXPECT_EQ(app.run.recorded_actions, (std::vector<std::string>{"Meldung: x", "würde Menüordner wählen lassen"}));
    // Still the three calls from before: in test mode the request is written down and the signal
    // is not sent.
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(LevelNotices, SearchHintOnFiveDaysNotOverANoticeAndNeverAfterASearch) {
    for (std::uint64_t d = 0; d < 5; ++d) {
        // The hint does not go over a notice, so yesterday's has to be cleared before a new day
        // can count.
        app.menu.notices().set_level_notice(0, {}, NoticeAction::none, 0);
        app.menu.notices().show_search_hint(day + d);
        EXPECT_EQ(level(0).notice_text, hint_text);
        app.menu.notices().show_search_hint(day + d);  // a second opening that day does not count
    }
    // The first number counts days, not showings: ten calls on five days give 5, and day + 4 =
    // 20454 is the last of them.
    EXPECT_EQ(app.menu.notices().search_hint(), (SearchHintCounters{5, day + 4}));
    EXPECT_TRUE(file_says("suchhinweis.txt", "5 20454\n"));
    app.menu.notices().set_level_notice(0, {}, NoticeAction::none, 0);
    app.menu.notices().show_search_hint(day + 5);
    EXPECT_EQ(level(0).notice_text, "") << "no sixth day";
    app.menu.notices().show_search_hint(day + 4);
    EXPECT_EQ(level(0).notice_text, hint_text) << "the last day still shows it";

    app.menu.notices().set_search_hint(SearchHintCounters{});
    // A notice in the way costs the hint no day: it is not shown, and its counters stay at zero.
    app.menu.notices().set_level_notice(0, "Etwas anderes", NoticeAction::none, 0);
    app.menu.notices().show_search_hint(day);
    EXPECT_EQ(level(0).notice_text, "Etwas anderes");
    EXPECT_EQ(app.menu.notices().search_hint(), SearchHintCounters{});

    app.menu.notices().set_level_notice(0, {}, NoticeAction::none, 0);
    app.menu.notices().show_search_hint(day);
    // Any search proves that the user knows the feature, so the counters are dropped for good and
    // the saved word takes the place of the numbers.
    set_search_text(app.menu.levels(), 0, "a");
    EXPECT_FALSE(app.menu.notices().search_hint().has_value());
    EXPECT_EQ(level(0).notice_text, "") << "the hint leaves with the first search";
    EXPECT_TRUE(file_says("suchhinweis.txt", "gesucht\n"));
    // Emptying the search field again does not bring the hint back, not even on the same day.
    set_search_text(app.menu.levels(), 0, "");
    app.menu.notices().show_search_hint(day);
    EXPECT_EQ(level(0).notice_text, "");
}

TEST_F(LevelNotices, AShownHintFollowsALanguageChosenMeanwhileAnotherNoticeStays) {
    app.menu.notices().show_search_hint(day);
    app.menu.notices().show_level_notice_timed(1, "Kopiert: c", 0);
    // The hint is kept as a catalogue text and can be worded anew, while the notice on level 1 was
    // handed over as a finished string.
    set_ui_language("en");
    EXPECT_EQ(level(0).notice_text, "Just type to search");
    EXPECT_EQ(level(1).notice_text, "Kopiert: c") << "a finished text is no catalogue text to say again";
    set_ui_language("de");
    EXPECT_EQ(level(0).notice_text, hint_text);
    // The hint that ends goes in whichever language it was told.
    set_ui_language("en");
    app.menu.notices().end_search_hint();
    EXPECT_EQ(level(0).notice_text, "");
    // Nothing may remain to be reworded: a hint that has ended must not come back with the next
    // language change.
    set_ui_language("de");
    EXPECT_EQ(level(0).notice_text, "");
}

TEST_F(LevelNotices, UsageDaysAndStartsAreCountedOncePerDay) {
    app.menu.notices().set_rating(RatingCounters{2, day - 1, 4, 0, 0});
    app.menu.notices().count_usage_day(day);
    // The second call finds the day already stored and changes nothing, so days of use go from 2
    // to 3 only.
    app.menu.notices().count_usage_day(day);
    app.menu.notices().count_start();
    EXPECT_EQ(app.menu.notices().rating(), (RatingCounters{3, day, 5, 0, 0}));
    EXPECT_TRUE(file_says("bewertung.txt", "3 20450 5 0 0\n"));
    // Full counters stay at the maximum. Wrapping to 0 would make a long-time user look new; the
    // day of last use still moves on.
    app.menu.notices().set_rating(RatingCounters{UINT64_MAX, 0, UINT64_MAX, 0, 0});
    app.menu.notices().count_usage_day(day);
    app.menu.notices().count_start();
    EXPECT_EQ(app.menu.notices().rating(), (RatingCounters{UINT64_MAX, day, UINT64_MAX, 0, 0}));
}

TEST_F(LevelNotices, TestModeRecordsNoticesAndWritesNoState) {
    app.run.test_mode = true;
    app.menu.notices().show_opening_notices(day);
    app.menu.notices().count_start();
    // There is no level 9, yet the text is recorded: the record tells what was asked for, not what
    // found a place.
    app.menu.notices().set_level_notice(9, "Nirgends", NoticeAction::none, 0);
    EXPECT_EQ(app.run.recorded_actions, (std::vector<std::string>{"Meldung: " + std::string(hint_text), "Meldung: Nirgends"}));
    // The counters in memory advance as in a normal run; only saving is left out.
    EXPECT_EQ(app.menu.notices().search_hint(), (SearchHintCounters{1, day}));
    // Gives a wrongly started save time to appear, as the checks below could otherwise pass too
    // early.
    loop.settle();
    EXPECT_FALSE(fs::exists(state_file("bewertung.txt")));
    EXPECT_FALSE(fs::exists(state_file("suchhinweis.txt")));
}

TEST_F(LevelNotices, ATakenHotKeyIsToldAtTheNextOpeningButNotUnderWayland) {
    {
        // With this variable set, a refused key is neither queued nor remembered. The braces end
        // the setting before the X11 half makes its own.
        test::ScopedEnv wayland("WAYLAND_DISPLAY", "");
        app.hotkeys->queue_hotkey_taken("control+super+KeyM");
        EXPECT_TRUE(app.menu.notices().queued().empty());
        EXPECT_FALSE(app.hotkeys->refused_hotkey());
    }
    // An empty optional stands for a variable that is not set at all, which is taken as X11.
    test::ScopedEnv x11("WAYLAND_DISPLAY", std::nullopt);
    app.hotkeys->queue_hotkey_taken("control+super+KeyM");
    EXPECT_EQ(app.hotkeys->refused_hotkey(), "control+super+KeyM");
    app.menu.notices().show_queued_notice(day);
    EXPECT_EQ(level(0).notice_text, "Strg+Win+M ist belegt – anderes Kürzel wählen");
    EXPECT_EQ(level(0).notice_action, NoticeAction::open_general_settings);
}

// Changed hot keys take back the start's notice of a taken one, and only that one.
TEST_F(LevelNotices, AWithdrawnHotKeyNoticeLeavesTheOtherQueuedNotices) {
    test::ScopedEnv x11("WAYLAND_DISPLAY", std::nullopt);
    app.menu.notices().queue_notice({NoticeAction::none, {}, "Installiert.", 0});
    // Placed between two others, so that a withdrawal by position, first or last, would take the
    // wrong one.
    app.hotkeys->queue_hotkey_taken("control+super+KeyM");
    app.menu.notices().queue_notice({NoticeAction::none, {}, "Version 4 verfügbar", 0});
    app.menu.notices().withdraw_hotkey_taken_notice();
    // With no such notice left, a second withdrawal must change nothing.
    app.menu.notices().withdraw_hotkey_taken_notice();
    ASSERT_EQ(app.menu.notices().queued().size(), 2u);
    EXPECT_EQ(app.menu.notices().queued()[0].text, "Installiert.");
    EXPECT_EQ(app.menu.notices().queued()[1].text, "Version 4 verfügbar");
}

// The settings window switches the language while a notice waits, or shows with its button.
TEST_F(LevelNotices, WaitingAndShownNoticesFollowTheLanguage) {
    test::ScopedEnv x11("WAYLAND_DISPLAY", std::nullopt);
    app.hotkeys->queue_hotkey_taken("control+super+KeyM");
    app.menu.notices().queue_version_available_notice("4.0");
    // Shows the notice of the taken key and leaves the version notice waiting, so one language
    // change meets both states.
    app.menu.notices().show_queued_notice(day);
    set_ui_language("en");
    EXPECT_EQ(level(0).notice_text, "Ctrl+Win+M is taken – choose another shortcut");
    EXPECT_EQ(level(0).notice_action, NoticeAction::open_general_settings);
    set_ui_language("de");
    EXPECT_EQ(level(0).notice_text, "Strg+Win+M ist belegt – anderes Kürzel wählen");
    set_ui_language("en");
    app.menu.notices().show_queued_notice(day);
    EXPECT_EQ(level(0).notice_text, "Version 4.0 available") << "queued in German, told in English";
    // A plain text put over it is no longer the worded one.
    app.menu.notices().show_level_notice_timed(0, "Kopiert: c", 0);
    set_ui_language("de");
    EXPECT_EQ(level(0).notice_text, "Kopiert: c");
}

// The start's notices, made in German, are read after a switch to English, waiting or shown.
TEST_F(LevelNotices, StartNoticesFollowTheLanguage) {
    StartInfo info;
    info.args = {"korvelin", "--update-blocked=3.3.0", "--update-crash=x"};
    info.keys_mode = true;
    // The first part names what could not be read, the second is the copy of the damaged file,
    // which becomes the payload of the button.
    info.config_damage = DamageReport{{"a"}, fs::path("/c/config.toml.fehlerhaft")};
    show_start_notices(info, app, 0);
    set_ui_language("en");
    // Config damage comes first in the queue, and the update notice follows at the next opening.
    app.menu.notices().show_queued_notice(day);
    EXPECT_EQ(level(0).notice_text, "Settings partly unreadable: a · Show copy");
    EXPECT_EQ(level(0).notice_payload, "/c/config.toml.fehlerhaft");
    set_ui_language("de");
    EXPECT_EQ(level(0).notice_text, "Einstellungen teilweise nicht lesbar: a · Kopie zeigen");
    app.menu.notices().show_queued_notice(day);
    EXPECT_EQ(level(0).notice_text, "Update 3.3.0 abgestürzt, vorige Version läuft wieder");
    // This one has no button, so its error style shows.
    EXPECT_TRUE(level(0).notice_is_error);
    set_ui_language("en");
    EXPECT_EQ(level(0).notice_text, "Update 3.3.0 crashed, the previous version runs again");
    set_ui_language("de");
}

// The language is switched after the update was told and before its button is pressed.
TEST_F(LevelNotices, WhatIsNewOpensThePageInTheLanguageOfTheMoment) {
    Config config = config_default_values();
    config.language = "de";
    test::set_menu_config(app, config);
    app.run.test_mode = true;
    app.menu.notices().show_whats_new_notice();
    app.menu.notices().show_queued_notice(day);
    // The settings window speaks English before the setting is in force.
    set_ui_language("en");
    // The configuration still says German. Text and page address both have to follow the language
    // spoken now, not the configured one.
    EXPECT_EQ(level(0).notice_text, "Updated to 3.2.8 · What’s new?");
    app.menu.notices().run_notice_action(0);
    EXPECT_EQ(app.run.recorded_actions.back(), "würde öffnen: " + *services().web_site + "/korvelin/neu/en.html#v3.2.8");
    // A notice put over it opens its own target.
    app.menu.notices().set_level_notice(0, "Seite", NoticeAction::open, 0, "https://example.org/seite");
    app.menu.notices().run_notice_action(0);
    EXPECT_EQ(app.run.recorded_actions.back(), "würde öffnen: https://example.org/seite");
    set_ui_language("de");
}

TEST_F(LevelNotices, ATakenHotKeyOffersNoSettingsWindowWhileTheSettingsAreLocked) {
    test::ScopedEnv x11("WAYLAND_DISPLAY", std::nullopt);
    Config locked;
    locked.settings_locked = true;
    // The configuration in force is const and shared, so it is replaced as a whole.
    app.run.effective_config = std::make_shared<const Config>(std::move(locked));
    app.hotkeys->queue_hotkey_taken("control+super+KeyM");
    app.menu.notices().show_queued_notice(day);
    EXPECT_EQ(level(0).notice_text, "Strg+Win+M ist belegt – anderes Kürzel wählen");
    // The user still learns that the key is taken, but a button leading to locked settings would
    // be of no use.
    EXPECT_EQ(level(0).notice_action, NoticeAction::none);
}

TEST(NoticeStateFiles, ReadForgivinglyAndLogDamage) {
    test::TempDir dir("kvn-notice-files");
    struct Case {
        const char* text;
        std::optional<RatingCounters> state;
        bool logs;
    };
    // Fields are read one by one: a field that is no number, or too large as 2^64 is, becomes 0
    // and is logged, and the rest still count. "+3" is read as 3, missing fields are 0 and those
    // after the fifth are ignored. The word that ends the prompt may have blanks and line ends
    // around it, but its case must match. An empty file is a fresh start and is not logged.
    const Case cases[] = {
        {"12 x 5", RatingCounters{12, 0, 5, 0, 0}, true},
        {" \n gefragt\r\n\n", std::nullopt, false},
        {"Gefragt", RatingCounters{}, true},
        {"+3 -1 + 18446744073709551616 9 10 11", RatingCounters{3, 0, 0, 0, 9}, true},
        {"", RatingCounters{}, false},
        {"\xff\xfe", RatingCounters{}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        test::write_file(dir / "bewertung.txt", c.text);
        std::optional<RatingCounters> read;
        const std::string log = test::logged([&] { read = read_rating_state(dir.path()); });
        EXPECT_EQ(read, c.state);
        EXPECT_EQ(log.find("bewertung.txt") != std::string::npos, c.logs) << log;
    }
    fs::remove(dir / "bewertung.txt");
    EXPECT_EQ(read_rating_state(dir.path()), RatingCounters{}) << "a fresh start may be asked later";
    EXPECT_EQ(read_search_hint_state(dir.path()), SearchHintCounters{});
    EXPECT_FALSE(read_rating_state({}).has_value()) << "without a configuration folder nothing is asked";
    // A folder under the file's name exists but cannot be read as a file, which brings out the
    // error path on any system. The result is a fresh start plus a line in the log.
    fs::create_directories(dir / "suchhinweis.txt");
    EXPECT_NE(test::logged([&] { EXPECT_EQ(read_search_hint_state(dir.path()), SearchHintCounters{}); })
                  .find("suchhinweis.txt nicht lesbar"),
              std::string::npos);

    EXPECT_EQ(rating_state_text(RatingCounters{12, 20450, 5, 1, 20440}), "12 20450 5 1 20440\n");
    EXPECT_EQ(search_hint_state_text(std::nullopt), "gesucht\n");
    // Times before the epoch give day 0, since a negative number would become a huge unsigned one.
    // A day has 86400 seconds, so 86399 is still day 0.
    EXPECT_EQ(day_number(std::chrono::system_clock::time_point{} - 1s), 0u);
    EXPECT_EQ(day_number(std::chrono::system_clock::time_point{} + 86'399s), 0u);
    EXPECT_EQ(day_number(std::chrono::system_clock::time_point{} + 86'400s), 1u);
}

TEST(NoticeStateFiles, AFailedSaveIsLoggedAndAWriteReplacesTheWholeFile) {
    test::TempDir dir("kvn-notice-save");
    // The parent folder does not exist, so the write has to fail; the failure ends in the log and
    // does not reach the caller.
    const std::string log = test::logged([&] { write_notice_state_file(dir / "missing/bewertung.txt", "1 2 3 4 5\n"); });
    EXPECT_NE(log.find("bewertung.txt nicht gespeichert: "), std::string::npos) << log;
    // Longer than the new text, so a write over the old bytes without cutting the rest off would
    // leave a tail.
    test::write_file(dir / "bewertung.txt", "a much longer old content\n");
    write_notice_state_file(dir / "bewertung.txt", "gefragt\n");
    EXPECT_EQ(test::read_file(dir / "bewertung.txt"), "gefragt\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << "no temporary left";
}

TEST(NoticeStart, StartNoticesQueueWithTheWhatIsNewNoticeAndCountTheStart) {
    test::ui_test_application();
    App app;
    Config config = config_default_values();
    config.language = "de";
    test::set_menu_config(app, config);
    app.menu.notices().set_rating(RatingCounters{0, 0, 2, 0, 0});
    // This App has no folder of its own to save in; in test mode the counting stays in memory.
    app.run.test_mode = true;
    StartInfo info;
    info.args = {"korvelin"};
    info.show_whats_new = true;
    info.config_damage = DamageReport{{"a"}, fs::path("/c/config.toml.fehlerhaft")};
    show_start_notices(info, app, 0);
    // Checked before indexing. The damage notice goes ahead of the news, and both wait in the
    // queue, as no menu is open yet.
    ASSERT_EQ(app.menu.notices().queued().size(), 2u);
    EXPECT_EQ(app.menu.notices().queued()[0].action, NoticeAction::reveal);
    EXPECT_EQ(app.menu.notices().queued()[0].style, 1);
    EXPECT_EQ(app.menu.notices().queued()[1].action, NoticeAction::open);
    // The German page is the folder's address itself, whereas English has a file name of its own,
    // en.html.
    EXPECT_EQ(app.menu.notices().queued()[1].payload, *services().web_site + "/korvelin/neu/#v3.2.8");
    EXPECT_EQ(app.menu.notices().queued()[1].text, "Aktualisiert auf 3.2.8 · Was ist neu?");
    EXPECT_EQ((*app.menu.notices().rating())[rating_field::starts], 3u);

    info.keys_mode = true;
    show_start_notices(info, app, 0);
    EXPECT_EQ((*app.menu.notices().rating())[rating_field::starts], 3u) << "a scripted run is no start of the user's";
}

}  // namespace
}  // namespace kvn
