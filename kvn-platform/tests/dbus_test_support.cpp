#include "dbus_test_support.h"

#include "platform_test_support.h"

#include <QDBusMessage>
#include <QEventLoop>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace kvn::test {

namespace fs = std::filesystem;
using std::chrono::steady_clock;

namespace {

fs::path mock_script() {
    return fs::path(KVN_PLATFORM_TEST_DIR) / "mocks" / "dbus_mock.py";
}

// Gives an empty string for a file that cannot be opened, so pollers may ask before the child has
// written anything.
std::string file_text(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool accepts_connections(const fs::path& socket) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path needs room for its terminating zero, which the zeroed struct supplies because
    // memcpy copies only the characters. A path that exactly fills sun_path is therefore refused
    // too.
    if (socket.native().size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, socket.c_str(), socket.native().size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool accepted = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return accepted;
}

// Polls without an event loop, for what happens before one is needed.
bool poll_until(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    // The limit is looked at only between checks, so a condition that blocks can overrun it, and
    // the condition runs at least once even with a limit of zero. An exception from the condition
    // ends the wait and reaches the caller.
    auto end = steady_clock::now() + limit;
    while (!condition()) {
        if (steady_clock::now() > end) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

}  // namespace

pid_t spawn(std::vector<std::string> argv, const fs::path& output) {
    // The pointers refer to the strings in the by-value argv and end with the null that execve
    // expects. They are built before the fork because allocating memory in the child is not
    // async-signal-safe.
    std::vector<char*> args;
    for (auto& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("cannot start " + argv[0]);
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died between fork and prctl, the death signal would never come; the
        // changed parent id reveals that case and the child leaves.
        if (::getppid() != parent) ::_exit(127);
        // Appending keeps what the file already holds. The descriptor itself closes on exec, while
        // its two dup2 copies stay open as standard output and error.
        int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0 || ::dup2(fd, STDERR_FILENO) < 0) ::_exit(127);
        ::execve(args[0], args.data(), environ);
        ::_exit(127);
    }
    return pid;
}

void end_process(pid_t pid) {
    // kill with 0 would signal the test's own process group and with -1 every process it may
    // reach, so only real child ids pass.
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

QtAppTest::QtAppTest() {
    // QCoreApplication keeps references to argc_ and argv_, which is why they are members; app_ is
    // declared after them and so destroyed first.
    if (!QCoreApplication::instance()) app_ = std::make_unique<QCoreApplication>(argc_, argv_);
}

QtAppTest::~QtAppTest() = default;

// A condition that already holds returns without running the loop, so pending events stay
// undelivered. Otherwise one timer quits the loop on success and the other at the limit. The
// condition is evaluated once more at the end, so it must still hold then and must bear repeated
// calls.
bool run_loop_until(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    if (condition()) return true;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition()) loop.quit();
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start();
    deadline.start(limit);
    loop.exec();
    return condition();
}

LoopStallMeter::LoopStallMeter() : last_(steady_clock::now()) {
    timer_.setInterval(2);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        auto now = steady_clock::now();
        // A stall shows up only at the first tick after it: a handler that blocks for 300 ms is
        // entered as a gap of about 300 ms once the loop runs again. The first gap counts from
        // construction.
        longest_ = std::max(longest_, now - last_);
        last_ = now;
        ++ticks_;
    });
    timer_.start();
}

std::chrono::milliseconds LoopStallMeter::longest() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(longest_);
}

PrivateBus::PrivateBus() {
    fs::path socket = dir_ / "bus";
    fs::create_directory(dir_ / "services");
    // The stream is a temporary that closes at the end of this statement, so the configuration is
    // complete before the daemon is started to read it.
    std::ofstream(dir_ / "bus.conf") << R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=)" << socket.string() << R"(</listen>
  <servicedir>)" << (dir_ / "services").string() << R"(</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
    daemon_ = spawn({"/usr/bin/dbus-daemon", "--config-file=" + (dir_ / "bus.conf").string(), "--nofork",
                     "--nopidfile"},
                    dir_ / "daemon.log");
    // The socket file exists a moment before the daemon listens on it; a connection refused
    // then would stay refused for the named connection that QtDBus keeps.
    if (!poll_until([&] { return accepts_connections(socket); }, 20s)) {
        throw std::runtime_error("dbus-daemon did not start: " + file_text(dir_ / "daemon.log"));
    }
    address_ = "unix:path=" + socket.string();
}

PrivateBus::~PrivateBus() {
    // The connection is closed while the daemon still runs. SIGKILL then also ends a daemon left
    // stopped by freeze(), and dir_ is destroyed only after this body.
    if (!connection_name_.isEmpty()) QDBusConnection::disconnectFromBus(connection_name_);
    end_process(daemon_);
}

