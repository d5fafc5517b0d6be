/*
 * Builds the desktop that the tests talk to: services on a private bus and a gsettings under the
 * test's control. BusService starts a program and waits until it owns its bus name. PortalMock
 * uses it to run a Python mock, which it steers through a state file and whose calls it reads back
 * from a record file. KeyfileDesktop points the real gsettings at schemas and a keyfile below a
 * test folder, while FakeGsettings puts a script in front of it on PATH.
 */
#include "desktop_stand_ins.h"

#include <sys/wait.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QJsonDocument>

#include <cstdlib>
#include <iostream>

#include "platform_test_support.h"

namespace kvn::test {

namespace fs = std::filesystem;

// Asks the bus itself, not the service. An error or no reply within 20 seconds counts as not
// owned.
bool bus_name_owned(PrivateBus& bus, const QString& name) {
    QDBusMessage owned = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("/org/freedesktop/DBus"),
                                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    owned << name;
    const QDBusMessage reply = bus.connection().call(owned, QDBus::Block, 20'000);
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
}

BusService::BusService(PrivateBus& bus, std::vector<std::string> argv, const QString& name, const fs::path& output)
    : bus_(bus), name_(name) {
    // Copied for the error message, because argv is moved away in the next step.
    const std::string program = argv.front();
    const pid_t pid = spawn(std::move(argv), output);
    bool ended = false;
    run_loop_until([&] {
        int status = 0;
        // With WNOHANG this returns 0 while the program runs and its pid once it has exited. That
        // also reaps it, after which the pid may belong to another process; hence end_process()
        // below only if it has not ended.
        ended = ::waitpid(pid, &status, WNOHANG) == pid;
        return ended || bus_name_owned(bus_, name_);
    }, std::chrono::seconds(30));
    // Asked again because the loop also ends when its time is up.
    if (!ended && bus_name_owned(bus_, name_)) {
        pid_ = pid;
        return;
    }
    if (!ended) end_process(pid);
    std::cerr << program << " did not come up: " << read_file(output) << "\n";
}

BusService::~BusService() {
    stop();
}

void BusService::stop() {
    // Makes a second call harmless, such as the destructor's after an explicit stop().
    if (pid_ <= 0) return;
    end_process(pid_);
    pid_ = 0;
    // The next service may take the name only once the bus has seen this one go.
    run_loop_until([&] { return !bus_name_owned(bus_, name_); });
}

PortalMock::PortalMock(PrivateBus& bus, const fs::path& dir, std::string_view state_json)
    : bus_(bus), state_(dir / "portal-state.json"), record_(dir / "portal-calls.jsonl") {
    // State and record are written before the process starts, so it finds its first answers, and
    // calls of an earlier mock in the same folder are gone.
    set_state(state_json);
    write_file(record_, "");
    service_ = std::make_unique<BusService>(
        bus, std::vector<std::string>{system_python, (mock_dir() / "portal_mock.py").string(), "--state", state_.string(),
                                      "--record", record_.string()},
        QStringLiteral("org.freedesktop.portal.Desktop"), dir / "portal-output.txt");
}

void PortalMock::set_state(std::string_view state_json) {
    // Written whole and renamed, so the mock never reads half a state.
    write_file(state_.string() + ".new", state_json);
    fs::rename(state_.string() + ".new", state_);
}

std::vector<QJsonObject> PortalMock::calls() const {
    std::vector<QJsonObject> calls;
    for (const std::string& line : split_lines(read_file(record_))) {
        // Each line holds one JSON object. A line that does not parse becomes an empty object,
        // which matches no call name.
        if (!line.empty()) calls.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(line)).object());
    }
    return calls;
}

void PortalMock::emit_setting_changed(const QString& name_space, const QString& key) {
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                                                      QStringLiteral("/org/freedesktop/portal/desktop"),
                                                      QStringLiteral("org.korvelin.Test.PortalMock"),
                                                      QStringLiteral("EmitSettingChanged"));
    call << name_space << key;
    // The reply only confirms that the mock took the call. Receivers in this process get the
    // signal when the event loop turns, so tests wait for its effect.
    const QDBusMessage reply = bus_.connection().call(call, QDBus::Block, 20'000);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
}

