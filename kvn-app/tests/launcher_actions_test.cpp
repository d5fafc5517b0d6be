/*
 * Runs the launcher question, the opening of paths, the reveal in a file manager and the checks of
 * archive members and link targets against a real App, and judges them mostly by which programs
 * were started with which arguments. ActionStage sets up the App and a temporary environment.
 * Answers from workers arrive through the event loop, so a test turns that loop until a condition
 * holds before it looks at the state. Where run.test_mode is set, the tests compare the texts in
 * run.recorded_actions instead of started programs. The last two tests need no App: they install
 * the file manager's script and service file into a temporary folder and run the script or compare
 * the text.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "../../kvn-platform/tests/program_recorder.h"
#include "app/app_state.h"
#include "entry/menu_entry.h"
#include "entry_check/unpack_and_open.h"
#include "file_manager/file_manager_actions.h"
#include "file_manager/reveal.h"
#include "file_work/file_action_run.h"
#include "launcher/launcher.h"
#include "desktop/launch_desktop.h"
#include "levels/menu_level.h"
#include "menu_window/menu_window.h"
#include "open_entry/open_path.h"
#include "test_support.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"
#include "ui_loop_support.h"
#include "showing_probe.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;

// Only the permission bits are kept: a regular file of mode 0640 has st_mode 0100640, and the mask
// 07777 drops the file type so that the result compares with a plain octal literal. The struct
// starts zeroed, so a path that cannot be read gives 0, which no test expects.
mode_t launcher_mode(const fs::path& path) {
    struct stat st{};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// An App with its menu window, shown, a temporary home for launchers, recorders on the PATH
// (xdg-open among them) and nothing installed: every launcher here is untrusted until it is
// made executable.
struct ActionStage {
    // dir comes first because the recorder and the variables below are built from its path.
    // Members are destroyed in reverse order, so the folder also goes last, after everything that
    // points into it.
    test::TempDir dir{"kvn-launcher"};
    test::UiLoop loop;
    test::ProgramRecorder rec{dir.path()};
    test::ScopedEnv data_home{"XDG_DATA_HOME", (dir / "data").string()};
    test::ScopedEnv data_dirs{"XDG_DATA_DIRS", (dir / "system").string()};
    // The recorder's folder stands before the system's, so its xdg-open is found before an
    // installed one. The system folders stay on the list because the tests also need real tools
    // such as python3 and sh.
    test::ScopedEnv path{"PATH", rec.bin().string() + ":/usr/bin:/bin"};
    // Archive members unpack here, so that none is left in the machine's temporary folder.
    test::ScopedEnv tmp{"TMPDIR", dir.path().string()};
    std::shared_ptr<App> app;
    // The checks of entries, answering to the menus' opening as the menus' own do.
    std::unique_ptr<EntryChecker> checks;

    ActionStage() {
        rec.install("xdg-open");
        rec.install("tool");
        auto window = build_menu_window();
        EXPECT_TRUE(window) << (window ? "" : window.error());
        AppSetup setup;
        setup.config = std::make_shared<const Config>(default_config());
        setup.config_path = dir / "config.toml";
        setup.keys_mode = true;
        // A failed EXPECT does not leave the constructor, so the window is only taken out when
        // there is one.
        if (window) setup.menu_window = *window;
        app = build_app_state(std::move(setup));
        // The flag is set by hand because no test here opens the main menu. Tests that need a
        // level append it themselves, and tests about a closed menu set the flag back to false.
        show_state(app->menu.showing()).menu_shown = true;
        checks =
            std::make_unique<EntryChecker>(app->menu.levels(), app->menu.notices(), app->menu.showing(), app->menu.opening());
    }
    ~ActionStage() {
        // The menus first: the checks' late answers go with them.
        app.reset();
        // Both resets are written out because the order matters: left to the members' own
        // destruction, checks would go before app, being declared after it.
        checks.reset();
        drop_app_state();
    }

    // Exec names the recorder "tool" with the launcher's own name as first argument, then %F, so a
    // record tells which launcher ran: launcher("Spiel", 0644) started without files records
    // {"Spiel"}. The name stands unquoted in Exec and must therefore hold no blanks. The chmod
    // after the writing gives exactly `mode`, whatever the umask is.
    fs::path launcher(const std::string& name, mode_t mode) const {
        // This local hides the member `path`, which holds the PATH variable.
        const fs::path path = dir / (name + ".desktop");
        test::write_file(path, "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" +
                                   (rec.bin() / "tool").string() + " " + name + " %F\n");
        ::chmod(path.c_str(), mode);
        return path;
    }

    // Until the "open" worker's answers are in: tracked, logged or asked about.
    bool opened() { return loop.run_until([&] { return app->menu.opening().state().opening.empty(); }); }

    // Asks without waiting for the dialog's window.
    LauncherQuestionWindow& start_asking(const fs::path& path, std::vector<fs::path> dropped = {}) {
        // This call starts nothing: for a launcher that is not trusted it hands back an Untrusted
        // outcome, and the question is asked about the launcher in it. Callers must pass a file
        // without execute permission, since std::get throws for an outcome of another kind.
        auto outcome = launch_desktop_entry(path, {}, false);
        EXPECT_TRUE(outcome && std::holds_alternative<Untrusted>(*outcome)) << path;
        app->menu.launcher().ask(std::get<Untrusted>(*outcome).launcher, std::move(dropped));
        EXPECT_TRUE(app->menu.launcher().dialog());
        // The dialog belongs to the App, so the reference must not be used after the stage is
        // gone. A later question gets the same object, with new texts.
        return *app->menu.launcher().dialog();
    }

    // The question's dialog, its window made and shown.
    LauncherQuestionWindow& ask(const fs::path& path, std::vector<fs::path> dropped = {}) {
        LauncherQuestionWindow& dialog = start_asking(path, std::move(dropped));
        // The window is made over later turns of the loop. When it never comes, the EXPECT only
        // reports it and the dialog is still returned, which is why tests that dereference
        // window() check it for null first.
        EXPECT_TRUE(loop.run_until([&] { return dialog.window() != nullptr; })) << "the window was never made";
        return dialog;
    }
};

TEST(LauncherQuestion, AsksAndMarkTrustedMakesTheLauncherExecutableForReadersAndStartsIt) {
    ActionStage stage;
    const fs::path path = stage.launcher("Notizen", 0640);

    LauncherQuestionWindow& dialog = stage.ask(path);
    ASSERT_NE(dialog.window(), nullptr);
    QQuickWindow& window = *dialog.window();
    LauncherQuestionModel& question = dialog.question();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(question.launcher_name(), QStringLiteral("Notizen"));
    EXPECT_EQ(question.launcher_command(), QString::fromStdString((stage.rec.bin() / "tool").string() + " Notizen %F"));
    EXPECT_FALSE(question.has_dropped_files());

    // Emitting the model's signal stands for the click on the button. The dialog must be hidden by
    // the time the emit returns, as no turn of the loop lies between this line and the next.
    Q_EMIT question.mark_trusted();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(stage.opened());
    // The end of the opening only means that the program was launched. It writes its record as a
    // process of its own, so the record has to be waited for.
    auto records = stage.rec.wait_for(1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records.begin()->second.args, std::vector<std::string>{"Notizen"});
    // Execute permission follows read permission: in 0640 the owner and the group may read, so
    // each gains the execute bit and the file becomes 0750. The others could not read and gain
    // nothing.
    EXPECT_EQ(launcher_mode(path), 0750u);
    EXPECT_TRUE(launcher_trusted(path)) << "the next open starts without a question";

    // A second click on the hidden dialog's button does nothing.
    Q_EMIT question.start_anyway();
    EXPECT_EQ(stage.rec.all().size(), 1u);
}

TEST(LauncherQuestion, StartAnywayStartsOnceAndLeavesTheFileAsItWas) {
    ActionStage stage;
    const fs::path path = stage.launcher("Rechner", 0644);
    Q_EMIT stage.ask(path).question().start_anyway();
    EXPECT_TRUE(stage.opened());
    EXPECT_EQ(stage.rec.wait_for(1).size(), 1u);
    // This answer counts for one start only. The mode keeps its 0644, and with no execute bit the
    // launcher is still untrusted afterwards.
    EXPECT_EQ(launcher_mode(path), 0644u);
    EXPECT_FALSE(launcher_trusted(path)) << "opening it again asks again";
}

// Opened from the menu, the launcher fails its trust test on the worker; after the answer it
// starts as an opened entry: once, without a second question, and tracked.
TEST(LauncherQuestion, AnAnsweredLauncherStartsOnceAsATrackedStart) {
    ActionStage stage;
    const fs::path path = stage.launcher("Spiel", 0644);
    stage.app->menu.opening().open_path(path, std::nullopt, path, std::chrono::steady_clock::now(),
                                        OpenMode::default_route);
    // The refusal comes from the worker, so the wait is for the question itself. Only after it has
    // arrived does the missing pending start below mean that a refused start is not tracked.
    ASSERT_TRUE(stage.loop.run_until([&] { return stage.app->menu.launcher().pending().has_value(); }));
    EXPECT_FALSE(stage.app->menu.levels().pending_start()) << "a refused start is not tracked";
    EXPECT_TRUE(stage.rec.all().empty());

    Q_EMIT stage.app->menu.launcher().dialog()->question().start_anyway();
    ASSERT_TRUE(stage.opened());
    EXPECT_EQ(stage.app->menu.levels().pending_start(), path);
    // Looked at after opened(), because a second failed trust test would have put up its question
    // by then.
    EXPECT_FALSE(stage.app->menu.launcher().pending()) << "asked again";
    auto records = stage.rec.wait_for(1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records.begin()->second.args, std::vector<std::string>{"Spiel"});
    EXPECT_EQ(launcher_mode(path), 0644u);
}

// The MIME lists are read and the handler started on the worker; the start is tracked from
// the call on, and a second open of the same entry meanwhile starts nothing.
TEST(OpenPath, TheListedHandlerStartsOffTheUiThreadAndIsTrackedOnItsAnswer) {
    ActionStage stage;
    test::ScopedEnv config_home{"XDG_CONFIG_HOME", (stage.dir / "config").string()};
    // The types of file names come from the system's MIME database.
    test::ScopedEnv data_dirs{"XDG_DATA_DIRS", (stage.dir / "system").string() + ":/usr/share"};
    const fs::path viewer = stage.rec.install("viewer");
    // A file type's handler takes two files: the desktop file in applications/ below
    // XDG_DATA_HOME, which the stage has set to dir/data, and the mimeapps.list below
    // XDG_CONFIG_HOME that names it as the default for text/plain.
    test::write_file(stage.dir / "data/applications/kvn-viewer.desktop",
                     "[Desktop Entry]\nType=Application\nName=Viewer\nExec=" + viewer.string() +
                         " %f\nMimeType=text/plain;\n");
    test::write_file(stage.dir / "config/mimeapps.list", "[Default Applications]\ntext/plain=kvn-viewer.desktop\n");
    // The blanks in the name show that %f hands the path over as one argument: the record below
    // must hold a single string.
    const fs::path note = stage.dir / "Notiz a b.txt";
    test::write_file(note, "x");
    show_state(stage.app->menu.showing()).menu_shown = true;

    const auto click = std::chrono::steady_clock::now();
    // Both calls come without a turn of the loop between them, so the first one's answer cannot
    // have been taken when the second arrives. The second must be held back, which the single
    // record further down proves.
    stage.app->menu.opening().open_path(note, std::nullopt, note, click, OpenMode::default_route);
    stage.app->menu.opening().open_path(note, std::nullopt, note, click, OpenMode::default_route);
    // Still no turn of the loop: the entry is tracked by the call itself, not first by the
    // worker's answer.
    EXPECT_EQ(stage.app->menu.levels().pending_start(), note);
    ASSERT_TRUE(stage.opened());
    EXPECT_EQ(stage.app->menu.levels().pending_start(), note);
    EXPECT_EQ(stage.app->menu.opening().state().start_click_time, click);
    auto records = stage.rec.wait_for(1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(fs::path(records.begin()->second.program).filename(), "viewer");
    EXPECT_EQ(records.begin()->second.args, std::vector<std::string>{note.string()});

    // The menu closed before the answer: nothing to track.
    stage.app->menu.levels().set_pending_start(std::nullopt);
    stage.app->menu.opening().open_path(note, std::nullopt, note, click, OpenMode::default_route);
    show_state(stage.app->menu.showing()).menu_shown = false;
    // Follows the closing of the menu while the answer is still outstanding. It drops the
    // tracking, not the start: the handler runs all the same.
    stage.app->menu.opening().drop_program_start();
    ASSERT_TRUE(stage.opened());
    EXPECT_FALSE(stage.app->menu.levels().pending_start());
    // One record from the first round and one from this one: the program did start, although
    // pending_start stayed empty.
    EXPECT_EQ(stage.rec.wait_for(2).size(), 2u);
}

TEST(LauncherQuestion, CancelEscapeAndCloseStartNothing) {
    ActionStage stage;
    const fs::path path = stage.launcher("Leer", 0644);
    using Answer = void (LauncherQuestionModel::*)();
    // A Qt signal is a public member function, so a pointer to it can be called like any other,
    // and one loop body covers both ways of declining.
    for (const Answer answer : {&LauncherQuestionModel::cancel, &LauncherQuestionModel::close_requested}) {
        LauncherQuestionModel& question = stage.ask(path, {"/a"}).question();
        (question.*answer)();
        EXPECT_FALSE(stage.app->menu.launcher().pending());
        // The late answers go to the same model after the question was closed. With nothing
        // pending they must neither start the launcher nor set its execute bit; the checks after
        // the loop cover both rounds.
        for (const Answer late : {&LauncherQuestionModel::start_anyway, &LauncherQuestionModel::mark_trusted})
            (question.*late)();
    }
    EXPECT_TRUE(stage.rec.all().empty());
    EXPECT_EQ(launcher_mode(path), 0644u);
    EXPECT_TRUE(stage.app->run.recorded_actions.empty());
}

TEST(LauncherQuestion, ANewerQuestionReplacesTheOpenOneInPlace) {
    ActionStage stage;
    // In test mode the start ends as a text in recorded_actions, so /a and /b need not exist.
    stage.app->run.test_mode = true;
    LauncherQuestionWindow& dialog = stage.ask(stage.launcher("Erster", 0644), {"/a"});
    ASSERT_NE(dialog.window(), nullptr);
    QQuickWindow& window = *dialog.window();
    EXPECT_TRUE(window.isVisible());
    const QPoint place = window.position();
    const fs::path second = stage.launcher("Zweiter", 0644);
    LauncherQuestionWindow& again = stage.ask(second, {"/a", "/b"});
    EXPECT_EQ(&again, &dialog) << "one dialog per run";
    EXPECT_EQ(dialog.question().launcher_name(), QStringLiteral("Zweiter"));
    EXPECT_TRUE(dialog.question().has_dropped_files());
    // The window is reused where it stands, so a dialog the user has moved does not jump when a
    // newer question arrives.
    EXPECT_EQ(window.position(), place);

    Q_EMIT dialog.question().start_anyway();
    // One text for two questions: the answer counts for the newer launcher with its own two files,
    // and the replaced question leaves nothing behind.
    EXPECT_EQ(stage.app->run.recorded_actions,
              std::vector<std::string>{"würde mit " + second.string() + " öffnen: /a, /b"});
}

// The window is made over later turns: meanwhile the question keeps the menu open and takes a
// newer question's texts; one closed before its window is there never shows.
TEST(LauncherQuestion, AQuestionWhoseWindowIsStillBeingMadeCountsAsOpen) {
    {
        // The inner scope ends this stage before the second one is built, so that two Apps and two
        // sets of environment variables never overlap.
        ActionStage stage;
        stage.app->run.test_mode = true;
        LauncherQuestionWindow& dialog = stage.start_asking(stage.launcher("Erster", 0644));
        // start_asking() returns without a turn of the loop, so the window cannot be finished yet.
        // The question must nevertheless already count as an open dialog.
        EXPECT_TRUE(dialog.building());
        EXPECT_TRUE(stage.app->menu.dialog_open());
        const fs::path second = stage.launcher("Zweiter", 0644);
        EXPECT_EQ(&stage.start_asking(second, {"/a"}), &dialog) << "one window under way";
        ASSERT_TRUE(stage.loop.run_until([&] { return dialog.window() && dialog.window()->isVisible(); }));
        EXPECT_EQ(dialog.question().launcher_name(), QStringLiteral("Zweiter"));
        EXPECT_TRUE(dialog.question().has_dropped_files());
        EXPECT_TRUE(stage.app->menu.dialog_open());
        Q_EMIT dialog.question().start_anyway();
        EXPECT_EQ(stage.app->run.recorded_actions,
                  std::vector<std::string>{"würde mit " + second.string() + " öffnen: /a"});
    }
    ActionStage stage;
    LauncherQuestionWindow& unseen = stage.start_asking(stage.launcher("Leer", 0644));
    stage.app->menu.launcher().close_question();
    EXPECT_FALSE(stage.app->menu.dialog_open());
    // Closing the question does not stop the making of its window: it still comes into being, as
    // the next check shows. The settle() after it gives a late show its chance before the window
    // is found hidden.
    ASSERT_TRUE(stage.loop.run_until([&] { return !unseen.building(); }));
    ASSERT_NE(unseen.window(), nullptr);
    stage.loop.settle();
    EXPECT_FALSE(unseen.window()->isVisible());
    EXPECT_FALSE(stage.app->menu.dialog_open());
}

// The question may stay open after the menu closed: the restart into an installed update
// waits for its answer instead of ending the program under it.
TEST(LauncherQuestion, AnOpenQuestionHoldsOffTheUpdateRestart) {
    ActionStage stage;
    stage.app->run.test_mode = true;
    // The stage marks the menu as shown. That is taken back so that the question alone decides,
    // and the first check confirms that a restart is due without one.
    show_state(stage.app->menu.showing()).menu_shown = false;
    const Showing& showing = stage.app->menu.showing();
    EXPECT_TRUE(update_restart_due(showing));
    LauncherQuestionWindow& dialog = stage.start_asking(stage.launcher("Leer", 0644));
    EXPECT_FALSE(update_restart_due(showing)) << "while its window is made";
    ASSERT_TRUE(stage.loop.run_until([&] { return dialog.window() && dialog.window()->isVisible(); }));
    EXPECT_FALSE(update_restart_due(showing));
    Q_EMIT dialog.question().cancel();
    // The cancel must take effect within the emit, since no turn of the loop follows before this
    // check.
    EXPECT_TRUE(update_restart_due(showing));
}

TEST(LauncherQuestion, DroppedFilesReachTheLauncherAsItsArguments) {
    ActionStage stage;
    const fs::path path = stage.launcher("Viewer", 0644);
    // Blanks, a semicolon and a command substitution would split the name or run something if the
    // command line went through a shell. As an argument of its own the path arrives unchanged,
    // after the launcher's name.
    const fs::path odd = stage.dir / "a b; $(touch x).txt";
    test::write_file(odd, "x");
    Q_EMIT stage.ask(path, {odd}).question().start_anyway();
    auto records = stage.rec.wait_for(1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records.begin()->second.args, (std::vector<std::string>{"Viewer", odd.string()}));
}

// Stands in for the desktop's file manager on the private bus and keeps what it was asked.
class FileManagerStandIn : public QDBusVirtualObject {
public:
    QStringList shown;

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        // Returning false leaves a message to QtDBus as not handled. The test for empty arguments
        // also protects constFirst() below, which needs a list with at least one element.
        if (message.interface() != QStringLiteral("org.freedesktop.FileManager1") ||
            message.member() != QStringLiteral("ShowItems") || message.arguments().isEmpty()) {
            return false;
        }
        shown += message.arguments().constFirst().toStringList();
        // A D-Bus method call expects a reply; without one, a caller that waits for it would run
        // into its timeout.
        connection.send(message.createReply());
        return true;
    }
};

TEST(Reveal, TheDesktopFileManagerSelectsTheItemElseItsFolderOpens) {
    ActionStage stage;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) GTEST_SKIP() << "no session bus";
    const fs::path item = stage.dir / "Ä b.txt";
    test::write_file(item, "x");

    FileManagerStandIn stand_in;
    // The object is registered before the service name, so whoever sees the name on the bus also
    // finds an object behind it.
    ASSERT_TRUE(bus.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), &stand_in));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    reveal_path(stage.app->run, item);
    EXPECT_TRUE(stage.loop.run_until([&] { return !stand_in.shown.isEmpty(); }));
    // The item travels as a file URI with its UTF-8 bytes percent-encoded: "Ä" is C3 84 and
    // becomes %C3%84, and the blank becomes %20.
    EXPECT_EQ(stand_in.shown, QStringList{QString::fromStdString("file://" + stage.dir.path().string() + "/%C3%84%20b.txt")});
    // With the name gone from the bus, the next reveal finds no file manager and falls back to
    // xdg-open. That gets the folder, not the item, because opening the file itself would start
    // its program. The object is unregistered too, as stand_in ends with this test.
    bus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
    bus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
    EXPECT_TRUE(stage.rec.all().empty());

    reveal_path(stage.app->run, item);
    auto records = stage.rec.wait_for(1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records.begin()->second.args, std::vector<std::string>{stage.dir.path().string()});
}

TEST(Reveal, ConfiguredFileManagerArchiveMembersAndTestMode) {
    ActionStage stage;
    const fs::path archive = stage.dir / "a.zip";
    test::write_file(archive, "PK");
    const fs::path nemo = stage.rec.install("nemo");
    Config config = default_config();
    config.file_manager = nemo.string();
    // %1 stands for the path to show. The text is split into separate arguments, so the program
    // receives {"--select", path}.
    config.file_manager_args = "--select %1";
    config.file_manager_reveal = true;
    stage.app->run.effective_config = std::make_shared<const Config>(config);

    // The path runs on inside the zip, where no file manager can select anything. The archive
    // file, the last part that exists on disk, is shown in its place.
    reveal_path(stage.app->run, archive / "docs/x.txt");
    auto records = stage.rec.wait_for(1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records.begin()->second.args, (std::vector<std::string>{"--select", archive.string()}));

    stage.app->run.test_mode = true;
    reveal_path(stage.app->run, "/home/u/x.txt");
    config.file_manager_reveal = false;
    // Each configuration in force is a constant copy of its own. Changing the local config alone
    // has no effect until a new copy is put in place.
    stage.app->run.effective_config = std::make_shared<const Config>(config);
    reveal_path(stage.app->run, "/home/u/x.txt");
    EXPECT_EQ(stage.app->run.recorded_actions,
              (std::vector<std::string>{"würde zeigen in nemo: /home/u/x.txt", "würde zeigen: /home/u/x.txt"}));
}

TEST(EntryCheck, AnArchiveMemberOpensFromItsUnpackedCopy) {
    ActionStage stage;
    const fs::path archive = stage.dir / "docs.zip";
    // The archive is built by Python's zipfile module, so python3 has to be on the PATH. The
    // archive's path goes in as an argument in single quotes, apart from the script's own text.
    const std::string make = "python3 -c \"import zipfile,sys; z=zipfile.ZipFile(sys.argv[1],'w'); "
                             "z.writestr('inner/note.txt','hallo'); z.close()\" '" +
                             archive.string() + "'";
    ASSERT_EQ(std::system(make.c_str()), 0);

    const fs::path folder = archive / "inner";
    // The appended level is the first one, which is the level 0 named in the call to
    // unpack_and_open() below.
    stage.app->menu.levels().append_level(new_menu_level(folder, 300));
    MenuEntry entry = make_boxed_entry(folder / "note.txt", "note.txt");
    entry.in_archive = 1;
    stage.checks->unpack_and_open(0, entry);

    // The answer comes through the event loop; the member's row is the one that shows busy.
    show_state(stage.app->menu.showing()).menu_shown = true;
    EXPECT_TRUE(stage.loop.run_until([&] { return !stage.rec.all().empty(); }));
    EXPECT_TRUE(stage.opened());
    // The start is tracked under the member's path inside the archive, the one its row carries,
    // while the program gets the path of the unpacked copy. The copy keeps the file name, by which
    // a program or user can recognise it.
    EXPECT_EQ(stage.app->menu.levels().pending_start(), folder / "note.txt");
    auto records = stage.rec.all();
    ASSERT_EQ(records.size(), 1u);
    const auto& args = records.begin()->second.args;
    ASSERT_EQ(args.size(), 1u);
    EXPECT_NE(args[0], (folder / "note.txt").string());
    EXPECT_EQ(fs::path(args[0]).filename(), "note.txt");
    EXPECT_EQ(test::read_file(args[0]), "hallo");
}

// The failed unpack reaches the opening as a failure: logged, and the archive itself opens.
TEST(EntryCheck, ADamagedArchiveReachesTheOpeningAsAnError) {
    ActionStage stage;
    const fs::path archive = stage.dir / "docs.zip";
    test::write_file(archive, "not an archive");
    stage.app->menu.levels().append_level(new_menu_level(archive, 300));
    MenuEntry entry = make_boxed_entry(archive / "x.txt", "x.txt");
    entry.in_archive = 1;
    // The wait for the started program is part of the logged block: the unpack fails on a worker,
    // and its message would be missed if the capture ended right after the call.
    const std::string log = test::logged([&] {
        stage.checks->unpack_and_open(0, entry);
        // The opening holds the archive only while its start is under way, which a loaded
        // machine may pass within one turn of the loop: the started program is what lasts.
        EXPECT_TRUE(stage.loop.run_until([&] { return !stage.rec.all().empty(); }));
    });
    EXPECT_NE(log.find("Entpacken fehlgeschlagen (" + (archive / "x.txt").string() + "): "), std::string::npos) << log;
    EXPECT_TRUE(stage.opened());
    auto records = stage.rec.wait_for(1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records.begin()->second.args, std::vector<std::string>{archive.string()});
}

// A member held back while its unpack is under way is free again once that unpack answered:
// the next request unpacks and opens it again.
TEST(EntryCheck, AMemberOpensAgainAfterItsUnpackAnswered) {
    ActionStage stage;
    const fs::path archive = stage.dir / "good.zip";
    const std::string make = "python3 -c \"import zipfile,sys; z=zipfile.ZipFile(sys.argv[1],'w'); "
                             "z.writestr('note.txt','hallo'); z.close()\" '" + archive.string() + "'";
    ASSERT_EQ(std::system(make.c_str()), 0);
    show_state(stage.app->menu.showing()).menu_shown = true;
    stage.app->menu.levels().append_level(new_menu_level(archive, 300));
    MenuEntry entry = make_boxed_entry(archive / "note.txt", "note.txt");
    entry.in_archive = 1;
    stage.checks->check_and_open(0, entry);
    EXPECT_TRUE(stage.loop.run_until([&] { return stage.rec.all().size() == 1; }));
    // Past the worker's answer, which frees the member: on a loaded machine the started program
    // may have run before the answer was taken, and a request until then is held back.
    EXPECT_TRUE(stage.loop.run_until([&] { return stage.app->menu.levels().pending_start().has_value(); }));
    stage.checks->check_and_open(0, entry);
    // Records pile up over the test, so the second run of the program shows as a count of 2.
    EXPECT_TRUE(stage.loop.run_until([&] { return stage.rec.all().size() == 2; })) << stage.rec.all().size();
}

// A member the archive no longer holds warns; any other unpack failure opens the archive
// itself, tracked as the member's start.
TEST(EntryCheck, AMemberThatCannotBeUnpackedWarnsOrOpensItsArchive) {
    ActionStage stage;
    // Points the configuration at a folder without a mimeapps.list, so that no default handler of
    // the machine's user takes the archive in place of xdg-open.
    test::ScopedEnv config_home{"XDG_CONFIG_HOME", (stage.dir / "config").string()};
    const fs::path good = stage.dir / "good.zip";
    const std::string make = "python3 -c \"import zipfile,sys; z=zipfile.ZipFile(sys.argv[1],'w'); "
                             "z.writestr('note.txt','hallo'); z.close()\" '" + good.string() + "'";
    ASSERT_EQ(std::system(make.c_str()), 0);
    const fs::path damaged = stage.dir / "damaged.zip";
    test::write_file(damaged, "not an archive");
    show_state(stage.app->menu.showing()).menu_shown = true;

    struct Case {
        fs::path archive;
        std::string member;
        bool warns;
    };
    for (const Case& c : {Case{good, "gone.txt", true}, Case{damaged, "x.txt", false}}) {
        stage.app->menu.levels().drop_levels_from(0);
        stage.app->menu.levels().append_level(new_menu_level(c.archive, 300));
        MenuEntry entry = make_boxed_entry(c.archive / c.member, c.member);
        entry.in_archive = 1;
        stage.checks->unpack_and_open(0, entry);
        // The warning, or the archive's start tracked: the busy notice may come first.
        ASSERT_TRUE(stage.loop.run_until([&] {
            // A busy notice also fills notice_text, so the text alone would end the wait too
            // early. Only the error flag or a tracked start marks the final answer.
            return stage.app->menu.levels().at(0).notice_is_error || stage.app->menu.levels().pending_start().has_value();
        })) << c.archive;
        const MenuLevel& level = stage.app->menu.levels().at(0);
        if (c.warns) {
            EXPECT_EQ(level.notice_text, tr(ui_context(), txt::target_not_found).toStdString());
            EXPECT_TRUE(level.notice_is_error);
            EXPECT_FALSE(stage.app->menu.levels().pending_start());
        } else {
            EXPECT_EQ(stage.app->menu.levels().pending_start(), c.archive / c.member);
        }
    }
    // Only the damaged archive was handed to the desktop's opener.
    auto records = stage.rec.wait_for(1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records.begin()->second.args, std::vector<std::string>{damaged.string()});
}

// A link target is looked at on the "probe" thread: there, it opens; gone, a warning; on a
// drive that does not answer, the busy notice and then the silent-target warning, while the
// UI thread goes on. The hung look's late answer changes nothing.
TEST(EntryCheck, ALinkTargetIsLookedAtOffTheUiThread) {
    ActionStage stage;
    stage.app->run.test_mode = true;
    const fs::path folder = stage.dir / "Links";
    fs::create_directories(folder);
    const fs::path there = stage.dir / "ziel.txt";
    test::write_file(there, "x");
    // The gate keeps the probe hanging until the test releases it. Its future is shared because
    // the probe is a copied callable, and a plain future can only be moved. `answered` lives in a
    // shared_ptr so that a probe thread that outlasts the test still writes to existing memory.
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    auto answered = std::make_shared<std::atomic<bool>>(false);
    const auto text = [](TextId id) { return "Meldung: " + tr(ui_context(), id).toStdString(); };

    struct Case {
        const char* what;
        fs::path target;
        bool dead;
        std::vector<std::string> recorded;
    };
    // The link file itself is never written: test mode records its opening, and only the target is
    // looked at. The record names the link, not the target.
    const fs::path link = folder / "x.lnk";
    const Case cases[] = {
        {"there", there, false, {"würde öffnen: " + link.string()}},
        {"gone", stage.dir / "weg.txt", false, {text(txt::target_not_found)}},
        {"dead drive", "/mnt/tot/ziel.txt", true, {text(txt::loading), text(txt::target_not_responding)}},
    };
    for (const Case& c : cases) {
        stage.app->run.recorded_actions.clear();
        stage.app->menu.levels().drop_levels_from(0);
        stage.app->menu.levels().append_level(new_menu_level(folder, 300));
        MenuEntry entry = make_boxed_entry(link, "x.lnk");
        entry.set_link_target(c.target);
        EntryCheckSetup setup;
        // The dead drive gets short times in a fixed order: busy after 20 ms, given up after 300
        // ms, hence first the loading text and then the warning. The other cases get 30 seconds
        // for both, so that a slow machine adds no busy notice to what they expect.
        setup.busy_after = c.dead ? std::chrono::milliseconds(20) : std::chrono::milliseconds(30'000);
        setup.link_limit = std::chrono::milliseconds(c.dead ? 300 : 30'000);
        if (c.dead) {
            setup.link_probe = [gate, answered](const fs::path&) {
                // The wait has an end of its own, so the probe's thread does not hang for good if
                // the release never comes.
                gate.wait_for(std::chrono::seconds(60));
                *answered = true;
                return std::uint8_t{0};
            };
        }
        stage.checks->unpack_and_open(0, entry, setup);
        // Had the probe run on the calling thread, it would have sat out the gate and set the flag
        // before the call returned.
        EXPECT_FALSE(*answered) << "the UI thread waited for the look";
        // The wait accepts more texts than expected. After settle() the exact comparison then
        // catches a surplus one, such as a second warning.
        EXPECT_TRUE(stage.loop.run_until([&] { return stage.app->run.recorded_actions.size() >= c.recorded.size(); }))
            << c.what;
        stage.loop.settle();
        EXPECT_EQ(stage.app->run.recorded_actions, c.recorded) << c.what;
    }
    // Only now does the hung probe return. Once its flag is set, settle() lets its late answer
    // through the loop, and the list must still hold just the two texts of the dead drive.
    release.set_value();
    ASSERT_TRUE(stage.loop.run_until([&] { return answered->load(); }));
    stage.loop.settle();
    EXPECT_EQ(stage.app->run.recorded_actions, cases[2].recorded);
}

// The folder the file manager hands over reaches the program as one argument, whatever its
// name holds: nothing of it runs as shell code.
TEST(FileManagerActions, TheScriptHandsTheChosenFolderOverAsOneArgument) {
    test::TempDir dir("kvn-fm-script");
    const fs::path program = dir / "it's a program";
    // Each argument is written with a NUL byte after it. No argument can contain that byte, so the
    // file shows exactly where one ends, even with blanks and quotes in it.
    test::write_file(program, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done >\"$ARGS_OUT\"\n");
    fs::permissions(program, fs::perms::owner_all);
    install_file_manager_actions_at("Set as menu folder", program, dir.path());
    const fs::path script = dir / "nautilus/scripts/Set as menu folder";
    const std::string folder = dir.path().string() + "/a \"b\" $(touch pwned) `touch pwned2`; ' c";
    // The folder's name reaches the shell only through the variable F. The result of expanding
    // "$F" is not read as code again, so a file named pwned could only come from the installed
    // script. The cd makes the relative names args, pwned and pwned2 land in the temporary folder.
    const std::string run = "cd '" + dir.path().string() + "' && ARGS_OUT=args NAUTILUS_SCRIPT_SELECTED_FILE_PATHS=\"$F\" '" +
                            script.string() + "'";
    // The file manager passes the selection as one path per line. The script takes the first line,
    // so the second path must not show up among the arguments.
    test::ScopedEnv chosen("F", folder + "\n/second/selection\n");
    ASSERT_EQ(std::system(run.c_str()), 0);
    // The length is given because a string made from the literal alone would stop at the NUL:
    // "--set-root" has 10 characters, and with its NUL that makes 11.
    EXPECT_EQ(test::read_file(dir / "args"), std::string("--set-root\0", 11) + folder + std::string(1, '\0'));
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    EXPECT_FALSE(fs::exists(dir / "pwned2"));
}

TEST(FileManagerActions, WritesRenamesAndRemovesOnlyItsOwnFiles) {
    test::TempDir dir("kvn-fm-actions");
    const fs::path program = "/opt/it's/korvelin";
    const fs::path scripts = dir / "nautilus/scripts";
    const fs::path service = dir / "kio/servicemenus/korvelin.desktop";
    // A script of someone else's in the same folder; it has to outlast the installs, the renaming
    // and the removal below.
    test::write_file(scripts / "fremd", "#!/bin/sh\necho fremd\n");

    install_file_manager_actions_at("Als Menüordner festlegen", program, dir.path());
    const fs::path german = scripts / "Als Menüordner festlegen";
    // The apostrophe in the program's path needs shell quoting: the single-quoted string is
    // closed, \' adds the character and a new one opens, so it's becomes 'it'\''s'. With nothing
    // selected, dir is empty and ${dir:-$PWD} falls back to the current folder.
    EXPECT_EQ(test::read_file(german),
              "#!/bin/sh\n# Korvelin: Als Menüordner festlegen\n"
              "dir=$(printf '%s' \"$NAUTILUS_SCRIPT_SELECTED_FILE_PATHS\" | head -n 1)\n"
              "exec '/opt/it'\\''s/korvelin' --set-root \"${dir:-$PWD}\"\n");
    EXPECT_EQ(launcher_mode(german), 0755u);
    // Exec in a desktop file has quoting rules of its own: inside double quotes the apostrophe
    // stands as it is, so the same path is written differently here than in the script.
    EXPECT_EQ(test::read_file(service),
              "[Desktop Entry]\nType=Service\nMimeType=inode/directory;\nActions=setRoot;\nX-KDE-Priority=TopLevel\n\n"
              "[Desktop Action setRoot]\nName=Als Menüordner festlegen\nIcon=folder\n"
              "Exec=\"/opt/it's/korvelin\" --set-root %f\n");

    // The label is also the script's file name, so a new label means a new file and the old one
    // has to go. The service file keeps its name and only has its contents rewritten.
    install_file_manager_actions_at("Set as menu folder", program, dir.path());
    EXPECT_FALSE(fs::exists(german));
    EXPECT_TRUE(fs::exists(scripts / "Set as menu folder"));
    EXPECT_NE(test::read_file(service).find("Name=Set as menu folder\n"), std::string::npos);

    // Joined to the scripts folder as it stands, this label would resolve to nautilus/escape, one
    // folder too high. No file may appear there.
    install_file_manager_actions_at("../escape", program, dir.path());
    EXPECT_FALSE(fs::exists(dir / "nautilus/escape"));

    // No label means removal: both the script and the service file disappear, while the foreign
    // script stays.
    install_file_manager_actions_at(std::nullopt, program, dir.path());
    EXPECT_FALSE(fs::exists(service));
    EXPECT_FALSE(fs::exists(scripts / "Set as menu folder"));
    EXPECT_TRUE(fs::exists(scripts / "fremd"));
}

}  // namespace
}  // namespace kvn
