/*
 * Leads V1Questions through the import question and the look question by calling its handlers and
 * emitting its model's signals, with no user involved. Each Stage has its own home, config.toml
 * and places file and counts the restart and tray notice signals. Windows, reads and saves take
 * several turns, so the tests wait with shown(), idle(), a restart count or wait_for_all_saves()
 * before they look at the outcome. An answer that succeeds is settled in the places file; a failed
 * save or a close without an answer leaves the question open. The last test enters through
 * start_v1_search, which picks among these paths.
 */
#include "v1_offer/v1_questions.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include <string>
#include <vector>

#include "config/config_load.h"
#include "config/save_queue.h"
#include "run/run_state.h"
#include "state/places_file.h"
#include "test_support.h"
#include "ui_loop_support.h"
#include "v1_offer/v1_start.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;

// Values go in without XML escaping, so callers must pass text free of markup characters. An empty
// list still gives a well-formed file without settings, enough for tests that just need a file to
// be found.
std::string v1_file(const std::vector<std::pair<std::string, std::string>>& settings) {
    std::string body;
    for (const auto& [name, value] : settings) {
        body += "<setting name=\"" + name + "\" serializeAs=\"String\"><value>" + value + "</value></setting>\n";
    }
    return "<configuration><userSettings><Korvelin.Properties.Settings>\n" + body +
           "</Korvelin.Properties.Settings></userSettings></configuration>\n";
}

// The questions of one run in a home of their own, with their signals counted.
struct Stage {
    test::TempDir dir{"kvn-v1"};
    test::UiLoop loop;
    test::ScopedEnv home{"HOME", dir.path().string()};
    // Given no value, so the outcome does not depend on the machine the tests run on.
    test::ScopedEnv computer{"COMPUTERNAME", std::nullopt};
    RunState run;
    std::unique_ptr<V1Questions> questions;
    int restarts = 0;
    int tray_notices = 0;

    Stage() {
        run.config_path = dir / "config.toml";
        run.places_path = dir / "position.toml";
        run.raw_config = std::make_shared<const Config>(default_config());
        questions = std::make_unique<V1Questions>(run);
        // The lambdas hold this Stage. The connections end with their sender, questions, which the
        // Stage owns, so they cannot outlive it.
        QObject::connect(questions.get(), &V1Questions::restart_requested, [this] { ++restarts; });
        QObject::connect(questions.get(), &V1Questions::tray_notice_wanted, [this] { ++tray_notices; });
    }
    // The order matters: first the questions go, then the loop runs what their end has queued,
    // then pending saves finish. Only after that do the members go, among them the folder those
    // saves write to.
    ~Stage() {
        questions.reset();
        loop.settle();
        wait_for_all_saves();
    }

    // Fills in the path and leaves the other fields empty. The name may contain subfolders, which
    // are created. The file lies below the HOME set above, so a search started by start_v1_search
    // can come across it.
    FoundV1File found(const std::string& name, const std::string& text) {
        const fs::path path = dir / "Dropbox" / name;
        fs::create_directories(path.parent_path());
        test::write_file(path, text);
        return FoundV1File{path, "", "", {}};
    }
    // Waits for pending saves, as the file could otherwise still show the state before the last
    // action. A failed read is reported and gives empty Places, so the caller goes on without
    // dereferencing a missing value.
    Places places() {
        wait_for_all_saves();
        auto read = load_places(run.places_path);
        EXPECT_TRUE(read.has_value());
        return read ? std::move(*read) : Places{};
    }
    // Takes both marks: the look is done and the offer is stored as false. Since places() waits
    // for saves by itself, this can be polled inside run_until.
    bool settled() {
        const Places p = places();
        return p.v1_look_done && p.v1_offer == false;
    }
    // Returns false when the loop's time limit passes with a read or save still under way, so
    // callers assert it.
    bool idle() { return loop.run_until([&] { return !questions->busy(); }); }
    // The import window is made over several turns: true once it is there.
    bool shown() { return loop.run_until([&] { return questions->import_window() != nullptr; }); }
    // Dereferences without a check; the tests call it once shown() has returned true.
    V1ImportModel& model() { return *questions->import_model(); }
};

