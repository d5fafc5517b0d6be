/*
 * Checks the way from a clicked menu entry to the program, web address or folder that opens for
 * it. The plain tests call free functions with tables of inputs and expected answers. The
 * OpenEntryTest fixture drives the Opening object of a real App instead. In test mode that object
 * only writes a line to recorded_actions, so a route can be compared as text. With test mode off
 * it really starts something, and the outcome arrives through the event loop, so such tests must
 * wait before they look at the levels, the busy rows or the start timer.
 */
#include <gtest/gtest.h>

#include <QTimer>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "cache/folder_cache.h"
#include "config/config.h"
#include "entry/menu_entry.h"
#include "fake_platform.h"
#include "level_ui/level_models.h"
#include "levels/menu_level.h"
#include "menu_test_support.h"
#include "open_entry/entry_usage.h"
#include "app_menu/header_buttons.h"
#include "open_entry/opening.h"
#include "file_manager/reveal.h"
#include "open_entry/open_path.h"
#include "open_entry/start_tracking.h"
#include "open_entry/web_links.h"
#include "test_support.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"
#include "ui_loop_support.h"
#include "showing_probe.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;

TEST(WebLinks, AddressesAreEscapedAndCheckedBeforeTheyOpen) {
    // The space becomes %20 in the path and in the fragment alike, and ä becomes its two UTF-8
    // bytes C3 A4. The separators ?, = and # keep their meaning and stay as they are.
    EXPECT_EQ(percent_encode_url("https://example.org/a b?x=ä#f g"), "https://example.org/a%20b?x=%C3%A4#f%20g");
    EXPECT_EQ(percent_encode_url("mailto:a@example.org"), "mailto:a@example.org");
    // Text without a scheme gives no address at all, and neither does empty text, so callers must
    // handle nullopt.
    EXPECT_EQ(percent_encode_url("kein Link"), std::nullopt);
    EXPECT_EQ(percent_encode_url(""), std::nullopt);
    // Web addresses leave in the canonical form of the web-link rules.
    EXPECT_EQ(percent_encode_url(" HTTPS://B\xC3\xBC" "cher.Example:443/a\\b "), "https://xn--bcher-kva.example/a/b");
    // Port 443 is dropped above because it is the default of https. 8080 is not the default of
    // http, so it has to stay, and no slash is added where the path is empty.
    EXPECT_EQ(percent_encode_url("http://example.org:8080"), "http://example.org:8080");
    // This host has an underscore and also an empty label between its two dots. The test shows
    // that the two together are refused, not which one decides.
    EXPECT_EQ(percent_encode_url("http://exa_mple..org/"), std::nullopt);
    EXPECT_EQ(percent_encode_url("https://example.org/\xC2\xAD"), std::nullopt) << "a soft hyphen hides";

    struct Case {
        std::string url;
        bool openable;
    };
    const Case cases[] = {
        {"https://example.org/x", true},
        {"mailto:a@example.org", true},
        {"file:///etc/passwd", true},  // the scheme is the opener's to refuse
        {"http:///x", false},
        {"https://exa mple.org/", false},
        {"https://a\u200Bb.example.org/", false},
        {"https://example.org/\x01", false},
        {"/etc/passwd", false},
        {"https://example.org/x\u202Egnp.exe", false},
        {"https://example.org/\tx", false},
        {"mailto:a b@example.org", false},
        // Refused: a host number written with a leading zero is read as octal by some programs
        // and as decimal by others, so it does not name one machine.
        {"https://127.0.0.01/", false},
        {"https://example.org/" + std::string(8192 - 20, 'a'), true},
        {"https://example.org/" + std::string(8192 - 19, 'a'), false},
    };
    // The message is cut to 40 characters because the two long addresses would otherwise flood the
    // output.
    for (const auto& c : cases) EXPECT_EQ(url_is_openable(c.url), c.openable) << c.url.substr(0, 40);
}

