#include "desktop_stand_ins.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QEventLoop>
#include <QJsonDocument>
#include <QTimer>

#include <cstdlib>
#include <fstream>

#include "platform_test_support.h"

extern char** environ;

namespace kvn::test {

namespace fs = std::filesystem;

namespace {

std::string find_program(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "/usr/bin:/bin";
    while (true) {
        const auto colon = rest.find(':');
        const fs::path candidate = fs::path(std::string(rest.substr(0, colon))) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
        if (colon == std::string_view::npos) return {};
        rest.remove_prefix(colon + 1);
    }
}

struct PrivateBus {
    std::unique_ptr<TempDir> dir;
    std::unique_ptr<ChildProcess> daemon;
    std::string failure;
    bool tried = false;
};

PrivateBus& private_bus() {
    static PrivateBus bus;
    return bus;
}

constexpr char bus_config[] = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=@SOCKET@</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

std::string start_private_bus() {
    PrivateBus& bus = private_bus();
    if (find_program("dbus-daemon").empty()) return "dbus-daemon is not installed";
    bus.dir = std::make_unique<TempDir>("kvn-bus");
    const fs::path socket = *bus.dir / "bus";
    std::string config = bus_config;
    config.replace(config.find("@SOCKET@"), 8, socket.string());
    write_file(*bus.dir / "bus.conf", config);
    bus.daemon = std::make_unique<ChildProcess>(
        std::vector<std::string>{"dbus-daemon", "--nofork", "--nopidfile", "--config-file=" + (*bus.dir / "bus.conf").string()});
    const std::string address = "unix:path=" + socket.string();
    // The daemon listens once the socket exists.
    if (!wait_for([&] { return fs::exists(socket) || !bus.daemon->running(); })) return "dbus-daemon did not start";
    if (!bus.daemon->running()) return "dbus-daemon ended at once";
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);

    // The session bus of a process is fixed by its first connection: a name owned through the
    // private bus must be seen through the session bus.
    qt_app();
    QDBusConnection direct = QDBusConnection::connectToBus(QString::fromStdString(address), QStringLiteral("kvn-test-direct"));
    const QString sentinel = QStringLiteral("org.korvelin.Test.Bus%1").arg(::getpid());
    if (!direct.isConnected() || !direct.registerService(sentinel)) return "the private bus cannot be used";
    if (!bus_name_owned(sentinel)) {
        return "this process was already on another session bus; run the test on its own "
               "(--gtest_filter)";
    }
    return {};
}

}  // namespace

QCoreApplication& qt_app() {
    if (QCoreApplication* app = QCoreApplication::instance()) return *app;
    static int argc = 1;
    static char name[] = "kvn_platform_tests";
    static char* argv[] = {name, nullptr};
    // Kept until the process ends: D-Bus connections and workers may still refer to it.
    return *new QCoreApplication(argc, argv);
}

bool wait_for(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    qt_app();
    if (done()) return true;
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    tick.start(10);
    loop.exec();
    return done();
}

ChildProcess::ChildProcess(std::vector<std::string> argv, std::map<std::string, std::string> env) {
    const std::string program = find_program(argv.at(0));
    if (program.empty()) return;
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view text(*entry);
        if (!env.contains(std::string(text.substr(0, text.find('='))))) environment.emplace_back(text);
    }
    for (const auto& [name, value] : env) environment.push_back(name + "=" + value);
    std::vector<char*> args;
    for (std::string& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
        // Ends with the test process, also when that one crashes.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);
        ::execve(program.c_str(), args.data(), envp.data());
        ::_exit(127);
    }
}

ChildProcess::~ChildProcess() {
    stop();
}

bool ChildProcess::running() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
    }
    return true;
}

int ChildProcess::wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    const pid_t ended = ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ChildProcess::stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        ::usleep(10'000);
    }
    pid_ = -1;
}

std::string use_private_session_bus() {
    PrivateBus& bus = private_bus();
    if (!bus.tried) {
        bus.tried = true;
        bus.failure = start_private_bus();
    }
    return bus.failure;
}

bool bus_name_owned(const QString& name) {
    QDBusConnectionInterface* daemon = QDBusConnection::sessionBus().interface();
    return daemon && daemon->isServiceRegistered(name).value();
}

bool wait_for_bus_name(const QString& name, ChildProcess* owner, std::chrono::milliseconds limit) {
    return wait_for([&] { return bus_name_owned(name) || (owner && !owner->running()); }, limit) &&
           bus_name_owned(name);
}

fs::path mock_dir() {
    return fs::path(KVN_PLATFORM_TEST_DIR) / "mocks";
}

PortalMock::PortalMock(const fs::path& dir, std::string_view state_json)
    : state_(dir / "portal-state.json"), record_(dir / "portal-calls.jsonl") {
    set_state(state_json);
    write_file(record_, "");
    process_ = std::make_unique<ChildProcess>(std::vector<std::string>{
        system_python, (mock_dir() / "portal_mock.py").string(), "--state", state_.string(), "--record", record_.string()});
    started_ = wait_for_bus_name(QStringLiteral("org.freedesktop.portal.Desktop"), process_.get(), std::chrono::seconds(30));
}

PortalMock::~PortalMock() {
    stop();
}

void PortalMock::set_state(std::string_view state_json) {
    // Written whole and renamed, so the mock never reads half a state.
    write_file(state_.string() + ".new", state_json);
    fs::rename(state_.string() + ".new", state_);
}

std::vector<QJsonObject> PortalMock::calls() const {
    std::vector<QJsonObject> calls;
    for (const std::string& line : split_lines(read_file(record_))) {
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
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
}

void PortalMock::stop() {
    if (!process_) return;
    process_->stop();
    process_.reset();
    wait_for([] { return !bus_name_owned(QStringLiteral("org.freedesktop.portal.Desktop")); });
}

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
    for (const char* file : {"org.gnome.desktop.interface.gschema.xml", "org.gnome.desktop.background.gschema.xml",
                             "org.gnome.desktop.enums.xml"}) {
        std::error_code error;
        fs::copy_file(system / file, schemas / file, error);
        if (error) {
            missing_ = "gsettings-desktop-schemas is not installed (" + std::string(file) + ")";
            return;
        }
    }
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

void KeyfileDesktop::write_keyfile(std::string_view text) const {
    write_file(root_ / "config" / "glib-2.0" / "settings" / "keyfile", text);
}

void KeyfileDesktop::remove_schemas() const {
    fs::remove(root_ / "data" / "glib-2.0" / "schemas" / "gschemas.compiled");
}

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
    const char* old = std::getenv("PATH");
    path_ = std::make_unique<ScopedEnv>("PATH", bin.string() + ":" + (old ? old : "/usr/bin:/bin"));
}

}  // namespace kvn::test