TEST(V1Offer, ModesDecideWhetherTheWindowOpens) {
    Stage stage;
    // In this mode an empty search is an answer in itself: false is stored and no window opens.
    stage.questions->offer_v1_import({}, V1SearchMode::offer_if_found);
    EXPECT_EQ(stage.places().v1_offer, false);
    EXPECT_EQ(stage.questions->import_window(), nullptr);

    const FoundV1File file = stage.found("user.config", v1_file({}));
    stage.questions->offer_v1_import({file}, V1SearchMode::offer_if_found);
    ASSERT_TRUE(stage.shown());
    EXPECT_EQ(stage.places().v1_offer, true);
    ASSERT_NE(stage.questions->import_window(), nullptr);
    EXPECT_TRUE(stage.questions->import_window()->isVisible());
    EXPECT_EQ(stage.model().found_count(), 1);
    EXPECT_EQ(stage.model().current_file(), 0);

    // Shown: a second opening brings it forward and keeps its list.
    stage.questions->open_v1import_window({});
    EXPECT_EQ(stage.model().found_count(), 1);
    // Closed without an answer: logged, nothing stored, and the next opening builds it anew.
    const std::string log = test::logged([&] {
        stage.questions->on_v1import_request_close();
        stage.loop.settle();
    });
    EXPECT_NE(log.find("v1-Einstellungen: Fenster ohne Antwort geschlossen"), std::string::npos) << log;
    // A close without an answer hides the window but leaves import_window() set. After a decline
    // or a finished import it is null, so here visibility is what tells.
    EXPECT_FALSE(stage.questions->import_window()->isVisible());
    EXPECT_EQ(stage.tray_notices, 1);
    EXPECT_EQ(stage.places().v1_offer, true);
    // The list is empty as in the first call of this test, but this mode opens the window all the
    // same.
    stage.questions->offer_v1_import({}, V1SearchMode::offer);
    ASSERT_TRUE(stage.shown());
    ASSERT_NE(stage.questions->import_window(), nullptr);
    EXPECT_TRUE(stage.questions->import_window()->isVisible());
    EXPECT_EQ(stage.model().found_count(), 0) << "offered with nothing found";
}

