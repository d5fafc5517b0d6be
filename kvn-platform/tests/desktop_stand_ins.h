#pragma once

// Stand-ins for the desktop settings, file chooser and wallpaper tests: a private bus that the
// platform layer's session-bus connections reach, the portal mock, gsettings with the keyfile
// back-end, and a gsettings of our own for answers the real one never gives.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <QJsonObject>
#include <QString>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbus_test_support.h"
#include "test_support.h"

namespace kvn::test {

// A bus of the test's own that DBUS_SESSION_BUS_ADDRESS names while it exists, so that the
// session-bus connections of the code under test reach it (and start no desktop service).
struct PrivateSessionBus {
    PrivateBus bus;
    ScopedEnv address{"DBUS_SESSION_BUS_ADDRESS", bus.address()};
};

bool bus_name_owned(PrivateBus& bus, const QString& name);

// A service started for a test (`argv[0]` a full path) that owns `name` on the bus once it
// runs; it is killed when this ends.
class BusService {
public:
    BusService(PrivateBus& bus, std::vector<std::string> argv, const QString& name,
               const std::filesystem::path& output);
    ~BusService();
    BusService(const BusService&) = delete;
    BusService& operator=(const BusService&) = delete;

    // Whether it came up and took its name.
    bool started() const { return pid_ > 0; }
    // Ends it now; returns once its name is gone.
    void stop();

private:
    PrivateBus& bus_;
    QString name_;
    pid_t pid_ = 0;
};

// The portal stand-in (mocks/portal_mock.py): FileChooser and Settings driven by a JSON state
// that it reads again for every call, each call recorded.
class PortalMock {
public:
    PortalMock(PrivateBus& bus, const std::filesystem::path& dir, std::string_view state_json);

    bool started() const { return service_->started(); }
    void set_state(std::string_view state_json);
    // Every call so far, oldest first.
    std::vector<QJsonObject> calls() const;
    // Has the portal emit SettingChanged for the key (the value is the one in the state).
    void emit_setting_changed(const QString& name_space, const QString& key);
    // Ends the portal now; returns once its name is gone.
    void stop() { service_->stop(); }

private:
    PrivateBus& bus_;
    std::filesystem::path state_;
    std::filesystem::path record_;
    std::unique_ptr<BusService> service_;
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
inline std::filesystem::path mock_dir() {
    return std::filesystem::path(KVN_PLATFORM_TEST_DIR) / "mocks";
}

}  // namespace kvn::test