TEST(WebLinks, AUrlFileThatNamesNoWebAddressIsStillTakenForItsAddress) {
    test::TempDir dir("kvn-web-links");
    // The address comes back as written, with its space unescaped. Escaping and the check of the
    // scheme are separate steps. nullopt means that the file names no address at all.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"[InternetShortcut]\nURL=https://example.org/a b\n", "https://example.org/a b"},
        // Handed on to be refused by its scheme, never opened as a file.
        {"[InternetShortcut]\nURL=file:///etc/passwd\n", "file:///etc/passwd"},
        {"[InternetShortcut]\nIconFile=x.ico\n", std::nullopt},
        {"no link at all", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        // The same file is written anew in each round, so each answer must come from the text just
        // written.
        test::write_file(dir.path() / "Link.url", text);
        EXPECT_EQ(link_file_address(dir.path() / "Link.url"), expected) << text;
    }
    // A .webloc file is treated more strictly than a .url file: the same file address that is
    // handed on above gives nothing here.
    test::write_file(dir.path() / "Link.webloc", "<plist><dict><key>URL</key><string>file:///etc/passwd</string></dict></plist>");
    EXPECT_EQ(link_file_address(dir.path() / "Link.webloc"), std::nullopt);
}
using Clock = std::chrono::steady_clock;

TEST(OpenEntry, ProgramDisplayNames) {
    // Both kinds of slash separate folders, a slash at the end is ignored, and the endings .EXE
    // and .App are cut although they are not in lower case. A name that consists of the ending
    // alone leaves an empty text, so a caller can get nothing to show.
    const std::pair<std::string, std::string> cases[] = {
        {"/usr/bin/dolphin", "dolphin"}, {"C:\\Tools\\FM.EXE", "FM"}, {"nautilus/", "nautilus"},
        {"/opt/Finder.App", "Finder"},   {"thunar", "thunar"},          {"/x/.exe", ""},
    };
    for (const auto& [program, shown] : cases) EXPECT_EQ(program_display_name(program), shown) << program;
}

TEST(OpenEntry, DoubleClickOpensAFileOnlyWhenItsSingleClickDidNot) {
    struct Case {
        bool one_click;
        // An empty list stands for all file types. Entries may be written "pdf", ".odt" or "*.PDF"
        // and are compared without regard to case, as the row with "c.ODT" shows.
        std::vector<std::string> extensions;
        std::string name;
        bool preview;
        // The expected answer is the opposite of "the first click already opened it". If both
        // clicks opened the file, it would start twice; if neither did, it could not be opened by
        // clicking.
        bool opens;
    };
    const Case cases[] = {
        {true, {}, "a.txt", false, false},           // the first click opened it
        {true, {"pdf"}, "a.txt", false, true},       // not a one-click type
        {true, {"pdf"}, "b.pdf", false, false},
        {true, {"*.PDF", ".odt"}, "b.pdf", false, false},
        {true, {".odt"}, "c.ODT", false, false},
        {true, {}, "a.txt", true, true},             // a preview keeps single clicks for itself
        {false, {}, "a.txt", false, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(double_click_opens_file(c.one_click, c.extensions, c.name, c.preview), c.opens) << c.name;
}

TEST(OpenEntry, HeaderButtonsKeepOrderAndMoveAShownCommandToTheEnd) {
    struct Case {
        std::vector<std::string> before;
        const char* command;
        bool shown;
        std::vector<std::string> after;
    };
    // Showing a command first removes it and then appends it, so "search" moves from the front to
    // the end. Hiding removes each occurrence: search, pin, search leaves pin alone. Hiding a
    // command that is not in the list changes nothing.
    const Case cases[] = {
        {{"search", "pin", "settings"}, "search", true, {"pin", "settings", "search"}},
        {{"search", "pin", "search"}, "search", false, {"pin"}},
        {{}, "pin", true, {"pin"}},
        {{"pin"}, "settings", false, {"pin"}},
    };
    for (const auto& c : cases) {
        // Each round starts from fresh defaults, so the list comes from this case alone and not
        // from the one before.
        Config config = config_default_values();
        config.header_buttons = c.before;
        set_header_button(config, c.command, c.shown);
        EXPECT_EQ(config.header_buttons, c.after) << c.command;
    }
}

// Gives each test its own App, event loop and temporary folder with a "Docs" folder in it. Tests
// call configure first, then fill the levels they need, then act through app_.menu.opening().
class OpenEntryTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir_ / "Docs");
        // Recording is the default here, so a test cannot start a program by accident. Tests about
        // real starts switch this off themselves.
        app_.run.test_mode = true;
    }
    void TearDown() override {
        // A start still under way would answer into the next test's App.
        EXPECT_TRUE(loop_.run_until([&] { return app_.menu.opening().state().opening.empty(); }));
        // The App may go only after the wait above, because a worker's answer looks it up in the
        // thread's slot. app_ is a plain reference into it and must not be used from here on.
        owner_.reset();
        drop_app_state();
    }

    // Each call begins with the default values, so changes do not add up: a second call undoes
    // what the first one set.
    void configure(const std::function<void(Config&)>& change) {
        Config config = config_default_values();
        change(config);
        test::set_menu_config(app_, config);
    }

    // The started program's answer comes back through the event loop.
    void wait_for_open() { ASSERT_TRUE(loop_.run_until([&] { return app_.menu.opening().state().opening.empty(); })); }

    // The order of these members matters. The folder path needs temp_, the App needs the path and
    // the event loop, and app_ needs owner_. They are destroyed in reverse, so the folder is
    // removed last.
    test::TempDir temp_;
    fs::path dir_ = temp_.path();
    test::UiLoop loop_;
    // In the thread's slot, where the answers of workers find it.
    std::shared_ptr<App> owner_ = test::build_test_app(dir_ / "config.toml");
    App& app_ = *owner_;
};