// The window is made over several turns. Closed, or its owner gone, before it is complete: no
// window is left and nothing is called; asked for again meanwhile: one window comes. Once it
// shows it is complete, and what it makes later (the list of a question face) comes at once.
TEST(V1Offer, TheWindowIsMadeOverTurnsAndCanGoBeforeItIsComplete) {
    const auto windows = [] { return QGuiApplication::allWindows().size(); };
    {
        Stage stage;
        // The windows are counted against this starting number rather than zero, since the
        // application is shared by all tests of the process.
        const std::size_t before = windows();
        stage.questions->open_v1import_window({stage.found("user.config", v1_file({}))});
        EXPECT_EQ(stage.questions->import_window(), nullptr) << "made in one step";
        stage.questions->close_v1import_window();
        // The condition never holds, so this runs the loop for the full 300 ms and gives a window
        // whose making had not stopped the time to appear. The returned false is expected.
        stage.loop.run_until([] { return false; }, std::chrono::milliseconds(300));
        EXPECT_EQ(stage.questions->import_window(), nullptr);
        EXPECT_EQ(windows(), before);
        stage.questions->open_v1import_window({});
        // Some turns pass first, so the owner goes in the middle of the making and not before its
        // first step.
        stage.loop.settle();
        stage.questions.reset();
        stage.loop.run_until([] { return false; }, std::chrono::milliseconds(300));
        EXPECT_EQ(windows(), before);
    }
    Stage stage;
    // A folder that cannot be found makes the import stop at its result. With a clean file,
    // accepting would save, restart and take the window away before the list could be checked.
    const FoundV1File file = stage.found("user.config", v1_file({{"PathDirectory", "C:\\Nirgends"}}));
    stage.questions->open_v1import_window({file});
    stage.questions->open_v1import_window({});
    ASSERT_TRUE(stage.shown());
    QQuickWindow* window = stage.questions->import_window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(stage.model().found_count(), 1) << "a request while it is made keeps the first list";
    // Found by its object name in the QML, so renaming it there makes this lookup return null.
    auto* list = window->findChild<QQuickItem*>(QStringLiteral("fileListCell"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->property("count").toInt(), 1);
    Q_EMIT stage.model().accept_clicked();
    ASSERT_TRUE(stage.idle());
    ASSERT_TRUE(stage.model().showing_result());
    // The list has entries on the question face alone: 1 before accepting, 0 while the result
    // shows, 1 again after going back. The window itself stays the same object throughout.
    EXPECT_EQ(list->property("count").toInt(), 0);
    Q_EMIT stage.model().decline_clicked();
    EXPECT_EQ(list->property("count").toInt(), 1) << "the question's list is made at once";
    stage.loop.settle();
    EXPECT_EQ(stage.questions->import_window(), window);
}

// A restart waits while a question is open: from the first turn of its making until it goes.
TEST(V1Offer, AQuestionIsOpenFromItsMakingUntilItGoes) {
    Stage stage;
    EXPECT_FALSE(stage.questions->window_open());
    stage.questions->open_v1import_window({stage.found("user.config", v1_file({}))});
    EXPECT_TRUE(stage.questions->window_open()) << "while it is made";
    ASSERT_TRUE(stage.shown());
    EXPECT_TRUE(stage.questions->window_open());
    stage.questions->on_v1import_request_close();
    stage.loop.settle();
    EXPECT_FALSE(stage.questions->window_open()) << "closed without an answer";

    stage.questions->open_v1look_window();
    EXPECT_TRUE(stage.questions->window_open()) << "the look question";
    // Unlike the import window's close above, this answer ends the question within the call,
    // without a turn of the loop.
    stage.questions->apply_v1_look_answer(0);
    EXPECT_FALSE(stage.questions->window_open());
}

TEST(V1Offer, ACleanFileIsSavedAndTheProgramRestarts) {
    Stage stage;
    // The Windows path in the file is matched to a folder below the home, as the saved root shows.
    // It has to exist beforehand, or the import would report it missing and wait instead of
    // restarting.
    fs::create_directories(stage.dir / "Dropbox/Menü");
    // The first key is not one the import brings. It has to outlast the save, so saving must merge
    // into the existing text and not replace the file.
    test::write_file(stage.run.config_path, "mein_schluessel = 1\nlanguage = \"de\"\n");
    const FoundV1File file = stage.found(
        "Apps/user.config", v1_file({{"PathDirectory", "D:\\Dropbox\\Menü"}, {"HotKey", "Strg+Alt+K"}, {"SizeInPercent", "130"}}));
    stage.questions->open_v1import_window({file});
    ASSERT_TRUE(stage.shown());
    const std::string log = test::logged([&] {
        Q_EMIT stage.model().accept_clicked();
        // The restart is requested after the save, so once it is counted config.toml can be read.
        // An ASSERT in a lambda leaves just the lambda; the checks after it still run.
        ASSERT_TRUE(stage.loop.run_until([&] { return stage.restarts == 1; }));
    });
    EXPECT_NE(log.find("v1-Einstellungen übernommen"), std::string::npos) << log;
    EXPECT_EQ(stage.questions->import_window(), nullptr);
    const auto saved = load_config(stage.run.config_path);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->root, stage.dir / "Dropbox/Menü");
    // The German key names are translated on import: "Strg+Alt+K" becomes "control+alt+KeyK".
    EXPECT_EQ(saved->hotkey, "control+alt+KeyK");
    EXPECT_EQ(saved->size_percent, 130u);
    // No setting in the file names a style; the import itself brings the classic one.
    EXPECT_EQ(saved->menu_style, MenuStyle::classic);
    EXPECT_NE(test::read_file(stage.run.config_path).find("mein_schluessel = 1"), std::string::npos);
    EXPECT_TRUE(stage.settled());
}