QDBusConnection PrivateBus::connection() {
    static std::atomic<int> count{0};
    // QtDBus keeps connections by name for the whole process, so the counter gives each bus its
    // own name. Later calls pass the same name and get the same connection back.
    if (connection_name_.isEmpty()) connection_name_ = QStringLiteral("kvn-test-bus-%1").arg(++count);
    return QDBusConnection::connectToBus(QString::fromStdString(address_), connection_name_);
}

void PrivateBus::add_activatable(const std::string& name, const std::string& command) {
    std::ofstream(dir_ / "services" / (name + ".service")) << "[D-BUS Service]\nName=" << name
                                                           << "\nExec=" << command << "\n";
    // The service file is closed by now; the reload makes the running daemon take it in before the
    // caller relies on the name.
    QDBusMessage reload = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ReloadConfig"));
    QDBusMessage reply = connection().call(reload, QDBus::Block, 20'000);
    if (reply.type() != QDBusMessage::ReplyMessage) throw std::runtime_error("bus did not reload its services");
}

// The stopped daemon keeps its socket open, so callers wait for an answer instead of seeing a
// disconnect. Blocking calls made here, such as those in add_activatable() and
// MockService::stop(), run into their 20 s timeout until thaw().
void PrivateBus::freeze() {
    ::kill(daemon_, SIGSTOP);
}

void PrivateBus::thaw() {
    ::kill(daemon_, SIGCONT);
}

// Unlike the constructor this passes no --address. The parts are joined by single spaces without
// quoting, so no part may contain a space.
std::string MockService::command(const fs::path& calls, const std::string& role, const std::string& mode) {
    return std::string(system_python) + " " + mock_script().string() + " " + role + " --mode " + mode + " --calls " +
           calls.string();
}

MockService::MockService(PrivateBus& bus, const std::string& role, const std::string& mode, bool announce)
    : bus_(bus), service_(role == "watcher" ? "org.kde.StatusNotifierWatcher" : "org.gnome.NautilusPreviewer") {
    static std::atomic<int> count{0};
    // The counter is shared by all roles, so a previewer followed by a watcher gets previewer-1
    // and watcher-2, and no two services mix their files.
    std::string stem = role + "-" + std::to_string(++count);
    calls_ = bus.folder() / (stem + ".calls");
    std::ofstream(calls_).flush();
    fs::path output = bus.folder() / (stem + ".out");
    std::vector<std::string> argv = {system_python,   mock_script().string(), role,           "--mode", mode,
                                     "--calls", calls_.string(),       "--address", bus.address()};
    if (announce) argv.emplace_back("--announce");
    pid_ = spawn(argv, output);
    bool ready = poll_until(
        [&] {
            int status = 0;
            // waitpid gives 0 while the child runs. A child that ended early is reaped here and
            // fails at once with its output, rather than after the full 20 s.
            if (::waitpid(pid_, &status, WNOHANG) == pid_) throw std::runtime_error("mock ended: " + file_text(output));
            return file_text(output).find("ready") != std::string::npos;
        },
        20s);
    if (!ready) throw std::runtime_error("mock did not start: " + file_text(output));
}

MockService::~MockService() {
    stop();
}

void MockService::stop() {
    // A second stop, such as the destructor's after an explicit one, does nothing; the id must be
    // forgotten because the system may reuse it once reaped.
    if (pid_ == 0) return;
    end_process(pid_);
    pid_ = 0;
    // The next stand-in may take the name only once the bus has seen this one go.
    QDBusMessage owned = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    owned.setArguments({QString::fromStdString(service_)});
    poll_until(
        [&] {
            QDBusMessage reply = bus_.connection().call(owned, QDBus::Block, 20'000);
            // An error reply also ends the wait, so a bus that cannot answer is not asked again.
            return reply.type() != QDBusMessage::ReplyMessage || !reply.arguments().value(0).toBool();
        },
        20s);
}

std::vector<std::string> read_calls(const fs::path& calls) {
    return split_lines(file_text(calls));
}

std::vector<std::string> MockService::calls() const {
    return read_calls(calls_);
}

bool MockService::wait_for_calls(std::size_t count) {
    // The count runs from the service's start, not from this call: after one call has been
    // awaited, the next needs wait_for_calls(2).
    return run_loop_until([&] { return calls().size() >= count; });
}

void MockService::send_signal(const std::string& interface, const std::string& member, const std::string& signature,
                       const std::string& json) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.gnome.NautilusPreviewer"), QStringLiteral("/org/gnome/NautilusPreviewer"),
        QStringLiteral("de.korvelin.test.Mock"), QStringLiteral("Emit"));
    call.setArguments({QString::fromStdString(interface), QString::fromStdString(member),
                       QString::fromStdString(signature), QString::fromStdString(json)});
    QDBusMessage reply = bus_.connection().call(call, QDBus::Block, 20'000);
    // A failed assertion returns from this function only; the calling test goes on unless it
    // checks for the failure itself.
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
}

}  // namespace kvn::test