TEST_F(OpenEntryTest, TestModeOnlyRecordsTheRouteItWouldTake) {
    // A link to a folder and a link to nothing take different routes below: the first counts as a
    // folder, the second does not.
    fs::create_directory_symlink(dir_ / "Docs", dir_ / "docs-link");
    fs::create_symlink(dir_ / "gone", dir_ / "dangling");
    struct Case {
        std::string file_manager;
        fs::path path;
        std::string line;
    };
    // The configured file manager gets folders only, and spaces around its path are trimmed. A
    // setting of nothing but spaces counts as none, so the folder goes to the default opener. The
    // line names the link itself, not the folder it leads to.
    const Case cases[] = {
        {"/usr/bin/dolphin", dir_ / "Docs", "würde öffnen in dolphin: " + (dir_ / "Docs").string()},
        {"  /usr/bin/dolphin ", dir_ / "docs-link", "würde öffnen in dolphin: " + (dir_ / "docs-link").string()},
        {"   ", dir_ / "Docs", "würde öffnen: " + (dir_ / "Docs").string()},
        {"/usr/bin/dolphin", dir_ / "dangling", "würde öffnen: " + (dir_ / "dangling").string()},
    };
    for (const auto& c : cases) {
        configure([&](Config& config) { config.file_manager = c.file_manager; });
        // All cases share one App, so the line of the previous round has to go before the exact
        // comparison below.
        app_.run.recorded_actions.clear();
        // A hidden menu tracks no start anyway. Only with the menu shown does the check for
        // pending_start prove that test mode leaves it unset.
        show_state(app_.menu.showing()).menu_shown = true;
        app_.menu.opening().open_path(c.path, std::nullopt, c.path, Clock::now(), OpenMode::default_route);
        EXPECT_EQ(app_.run.recorded_actions, std::vector<std::string>{c.line}) << c.path;
        EXPECT_FALSE(app_.menu.levels().pending_start());
    }
}