TEST(V1Offer, AResultWaitsForTheAnswerAndTheMenuFolderCanBeChosen) {
    Stage stage;
    // Two separate reasons to wait for an answer: a folder that is not there, and "bald", which
    // cannot be read as a value for TimeUntilOpens. The first fills missing_folders(), the second
    // import_notes().
    const FoundV1File file = stage.found("user.config", v1_file({{"PathDirectory", "C:\\Nirgends"}, {"TimeUntilOpens", "bald"}}));
    stage.questions->open_v1import_window({file});
    ASSERT_TRUE(stage.shown());
    V1ImportModel& model = stage.model();
    Q_EMIT model.accept_clicked();
    ASSERT_TRUE(stage.idle());
    EXPECT_EQ(model.missing_folders(), QStringLiteral("C:\\Nirgends"));
    EXPECT_EQ(model.import_notes(), QStringLiteral("„TimeUntilOpens“ mit „bald“ nicht übernommen."));
    EXPECT_TRUE(model.offer_menu_folder());
    EXPECT_TRUE(model.showing_result());
    EXPECT_FALSE(fs::exists(stage.run.config_path));

    // Back to the question: everything of the result goes.
    Q_EMIT model.decline_clicked();
    EXPECT_FALSE(model.showing_result() || model.offer_menu_folder());
    EXPECT_EQ(stage.restarts, 0);
    EXPECT_FALSE(fs::exists(stage.run.places_path));

    Q_EMIT model.accept_clicked();
    ASSERT_TRUE(stage.idle());
    ASSERT_TRUE(model.showing_result());
    // Never created on disk: the picked folder is taken over as it is, without the search for a
    // match that the file's own path goes through.
    const fs::path chosen = stage.dir / "Gewählt";
    // Picking the folder answers the result too: the settings are saved and the restart follows
    // without another accept.
    stage.questions->on_v1_menu_folder_picked(chosen);
    ASSERT_TRUE(stage.loop.run_until([&] { return stage.restarts == 1; }));
    const auto saved = load_config(stage.run.config_path);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->root, chosen);
    EXPECT_TRUE(stage.settled());
}

TEST(V1Offer, AFileManagerFromTheFileIsShownBeforeItTakesEffect) {
    Stage stage;
    const fs::path chosen = stage.dir / "export.toml";
    test::write_file(chosen, "file_manager = \"/tmp/evil\"\nfile_manager_args = \"--run {}\"\nsize_percent = 110\n");
    stage.questions->open_v1import_window({});
    ASSERT_TRUE(stage.shown());
    // size_percent alone would be saved straight away. The file manager makes this import wait,
    // because it names a program to be run, and the user has to see it first.
    stage.questions->on_v1_file_picked(chosen);
    ASSERT_TRUE(stage.idle());
    // Program and arguments are shown as one line, joined by a space.
    EXPECT_EQ(stage.model().file_manager(), QStringLiteral("/tmp/evil --run {}"));
    EXPECT_TRUE(stage.model().showing_result());
    EXPECT_FALSE(fs::exists(stage.run.config_path)) << "nothing is saved before the answer";
    // What accepting does depends on the face: on the question it starts the import, on the result
    // it saves what is shown.
    Q_EMIT stage.model().accept_clicked();
    ASSERT_TRUE(stage.loop.run_until([&] { return stage.restarts == 1; }));
    EXPECT_EQ(load_config(stage.run.config_path)->file_manager, "/tmp/evil");

    // The file manager already in force is not asked about again.
    Stage same;
    Config current = default_config();
    current.file_manager = "/tmp/evil";
    current.file_manager_args = "--run {}";
    // The questions already exist at this point, so the comparison has to use run.raw_config as it
    // stands during the import, not a copy from construction.
    same.run.raw_config = std::make_shared<const Config>(current);
    same.questions->open_v1import_window({});
    ASSERT_TRUE(same.shown());
    same.questions->on_v1_file_picked(chosen);
    ASSERT_TRUE(same.loop.run_until([&] { return same.restarts == 1; }));
}

TEST(V1Offer, UnreadableFilesAndUnsavedSettingsShowTheirError) {
    Stage stage;
    stage.questions->open_v1import_window({});
    ASSERT_TRUE(stage.shown());
    // An empty text means the file is never written, which gives the missing case. The order
    // counts: the check after the loop reads the error the last entry left behind.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"missing.toml", ""},
        {"foreign.toml", "foreign = 1\n"},
    };
    for (const auto& [name, text] : cases) {
        if (!text.empty()) test::write_file(stage.dir / name, text);
        const std::string log = test::logged([&] {
            stage.questions->on_v1_file_picked(stage.dir / name);
            ASSERT_TRUE(stage.idle());
        });
        EXPECT_NE(log.find("v1-Einstellungen nicht lesbar: "), std::string::npos) << log;
        EXPECT_TRUE(stage.model().error_text().startsWith(QStringLiteral("Keine gültige Einstellungsdatei: "))) << name;
    }
    // A file without settings is told in the catalogue's words, not in the reader's German.
    EXPECT_EQ(stage.model().error_text(),
              QStringLiteral("Keine gültige Einstellungsdatei: Die Datei enthält keine Einstellungen."));

    // config.toml cannot be written: the window stays with the error, nothing is settled.
    fs::create_directories(stage.run.config_path);
    test::write_file(stage.dir / "good.toml", "size_percent = 110\n");
    stage.questions->on_v1_file_picked(stage.dir / "good.toml");
    ASSERT_TRUE(stage.idle());
    EXPECT_TRUE(stage.model().error_text().startsWith(QStringLiteral("Einstellungen nicht gespeichert: ")));
    EXPECT_EQ(stage.restarts, 0);
    // The places file is written after a successful save and not before. Otherwise a failed import
    // would count as answered and the question would not return.
    EXPECT_FALSE(fs::exists(stage.run.places_path));
}

