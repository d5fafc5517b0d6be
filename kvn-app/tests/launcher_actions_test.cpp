#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QStringList>

#include <cstdlib>
#include <string>
#include <vector>

#include "../../kvn-platform/tests/program_recorder.h"
#include "app_state.h"
#include "entry/menu_entry.h"
#include "entry_check/unpack_and_open.h"
#include "file_manager/file_manager_actions.h"
#include "file_manager/reveal.h"
#include "launcher/launcher_question.h"
#include "linux/launch_desktop.h"
#include "menu/menu_level.h"
#include "test_support.h"
#include "ui_loop_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;

mode_t launcher_mode(const fs::path& path) {
    struct stat st{};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// An App with a temporary home for launchers, recorders on the PATH (xdg-open among them)
// and nothing installed: every launcher here is untrusted until it is made executable.
struct ActionStage {
    test::TempDir dir{"kvn-launcher"};
    test::UiLoop loop;
    test::ProgramRecorder rec{dir.path()};
    test::ScopedEnv data_home{"XDG_DATA_HOME", (dir / "data").string()};
    test::ScopedEnv data_dirs{"XDG_DATA_DIRS", (dir / "system").string()};
    test::ScopedEnv path{"PATH", rec.bin().string() + ":/usr/bin:/bin"};
    std::shared_ptr<App> app;
    QQmlEngine engine;

    ActionStage() {
        rec.install("xdg-open");
        rec.install("tool");
        app = test::build_hooked_app(dir / "config.toml", {});
        app->raw_config = std::make_shared<const Config>(default_config());
        app->effective_config = app->raw_config;
        app->hooks.menu_shown = [] { return true; };
    }
    ~ActionStage() {
        if (app->launcher_dialog) app->launcher_dialog->dialog.reset();
        app.reset();
        drop_app_state();
    }

    fs::path launcher(const std::string& name, mode_t mode) const {
        const fs::path path = dir / (name + ".desktop");
        test::write_file(path, "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" +
                                   (rec.bin() / "tool").string() + " " + name + " %F\n");
        ::chmod(path.c_str(), mode);
        return path;
    }

    QQuickWindow& ask(const fs::path& path, std::vector<fs::path> dropped = {}) {
        auto outcome = launch_desktop_entry(path, {}, false);
        EXPECT_TRUE(outcome && std::holds_alternative<Untrusted>(*outcome)) << path;
        show_launcher_question(*app, std::get<Untrusted>(*outcome).launcher, std::move(dropped), &engine);
        EXPECT_TRUE(app->launcher_dialog && app->launcher_dialog->dialog);
        return *app->launcher_dialog->dialog->window();
    }
};

TEST(LauncherQuestion, AsksAndMarkTrustedMakesTheLauncherExecutableForReadersAndStartsIt) {
    ActionStage stage;
    const fs::path path = stage.launcher("Notizen", 0640);

    QQuickWindow& window = stage.ask(path);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.property("launcher_name").toString(), QStringLiteral("Notizen"));
    EXPECT_EQ(window.property("launcher_command").toString(),
              QString::fromStdString((stage.rec.bin() / "tool").string() + " Notizen %F"));
    EXPECT_FALSE(window.property("has_dropped_files").toBool());

    QMetaObject::invokeMethod(&window, "mark_trusted");
    EXPECT_FALSE(window.isVisible());
    auto records = stage.rec.wait_for(1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records.begin()->second.args, std::vector<std::string>{"Notizen"});
    EXPECT_EQ(launcher_mode(path), 0750u);
    EXPECT_TRUE(launcher_trusted(path)) << "the next open starts without a question";

    // A second click on the hidden dialog's button does nothing.
    QMetaObject::invokeMethod(&window, "start_anyway");
    EXPECT_EQ(stage.rec.all().size(), 1u);
}

TEST(LauncherQuestion, StartAnywayStartsOnceAndLeavesTheFileAsItWas) {
    ActionStage stage;
    const fs::path path = stage.launcher("Rechner", 0644);
    QMetaObject::invokeMethod(&stage.ask(path), "start_anyway");
    EXPECT_EQ(stage.rec.wait_for(1).size(), 1u);
    EXPECT_EQ(launcher_mode(path), 0644u);
    EXPECT_FALSE(launcher_trusted(path)) << "opening it again asks again";
}