TEST_F(OpenEntryTest, ALevelFolderInsideAnArchiveIsShownNotOpened) {
    { std::ofstream(dir_ / "a.zip") << "PK"; }
    // With the default settings no file manager is configured, so the expected line for "Docs"
    // names no program.
    configure([](Config&) {});
    // The level lies inside the archive, at a.zip/sub, a path that the file system itself does not
    // know. What can be shown is the archive file that contains it.
    app_.menu.levels().append_level(new_menu_level(dir_ / "a.zip" / "sub", 200));
    app_.menu.levels().append_level(new_menu_level(dir_ / "Docs", 200));
    open_level_folder(app_.menu.levels(), 0);
    open_level_folder(app_.menu.levels(), 1);
    // There are two levels, so index 5 is out of range. It must be ignored, which the exact list
    // of two lines below confirms.
    open_level_folder(app_.menu.levels(), 5);
    EXPECT_EQ(app_.run.recorded_actions, (std::vector<std::string>{"würde zeigen: " + (dir_ / "a.zip").string(),
                                                                   "würde öffnen: " + (dir_ / "Docs").string()}));
}

TEST_F(OpenEntryTest, LinkProblemsWarnAndOpenNothing) {
    configure([](Config&) {});
    test::open_test_level(app_, dir_, test::menu_listing(dir_, {"x.txt"}));
    // The entry is copied out of the level, so it stays valid whatever the calls below do to the
    // rows.
    const MenuEntry entry = *level_entry_at(app_.menu.levels().at(0), 0);
    // The state of the link is passed in as already determined. Neither result may lead to a
    // "würde öffnen" line; each one gives a message instead.
    app_.menu.opening().open_checked_file_entry(0, entry, LinkState::missing, Clock::now());
    app_.menu.opening().open_checked_file_entry(0, entry, LinkState::unanswered, Clock::now());
    ASSERT_EQ(app_.run.recorded_actions.size(), 2u);
    EXPECT_TRUE(app_.run.recorded_actions[0].starts_with("Meldung: ")) << app_.run.recorded_actions[0];
    EXPECT_TRUE(app_.run.recorded_actions[1].starts_with("Meldung: ")) << app_.run.recorded_actions[1];
    // The two messages must differ, so that the user can tell a missing target from one that gave
    // no answer.
    EXPECT_NE(app_.run.recorded_actions[0], app_.run.recorded_actions[1]);
}

TEST_F(OpenEntryTest, UnpackResults) {
    configure([](Config&) {});
    const fs::path archive = dir_ / "a.zip";
    { std::ofstream(archive) << "PK"; }
    // The level's folder is the archive file itself, and its row stands for a member that must be
    // unpacked before anything can open it.
    test::open_test_level(app_, archive, test::menu_listing(archive, {"m.txt"}));
    const MenuEntry member = *level_entry_at(app_.menu.levels().at(0), 0);

    Opening& opening = app_.menu.opening();
    // The three possible outcomes of unpacking are handed in directly. Success opens the unpacked
    // copy. A member that was not found gives only a message. With any other error, here one about
    // a checksum, the archive itself is opened, so the user can still get at the content by other
    // means.
    opening.open_unpacked_entry(0, member, IoResult<fs::path>(dir_ / "copy.txt"), Clock::now());
    opening.open_unpacked_entry(0, member, std::unexpected(IoError{IoErrorKind::not_found, 0, "weg"}), Clock::now());
    opening.open_unpacked_entry(0, member, std::unexpected(IoError{IoErrorKind::other, 0, "Prüfsumme"}), Clock::now());
    // This has to be an ASSERT, because the lines below index into the list and would read past
    // its end if one were missing.
    ASSERT_EQ(app_.run.recorded_actions.size(), 3u);
    EXPECT_EQ(app_.run.recorded_actions[0], "würde öffnen: " + (dir_ / "copy.txt").string());
    EXPECT_TRUE(app_.run.recorded_actions[1].starts_with("Meldung: "));
    EXPECT_EQ(app_.run.recorded_actions[2], "würde öffnen: " + archive.string());
}