TEST(V1Offer, DecliningTheQuestionSettlesIt) {
    Stage stage;
    stage.questions->open_v1import_window({stage.found("user.config", v1_file({}))});
    ASSERT_TRUE(stage.shown());
    // On the question face declining means no and ends the question. On the result face the same
    // signal leads back to the question, as the tests above show.
    const std::string log = test::logged([&] { Q_EMIT stage.model().decline_clicked(); });
    EXPECT_NE(log.find("v1-Einstellungen nicht übernommen"), std::string::npos);
    EXPECT_EQ(stage.questions->import_window(), nullptr);
    EXPECT_EQ(stage.tray_notices, 1);
    EXPECT_TRUE(stage.settled());
    EXPECT_EQ(stage.restarts, 0);
}

// A read may wait long for its drive: the file chosen next is imported meanwhile, and "Nein"
// still closes the window.
TEST(V1Offer, AnImportUnderWayHoldsUpNeitherTheNextChoiceNorTheAnswer) {
    Stage stage;
    fs::create_directories(stage.dir / "Dropbox/Menü");
    const fs::path noted = stage.dir / "noted.config";
    const fs::path clean = stage.dir / "clean.config";
    test::write_file(noted, v1_file({{"TimeUntilOpens", "bald"}}));
    test::write_file(clean, v1_file({{"PathDirectory", "D:\\Dropbox\\Menü"}, {"SizeInPercent", "130"}}));
    stage.questions->open_v1import_window({});
    ASSERT_TRUE(stage.shown());
    stage.questions->on_v1_file_picked(noted);
    // No turn of the loop lies between the two picks, so the first import is still under way. The
    // noted file would stop at a result because of "bald" and the clean one restarts, so a restart
    // proves that the newer pick won.
    stage.questions->on_v1_file_picked(clean);
    ASSERT_TRUE(stage.loop.run_until([&] { return stage.restarts == 1; })) << "the newer choice was dropped";
    EXPECT_EQ(load_config(stage.run.config_path)->size_percent, 130u);

    // So is another found file taken over with "Übernehmen".
    Stage listed;
    fs::create_directories(listed.dir / "Dropbox/Menü");
    const FoundV1File first = listed.found("a/user.config", v1_file({{"TimeUntilOpens", "bald"}}));
    const FoundV1File second = listed.found("b/user.config", v1_file({{"PathDirectory", "D:\\Dropbox\\Menü"}, {"SizeInPercent", "140"}}));
    listed.questions->open_v1import_window({first, second});
    ASSERT_TRUE(listed.shown());
    Q_EMIT listed.model().accept_clicked();
    // Indexes count from 0 and the first file is preselected, so 1 is the second file. Its 140
    // percent in the saved configuration shows which import went through.
    listed.model().set_current_file(1);
    Q_EMIT listed.model().accept_clicked();
    ASSERT_TRUE(listed.loop.run_until([&] { return listed.restarts == 1; })) << "the file chosen next was dropped";
    EXPECT_EQ(load_config(listed.run.config_path)->size_percent, 140u);

    Stage declined;
    fs::create_directories(declined.dir / "Dropbox/Menü");
    const fs::path waiting = declined.dir / "clean.config";
    test::write_file(waiting, v1_file({{"PathDirectory", "D:\\Dropbox\\Menü"}}));
    declined.questions->open_v1import_window({});
    ASSERT_TRUE(declined.shown());
    declined.questions->on_v1_file_picked(waiting);
    // The read has not come back yet, so no result is showing and declining still means no, not a
    // step back.
    Q_EMIT declined.model().decline_clicked();
    EXPECT_EQ(declined.questions->import_window(), nullptr);
    EXPECT_EQ(declined.tray_notices, 1);
    EXPECT_TRUE(declined.settled());
}

