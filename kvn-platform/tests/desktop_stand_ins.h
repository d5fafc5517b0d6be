#pragma once

// Stand-ins for the desktop in platform tests: the Qt application object, a private session
// bus of the test process, the portal mock, child processes, gsettings with the keyfile
// back-end and a gsettings of our own for answers the real one never gives.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <QJsonObject>
#include <QString>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "test_support.h"

class QCoreApplication;

namespace kvn::test {

// The process's Qt application object, made on first use.
QCoreApplication& qt_app();

// Runs the Qt event loop until `done` holds or `limit` passes; whether it held.
bool wait_for(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(30));

// A program run beside the test; it is stopped at the end, and ends with the test process.
class ChildProcess {
public:
    // `argv[0]` is looked up on PATH; `env` is added to the test's environment.
    explicit ChildProcess(std::vector<std::string> argv, std::map<std::string, std::string> env = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    bool running();
    // Waits until it ends; its exit status, or -1 when it was killed or never started.
    int wait();
    void stop();

private:
    pid_t pid_ = -1;
};

// Moves the test process onto a session bus of its own (one per process, without service
// activation, so that no real desktop service starts behind a test). Empty when in use, else
// why not (for GTEST_SKIP).
std::string use_private_session_bus();

#define KVN_NEED_PRIVATE_BUS()                                                          \
    do {                                                                                \
        if (const std::string why = ::kvn::test::use_private_session_bus(); !why.empty()) \
            GTEST_SKIP() << why;                                                        \
    } while (false)

bool bus_name_owned(const QString& name);

// Waits until `name` has an owner (true) or the deadline passed.
bool wait_for_bus_name(const QString& name, ChildProcess* owner, std::chrono::milliseconds limit);

// The portal stand-in (mocks/portal_mock.py): FileChooser and Settings driven by a JSON state
// that it reads again for every call, each call recorded.
class PortalMock {
public:
    PortalMock(const std::filesystem::path& dir, std::string_view state_json);
    ~PortalMock();

    bool started() const { return started_; }
    void set_state(std::string_view state_json);
    // Every call so far, oldest first.
    std::vector<QJsonObject> calls() const;
    // Has the portal emit SettingChanged for the key (the value is the one in the state).
    void emit_setting_changed(const QString& name_space, const QString& key);
    // Ends the portal now (its name goes away).
    void stop();

private:
    std::filesystem::path state_;
    std::filesystem::path record_;
    std::unique_ptr<ChildProcess> process_;
    bool started_ = false;
};

// HOME and the XDG folders in `root`, gsettings on the keyfile back-end there, and only our
// schemas: the GNOME interface and background schemas of gsettings-desktop-schemas and the GTK
// file chooser's (the GTK 4 one only with `gtk4_chooser`).
class KeyfileDesktop {
public:
    KeyfileDesktop(const std::filesystem::path& root, bool gtk4_chooser);

    // Why the desktop cannot be made (for GTEST_SKIP); empty when it is there.
    const std::string& missing() const { return missing_; }
    // Replaces the keyfile ("[org/gnome/desktop/interface]\ntext-scaling-factor=1.25\n").
    void write_keyfile(std::string_view text) const;
    // Removes the compiled schemas: every gsettings call fails from now on.
    void remove_schemas() const;

private:
    std::filesystem::path root_;
    ScopedHome home_;
    ScopedEnv backend_;
    ScopedEnv data_dirs_;
    ScopedEnv local_files_;
    std::string missing_;
};

// A "gsettings" of our own first on PATH: "get <schema> <key>" prints the text given for
// "<schema> <key>" and succeeds, anything else fails.
class FakeGsettings {
public:
    FakeGsettings(const std::filesystem::path& dir, const std::map<std::string, std::string>& answers);

private:
    std::unique_ptr<ScopedEnv> path_;
};

// Where the tests' mock programs are.
std::filesystem::path mock_dir();

}  // namespace kvn::test