TEST_F(OpenEntryTest, AStartingEntryIsNotOpenedAgain) {
    configure([](Config&) {});
    test::open_test_level(app_, dir_, test::menu_listing(dir_, {"prog.desktop", "other.txt"}));
    // The pending start is remembered by path, not by row. Row 0 has this path and must be
    // refused; row 1 has another and must still open.
    app_.menu.levels().set_pending_start(dir_ / "prog.desktop");
    app_.menu.opening().open_file_entry(0, *level_entry_at(app_.menu.levels().at(0), 0));
    // The second activation is dropped silently: no start and no message either.
    EXPECT_TRUE(app_.run.recorded_actions.empty());
    app_.menu.opening().open_file_entry(0, *level_entry_at(app_.menu.levels().at(0), 1));
    EXPECT_EQ(app_.run.recorded_actions, std::vector<std::string>{"würde öffnen: " + (dir_ / "other.txt").string()});
}

TEST_F(OpenEntryTest, RowsShowBusyUntilTheStartEnds) {
    // Keeps the menu open after a start that worked, so the rows are still there to be examined.
    configure([](Config& config) { config.close_after_open = false; });
    // Real starts from here on. The launcher below runs the command "true", which ends at once
    // without showing a window.
    app_.run.test_mode = false;
    const fs::path launcher = dir_ / "prog.desktop";
    { std::ofstream(launcher) << "[Desktop Entry]\nType=Application\nName=Prog\nExec=true\n"; }
    test::open_test_level(app_, dir_, test::menu_listing(dir_, {"a.txt", "prog.desktop"}));
    // The second level lists the same program at another position: row 1 in level 0, row 0 in
    // level 1. The mark must reach both.
    test::open_test_level(app_, dir_, test::menu_listing(dir_, {"prog.desktop"}));
    // Looks the row up again on each call, so it reports the present state even after the rows
    // were changed.
    const auto busy = [&](std::size_t level, std::size_t row) { return app_.menu.levels().at(level).rows->at(row).starting; };

    // Hidden menu: nothing is tracked.
    app_.menu.opening().open_path(launcher, std::nullopt, launcher, Clock::now(), OpenMode::launch_trusted);
    // wait_for_open uses ASSERT inside a helper, which leaves only the helper. After a timeout the
    // failure is recorded, but the test goes on with the next line.
    wait_for_open();
    EXPECT_FALSE(app_.menu.levels().pending_start());
    EXPECT_FALSE(busy(0, 1));

    show_state(app_.menu.showing()).menu_shown = true;
    app_.menu.opening().open_path(launcher, std::nullopt, launcher, Clock::now(), OpenMode::launch_trusted);
    // Busy from the action on: the start may wait long for a silent drive.
    EXPECT_EQ(app_.menu.levels().pending_start(), launcher);
    EXPECT_TRUE(busy(0, 1));
    wait_for_open();
    // The answer to the start has arrived, yet the mark stays: a launcher that was started has not
    // necessarily shown its window. The two states are separate, "opening" for the call under way
    // and pending_start for the program still expected.
    EXPECT_EQ(app_.menu.levels().pending_start(), launcher);
    EXPECT_FALSE(busy(0, 0));
    EXPECT_TRUE(busy(0, 1));
    EXPECT_TRUE(busy(1, 0));  // the same program in another level
    // The timer is created on demand, so it is checked for null before it is used. While it runs,
    // it stands for a start that is still being tracked.
    ASSERT_TRUE(app_.menu.opening().state().start_timer);
    EXPECT_TRUE(app_.menu.opening().state().start_timer->isActive());

    // A new start moves the mark.
    set_starting_program(app_.menu.levels(), dir_ / "a.txt");
    EXPECT_TRUE(busy(0, 0));
    EXPECT_FALSE(busy(0, 1));

    // Ending a start must clear all traces together: the remembered path, the busy rows, the timer
    // and the time of the click. A leftover path would keep the entry from being opened again.
    app_.menu.opening().finish_program_start("Fokus abgegeben");
    EXPECT_FALSE(app_.menu.levels().pending_start());
    EXPECT_FALSE(busy(0, 0));
    EXPECT_FALSE(app_.menu.opening().state().start_timer->isActive());
    EXPECT_FALSE(app_.menu.opening().state().start_click_time);
}