TEST(LauncherQuestion, CancelEscapeAndCloseStartNothing) {
    ActionStage stage;
    const fs::path path = stage.launcher("Leer", 0644);
    for (const char* answer : {"cancel", "close_requested"}) {
        QQuickWindow& window = stage.ask(path, {"/a"});
        QMetaObject::invokeMethod(&window, answer);
        EXPECT_FALSE(stage.app->launcher_question) << answer;
        for (const char* late : {"start_anyway", "mark_trusted"}) QMetaObject::invokeMethod(&window, late);
    }
    EXPECT_TRUE(stage.rec.all().empty());
    EXPECT_EQ(launcher_mode(path), 0644u);
    EXPECT_TRUE(stage.app->recorded_actions.empty());
}

TEST(LauncherQuestion, ANewerQuestionReplacesTheOpenOneInPlace) {
    ActionStage stage;
    stage.app->test_mode = true;
    QQuickWindow& window = stage.ask(stage.launcher("Erster", 0644), {"/a"});
    const QPoint place = window.position();
    const fs::path second = stage.launcher("Zweiter", 0644);
    QQuickWindow& again = stage.ask(second, {"/a", "/b"});
    EXPECT_EQ(&again, &window) << "one dialog per run";
    EXPECT_EQ(window.property("launcher_name").toString(), QStringLiteral("Zweiter"));
    EXPECT_TRUE(window.property("has_dropped_files").toBool());
    EXPECT_EQ(window.position(), place);

    QMetaObject::invokeMethod(&window, "start_anyway");
    EXPECT_EQ(stage.app->recorded_actions,
              std::vector<std::string>{"würde mit " + second.string() + " öffnen: /a, /b"});
}

TEST(LauncherQuestion, DroppedFilesReachTheLauncherAsItsArguments) {
    ActionStage stage;
    const fs::path path = stage.launcher("Viewer", 0644);
    const fs::path odd = stage.dir / "a b; $(touch x).txt";
    test::write_file(odd, "x");
    QMetaObject::invokeMethod(&stage.ask(path, {odd}), "start_anyway");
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
        if (message.interface() != QStringLiteral("org.freedesktop.FileManager1") ||
            message.member() != QStringLiteral("ShowItems") || message.arguments().isEmpty()) {
            return false;
        }
        shown += message.arguments().constFirst().toStringList();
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
    ASSERT_TRUE(bus.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), &stand_in));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    reveal_path(*stage.app, item);
    EXPECT_TRUE(stage.loop.run_until([&] { return !stand_in.shown.isEmpty(); }));
    EXPECT_EQ(stand_in.shown, QStringList{QString::fromStdString("file://" + stage.dir.path().string() + "/%C3%84%20b.txt")});
    bus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
    bus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
    EXPECT_TRUE(stage.rec.all().empty());

    reveal_path(*stage.app, item);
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
    config.file_manager_args = "--select %1";
    config.file_manager_reveal = true;
    stage.app->effective_config = std::make_shared<const Config>(config);

    reveal_path(*stage.app, archive / "docs/x.txt");
    auto records = stage.rec.wait_for(1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records.begin()->second.args, (std::vector<std::string>{"--select", archive.string()}));

    stage.app->test_mode = true;
    reveal_path(*stage.app, "/home/u/x.txt");
    config.file_manager_reveal = false;
    stage.app->effective_config = std::make_shared<const Config>(config);
    reveal_path(*stage.app, "/home/u/x.txt");
    EXPECT_EQ(stage.app->recorded_actions,
              (std::vector<std::string>{"würde zeigen in nemo: /home/u/x.txt", "würde zeigen: /home/u/x.txt"}));
}

