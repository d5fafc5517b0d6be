#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QTimer>

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "test_support.h"

namespace kvn::test {

using namespace std::chrono_literals;

// Starts `argv` (its first element a full path) in the test's environment, with standard
// output and error going to `output`. The child is killed when the test process ends, even by
// a crash, so no bus or stand-in outlives it.
pid_t spawn(std::vector<std::string> argv, const std::filesystem::path& output);
// Kills and reaps a child of spawn().
void end_process(pid_t pid);

// A fixture whose tests have a QCoreApplication (one that exists already is used).
class QtAppTest : public ::testing::Test {
protected:
    QtAppTest();
    ~QtAppTest() override;

private:
    int argc_ = 1;
    char name_[19] = "kvn_platform_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QCoreApplication> app_;
};

// Runs this thread's event loop until `condition` holds or `limit` has passed; checks the
// condition every 2 ms from within the loop. Returns whether it holds.
bool run_loop_until(const std::function<bool()>& condition, std::chrono::milliseconds limit = 20s);

// The longest time this thread's event loop went without running a 2 ms timer, counted while
// the loop runs (run_loop_until).
class LoopStallMeter {
public:
    LoopStallMeter();
    std::chrono::milliseconds longest() const;
    int ticks() const { return ticks_; }

private:
    QTimer timer_;
    std::chrono::steady_clock::time_point last_;
    std::chrono::steady_clock::duration longest_{};
    int ticks_ = 0;
};

// A dbus-daemon of the test's own, so that tests running side by side never meet on a
// service name. Services can be made startable by the bus.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    const std::string& address() const { return address_; }
    const std::filesystem::path& folder() const { return dir_.path(); }
    // A connection of the test's own to this bus.
    QDBusConnection connection();

    // Lets the bus start `name` by running `command` on its first call.
    void add_activatable(const std::string& name, const std::string& command);

    // Stops and resumes the daemon: a bus that answers nothing while stopped.
    void freeze();
    void thaw();

private:
    TempDir dir_{"kvn-dbus"};
    std::string address_;
    QString connection_name_;
    pid_t daemon_ = 0;
};

// One of the stand-in services of mocks/dbus_mock.py, running on a private bus.
class MockService {
public:
    // `role` is "previewer" or "watcher"; `mode` one of the script's modes.
    MockService(PrivateBus& bus, const std::string& role, const std::string& mode, bool announce = false);
    ~MockService();
    MockService(const MockService&) = delete;
    MockService& operator=(const MockService&) = delete;

    // The command line that starts this service, for a bus that starts it on demand.
    static std::string command(const std::filesystem::path& calls, const std::string& role, const std::string& mode);

    // The calls the service received so far, one line each ("v2 ShowFile file:///a x11:1f false").
    std::vector<std::string> calls() const;
    // Waits (running the event loop) until at least `count` calls have arrived.
    bool wait_for_calls(std::size_t count);

    // Makes the service send a signal; `json` holds the body as a JSON array.
    void send_signal(const std::string& interface, const std::string& member, const std::string& signature,
              const std::string& json);
    void stop();

private:
    PrivateBus& bus_;
    std::string service_;
    std::filesystem::path calls_;
    pid_t pid_ = 0;
};

// The calls file of a service started by the bus itself.
std::vector<std::string> read_calls(const std::filesystem::path& calls);

}  // namespace kvn::test