TEST_F(OpenEntryTest, AFailedStartIsNotTracked) {
    configure([](Config&) {});
    app_.run.test_mode = false;
    show_state(app_.menu.showing()).menu_shown = true;
    // A launcher without an Exec line has nothing to run, so the start fails for certain and on
    // each system alike.
    const fs::path broken = dir_ / "broken.desktop";
    { std::ofstream(broken) << "[Desktop Entry]\nType=Application\nName=Kaputt\n"; }
    test::open_test_level(app_, dir_, test::menu_listing(dir_, {"broken.desktop"}));
    app_.menu.opening().open_path(broken, std::nullopt, broken, Clock::now(), OpenMode::launch_trusted);
    // The row is busy at once, before anyone knows that the start will fail. So the failure has to
    // take the mark back, which is checked after the wait.
    EXPECT_TRUE(app_.menu.levels().at(0).rows->at(0).starting);
    wait_for_open();
    EXPECT_FALSE(app_.menu.levels().pending_start());
    EXPECT_FALSE(app_.menu.levels().at(0).rows->at(0).starting);
    // The timer object exists even after a failure, because tracking began with the action. It
    // must only be stopped.
    ASSERT_TRUE(app_.menu.opening().state().start_timer);
    EXPECT_FALSE(app_.menu.opening().state().start_timer->isActive());
    EXPECT_TRUE(app_.menu.showing().menu_shown()) << "a failed start closes nothing";
}

TEST(OpenTargetGone, OnlyAMissingAbsolutePathIsGone) {
    test::TempDir temp;
    const fs::path dir = temp.path();
    { std::ofstream(dir / "da.txt") << "x"; }
    fs::create_symlink(dir / "weg", dir / "dangling");
    EXPECT_TRUE(open_target_gone(dir / "weg.txt"));
    // A path below a folder that does not exist is gone too, not an error of the check.
    EXPECT_TRUE(open_target_gone(dir / "weg" / "innen.txt"));
    EXPECT_FALSE(open_target_gone(dir / "da.txt"));
    // The link is there; its missing target is the opener's to report.
    EXPECT_FALSE(open_target_gone(dir / "dangling"));
    // A web address and a relative name are not absolute paths, so nothing can be said about them
    // here. They count as present and go on to the opener.
    EXPECT_FALSE(open_target_gone("https://example.org/weg"));
    EXPECT_FALSE(open_target_gone("weg.txt"));
}

// The program the MIME lists name for an extension takes files only: a folder named like a
// file goes on to the desktop's opener, which gives it to the folder program.
TEST(OpenWithListedApplication, AFolderNamedLikeAFileIsNotGivenToTheFileTypesProgram) {
    test::TempDir temp;
    // Points the lookup of launchers and MIME defaults at the temporary folder, so the result does
    // not depend on the programs installed on the machine.
    test::ScopedHome home(temp.path());
    const fs::path dir = temp.path();
    test::write_file(dir / "data/applications/editor.desktop",
                     "[Desktop Entry]\nType=Application\nName=Editor\nExec=true\nMimeType=text/plain;\n");
    // Makes the editor the default for text/plain, the type that belongs to .txt. Without this
    // entry the folders below would be declined for the wrong reason.
    test::write_file(dir / "config/mimeapps.list", "[Default Applications]\ntext/plain=editor.desktop\n");
    test::write_file(dir / "Brief.txt", "x\n");
    fs::create_directories(dir / "Notizen.txt");
    fs::create_directory_symlink(dir / "Notizen.txt", dir / "Verweis.txt");
    for (const char* name : {"Notizen.txt", "Verweis.txt"}) {
        // The result has two layers. The first check asks whether there is an answer at all, the
        // second reads it: false means that no listed program took the path, so the caller must go
        // on to the desktop's opener.
        const auto listed = open_with_listed_application(dir / name);
        ASSERT_TRUE(listed) << name;
        EXPECT_FALSE(*listed) << name;
    }
    // The counterpart with a real file proves that the lists above are found and used. Otherwise
    // the two refusals would show nothing.
    const auto file = open_with_listed_application(dir / "Brief.txt");
    ASSERT_TRUE(file);
    EXPECT_TRUE(*file) << "the text file is the editor's";
}