// XDG_DATA_DIRS names an empty folder to keep the installed schemas out of the lookup. On an early
// return missing() holds the reason and the desktop is incomplete, so tests check it first and
// skip.
KeyfileDesktop::KeyfileDesktop(const fs::path& root, bool gtk4_chooser)
    : root_(root),
      home_(root),
      backend_("GSETTINGS_BACKEND", "keyfile"),
      data_dirs_("XDG_DATA_DIRS", (root / "no-data-dirs").string()),
      // gsettings would otherwise start the desktop's file-system daemon on the bus.
      local_files_("GIO_USE_VFS", "local") {
    const fs::path system = "/usr/share/glib-2.0/schemas";
    const fs::path schemas = root / "data" / "glib-2.0" / "schemas";
    fs::create_directories(schemas);
    fs::create_directories(root / "no-data-dirs");
    // The enums file is needed because the other schemas refer to its types and would not compile
    // without it.
    for (const char* file : {"org.gnome.desktop.interface.gschema.xml", "org.gnome.desktop.background.gschema.xml",
                             "org.gnome.desktop.enums.xml"}) {
        std::error_code error;
        fs::copy_file(system / file, schemas / file, error);
        if (error) {
            missing_ = "gsettings-desktop-schemas is not installed (" + std::string(file) + ")";
            return;
        }
    }
    // Written by hand, not copied, so that a test can choose whether the GTK 4 schema exists.
    std::string chooser = R"(<schemalist>
  <schema id="org.gtk.Settings.FileChooser" path="/org/gtk/settings/file-chooser/">
    <key name="show-hidden" type="b"><default>false</default></key>
  </schema>
)";
    if (gtk4_chooser) {
        chooser += R"(  <schema id="org.gtk.gtk4.Settings.FileChooser" path="/org/gtk/gtk4/settings/file-chooser/">
    <key name="show-hidden" type="b"><default>false</default></key>
  </schema>
)";
    }
    write_file(schemas / "test.gtk.chooser.gschema.xml", chooser + "</schemalist>\n");
    if (!have_program("gsettings") || !have_program("glib-compile-schemas")) {
        missing_ = "gsettings is not installed (libglib2.0-bin)";
        return;
    }
    const ShellRun compiled = run_shell("glib-compile-schemas " + shell_quoted(schemas.string()) + " 2>&1");
    if (compiled.status != 0) missing_ = "glib-compile-schemas failed: " + compiled.output;
}

// Group names in the text are schema paths without the outer slashes, such as
// [org/gtk/settings/file-chooser].
void KeyfileDesktop::write_keyfile(std::string_view text) const {
    write_file(root_ / "config" / "glib-2.0" / "settings" / "keyfile", text);
}

void KeyfileDesktop::remove_schemas() const {
    // gsettings reads only the compiled file, so the XML sources can stay.
    fs::remove(root_ / "data" / "glib-2.0" / "schemas" / "gschemas.compiled");
}

// Each question, such as "s plain", becomes a case branch that prints a file. Keeping answers in
// files passes empty ones and raw bytes through unchanged; a question not listed falls through to
// exit 1.
FakeGsettings::FakeGsettings(const fs::path& dir, const std::map<std::string, std::string>& answers) {
    const fs::path bin = dir / "fake-gsettings";
    std::string script = "#!/bin/sh\n[ \"$1\" = get ] || exit 1\ncase \"$2 $3\" in\n";
    int index = 0;
    for (const auto& [question, answer] : answers) {
        const fs::path file = bin / ("answer-" + std::to_string(index++));
        write_file(file, answer);
        script += "  " + shell_quoted(question) + ") exec cat " + shell_quoted(file.string()) + " ;;\n";
    }
    script += "esac\nexit 1\n";
    write_file(bin / "gsettings", script);
    fs::permissions(bin / "gsettings", fs::perms::owner_all);
    // The old PATH stays behind the fake folder, as the script needs cat.
    const char* old = std::getenv("PATH");
    path_ = std::make_unique<ScopedEnv>("PATH", bin.string() + ":" + (old ? old : "/usr/bin:/bin"));
}

}  // namespace kvn::test