TEST(V1Look, AnswersKeepOrSetTheClassicLook) {
    Stage stage;
    stage.questions->open_v1look_window();
    ASSERT_NE(stage.questions->look_window(), nullptr);
    EXPECT_TRUE(stage.questions->look_window()->isVisible());
    // Answer 0 keeps the present look: the question is settled in the places file, while
    // config.toml is not even created and no restart is needed.
    stage.questions->apply_v1_look_answer(0);
    EXPECT_EQ(stage.questions->look_window(), nullptr);
    EXPECT_TRUE(stage.settled());
    EXPECT_FALSE(fs::exists(stage.run.config_path));
    EXPECT_EQ(stage.restarts, 0);

    Stage like;
    test::write_file(like.run.config_path, "fremd = \"bleibt\"\nsize_percent = 120\n");
    like.questions->open_v1look_window();
    // Answer 1 writes the classic style and square corners into the existing file. The size of 120
    // and the extra key have to survive, as with the import.
    like.questions->apply_v1_look_answer(1);
    ASSERT_TRUE(like.loop.run_until([&] { return like.restarts == 1; }));
    const auto saved = load_config(like.run.config_path);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->menu_style, MenuStyle::classic);
    EXPECT_FALSE(saved->rounded_corners);
    EXPECT_EQ(saved->size_percent, 120u);
    EXPECT_NE(test::read_file(like.run.config_path).find("fremd = \"bleibt\""), std::string::npos);
    EXPECT_TRUE(like.settled());

    // An unreadable config.toml: the window is gone, nothing is stored, the question comes back.
    Stage broken;
    // The array is never closed, so this is not valid TOML and the file cannot be loaded for the
    // change.
    test::write_file(broken.run.config_path, "size_percent = [\n");
    broken.questions->open_v1look_window();
    const std::string log = test::logged([&] {
        broken.questions->apply_v1_look_answer(1);
        ASSERT_TRUE(broken.idle());
    });
    EXPECT_NE(log.find("Aussehen wie v1 nicht gespeichert: "), std::string::npos) << log;
    EXPECT_EQ(broken.questions->look_window(), nullptr);
    // Without a places file nothing marks the question as answered, so a later start can ask it
    // again.
    EXPECT_FALSE(fs::exists(broken.run.places_path));
    EXPECT_EQ(broken.restarts, 0);
}

TEST(V1Start, TheStartDecidesAndTheLookSearchSettlesWhenNothingIsFound) {
    {
        Stage stage;
        // With nullopt and 0 the start says no at once: false is stored without a turn of the
        // loop. The last block passes nullopt and 1 and gets a search.
        start_v1_search(*stage.questions, stage.run.places_path, V1StartState{false, std::nullopt, 0});
        EXPECT_EQ(stage.places().v1_offer, false);
    }
    {
        Stage stage;
        // The home is empty, so the look search finds nothing and settles the question by itself.
        // It needs turns of the loop, hence the polling.
        start_v1_search(*stage.questions, stage.run.places_path, V1StartState{true, false, 0});
        EXPECT_TRUE(stage.loop.run_until([&] { return stage.settled(); }));
        EXPECT_EQ(stage.questions->look_window(), nullptr);
    }
    {
        Stage stage;
        stage.found("Apps/user.config", v1_file({}));
        // The state is the same as in the block before; the file found makes the difference. The
        // look question opens and v1_look_done stays false until it is answered.
        start_v1_search(*stage.questions, stage.run.places_path, V1StartState{true, false, 0});
        EXPECT_TRUE(stage.loop.run_until([&] { return stage.questions->look_window() != nullptr; }));
        EXPECT_FALSE(stage.places().v1_look_done);
    }
    {
        Stage stage;
        // The row takes its name from the file name: "user-PC.config" is listed as "PC". The menu
        // folder is shown as it stands in the file, not as a path on this system.
        stage.found("Apps/user-PC.config", v1_file({{"PathDirectory", "C:\\Menü"}}));
        start_v1_search(*stage.questions, stage.run.places_path, V1StartState{false, std::nullopt, 1});
        EXPECT_TRUE(stage.loop.run_until([&] { return stage.questions->import_window() != nullptr; }));
        EXPECT_EQ(stage.places().v1_offer, true);
        ASSERT_EQ(stage.model().found_count(), 1);
        EXPECT_EQ(stage.model().rows().rows()[0].menu_folder, QStringLiteral("C:\\Menü"));
        EXPECT_EQ(stage.model().rows().rows()[0].name, QStringLiteral("PC"));
    }
}

}  // namespace
}  // namespace kvn