TEST_F(OpenEntryTest, AnEntryGoneBeforeItOpensStartsNothingAndIsLogged) {
    configure([](Config&) {});
    app_.run.test_mode = false;
    show_state(app_.menu.showing()).menu_shown = true;
    // The listing names a file that was not created, as when it vanishes after the menu read the
    // folder.
    test::open_test_level(app_, dir_, test::menu_listing(dir_, {"weg.txt"}));
    const fs::path gone = dir_ / "weg.txt";
    const std::string log = test::logged([&] {
        app_.menu.opening().open_path(gone, std::nullopt, gone, Clock::now(), OpenMode::default_route);
        // The wait has to stay inside the logged block, because the failure is reported only when
        // the answer comes back through the loop.
        wait_for_open();
    });
    EXPECT_NE(log.find("Öffnen fehlgeschlagen (" + gone.string() + "): "), std::string::npos) << log;
    EXPECT_FALSE(app_.menu.levels().pending_start());
}

TEST_F(OpenEntryTest, UsesAreCountedOnlyWhereSomethingSortsByUsage) {
    struct Case {
        const char* what;
        std::function<void(Config&)> change;
        bool test_mode;
        // The expected count after three uses of the same entry: 3 where counting is on, 0 where
        // it is off.
        std::uint32_t count;
    };
    const Case cases[] = {
        {"name sort", [](Config& config) { config.sort = SortMode::name; }, false, 0},
        {"usage sort", [](Config& config) { config.sort = SortMode::usage; }, false, 3},
        {"one folder rule", [](Config& config) {
             config.sort = SortMode::name;
             FolderFilter rule{};
             // The rule is for another folder than the one used here, and still the uses in dir_
             // are counted. One rule that sorts by usage turns counting on for all folders.
             rule.path = "/elsewhere";
             rule.sort = SortMode::usage;
             config.folder_filter.push_back(rule);
         }, false, 3},
        {"test mode", [](Config& config) { config.sort = SortMode::usage; }, true, 0},
    };
    for (const auto& c : cases) {
        Config config = config_default_values();
        c.change(config);
        FolderCacheSetup setup;
        setup.platform = std::make_shared<test::FakePlatform>();
        setup.config = std::make_shared<const Config>(clone_config(config));
        // A new cache per round starts with no counts, so the three uses of one case cannot leak
        // into the next.
        app_.menu.levels().set_folder_cache(FolderCache::create(std::move(setup)));
        app_.run.test_mode = c.test_mode;
        test::set_menu_config(app_, config);
        // Removes the level of the previous round, so that index 0 below is the level opened in
        // this one.
        app_.menu.levels().drop_levels_from(0);
        test::open_test_level(app_, dir_, test::menu_listing(dir_, {"x.txt"}));
        const MenuEntry entry = *level_entry_at(app_.menu.levels().at(0), 0);
        for (int i = 0; i < 3; ++i) record_entry_usage(app_.menu.levels(), entry);
        const auto counts = app_.menu.levels().folder_cache()->usage_counts.read();
        // The iterator points into the map that counts gives access to, so counts must live until
        // the comparison below is done.
        const auto found = counts->find(PathKey(dir_ / "x.txt"));
        // An entry without uses has no record in the map; a missing record therefore counts as 0.
        EXPECT_EQ(found == counts->end() ? 0u : found->second, c.count) << c.what;
    }
}

}  // namespace
}  // namespace kvn