TEST(EntryCheck, AnArchiveMemberOpensFromItsUnpackedCopy) {
    ActionStage stage;
    const fs::path archive = stage.dir / "docs.zip";
    const std::string make = "python3 -c \"import zipfile,sys; z=zipfile.ZipFile(sys.argv[1],'w'); "
                             "z.writestr('inner/note.txt','hallo'); z.close()\" '" +
                             archive.string() + "'";
    ASSERT_EQ(std::system(make.c_str()), 0);

    const fs::path folder = archive / "inner";
    stage.app->menu.levels.push_back(new_menu_level(folder, 300));
    MenuEntry entry = make_boxed_entry(folder / "note.txt", "note.txt");
    entry.in_archive = 1;
    unpack_and_open(*stage.app, 0, entry);

    // The answer comes through the event loop.
    EXPECT_TRUE(stage.loop.run_until([&] { return !stage.rec.all().empty(); }));
    auto records = stage.rec.all();
    ASSERT_EQ(records.size(), 1u);
    const auto& args = records.begin()->second.args;
    ASSERT_EQ(args.size(), 1u);
    EXPECT_NE(args[0], (folder / "note.txt").string());
    EXPECT_EQ(fs::path(args[0]).filename(), "note.txt");
    EXPECT_EQ(test::read_file(args[0]), "hallo");
}

TEST(EntryCheck, ADamagedArchiveReachesTheOpeningAsAnError) {
    ActionStage stage;
    const fs::path archive = stage.dir / "docs.zip";
    test::write_file(archive, "not an archive");
    stage.app->menu.levels.push_back(new_menu_level(archive, 300));
    std::optional<bool> unpacked_ok;
    stage.app->menu.activity.hooks.open_unpacked_entry = [&](std::size_t, const MenuEntry&,
                                                              const ZipResult<fs::path>& unpacked, auto) {
        unpacked_ok = unpacked.has_value();
    };
    MenuEntry entry = make_boxed_entry(archive / "x.txt", "x.txt");
    entry.in_archive = 1;
    unpack_and_open(*stage.app, 0, entry);
    EXPECT_TRUE(stage.loop.run_until([&] { return unpacked_ok.has_value(); }));
    EXPECT_EQ(unpacked_ok, false);
    EXPECT_TRUE(stage.rec.all().empty());
}

TEST(FileManagerActions, WritesRenamesAndRemovesOnlyItsOwnFiles) {
    test::TempDir dir("kvn-fm-actions");
    const fs::path program = "/opt/it's/korvelin";
    const fs::path scripts = dir / "nautilus/scripts";
    const fs::path service = dir / "kio/servicemenus/korvelin.desktop";
    test::write_file(scripts / "fremd", "#!/bin/sh\necho fremd\n");

    install_file_manager_actions_at("Als Menüordner festlegen", program, dir.path());
    const fs::path german = scripts / "Als Menüordner festlegen";
    EXPECT_EQ(test::read_file(german),
              "#!/bin/sh\n# Korvelin: Als Menüordner festlegen\n"
              "dir=$(printf '%s' \"$NAUTILUS_SCRIPT_SELECTED_FILE_PATHS\" | head -n 1)\n"
              "exec '/opt/it'\\''s/korvelin' --set-root \"${dir:-$PWD}\"\n");
    EXPECT_EQ(launcher_mode(german), 0755u);
    EXPECT_EQ(test::read_file(service),
              "[Desktop Entry]\nType=Service\nMimeType=inode/directory;\nActions=setRoot;\nX-KDE-Priority=TopLevel\n\n"
              "[Desktop Action setRoot]\nName=Als Menüordner festlegen\nIcon=folder\n"
              "Exec=\"/opt/it's/korvelin\" --set-root %f\n");

    install_file_manager_actions_at("Set as menu folder", program, dir.path());
    EXPECT_FALSE(fs::exists(german));
    EXPECT_TRUE(fs::exists(scripts / "Set as menu folder"));
    EXPECT_NE(test::read_file(service).find("Name=Set as menu folder\n"), std::string::npos);

    install_file_manager_actions_at("../escape", program, dir.path());
    EXPECT_FALSE(fs::exists(dir / "nautilus/escape"));

    install_file_manager_actions_at(std::nullopt, program, dir.path());
    EXPECT_FALSE(fs::exists(service));
    EXPECT_FALSE(fs::exists(scripts / "Set as menu folder"));
    EXPECT_TRUE(fs::exists(scripts / "fremd"));
}

}  // namespace
}  // namespace kvn
