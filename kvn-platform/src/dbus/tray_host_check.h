#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kvn {

// Whether a tray host (a panel's StatusNotifierHost) is registered with the tray watcher, so
// that our tray icon can be seen at all; with `x11_system_tray`, also the X11 system tray where
// the watcher has no host. Asking answers from the last known result at once and checks again
// in the background on the thread "tray-check"; a changed answer is handed to the main thread's
// event loop (post_to_main_thread).
class TrayHostCheck {
public:
    struct Options {
        // The bus to ask; empty: the session bus of the environment.
        std::string bus_address;
        // Reply limit of the watcher's answer.
        int call_timeout_ms = 500;
        // Where the watcher has no host (or there is none) but answers, an owner of the X11
        // system tray counts as a host: the toolkit's tray item docks there on X11.
        bool x11_system_tray = false;
    };

    explicit TrayHostCheck(Options options);
    // Waits for a check in flight (at most about its reply limit once connected).
    ~TrayHostCheck();
    TrayHostCheck(const TrayHostCheck&) = delete;
    TrayHostCheck& operator=(const TrayHostCheck&) = delete;

    // The last known answer, at once; nothing until the first check has ended. Every call
    // also starts a fresh check unless one is waiting to run.
    std::optional<bool> registered();

    // Runs `callback` on the main thread with each answer that differs from the one before
    // (the first answer counts as a change). Callbacks stay for the life of this object.
    void on_change(std::function<void(bool)> callback);

private:
    struct Shared;
    void run();

    const Options options_;
    std::shared_ptr<Shared> shared_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool wanted_ = false;
    bool stopping_ = false;
    std::optional<std::thread> thread_;
};

// One check, blocking the calling thread: a fresh private connection to `bus_address` (or to
// the session bus that the environment names), one read of the watcher's property
// IsStatusNotifierHostRegistered within `timeout_ms`, and the connection closed again. False
// for every failure: no bus, no watcher, no answer in time, an answer that is not a boolean.
bool query_tray_host(const std::string& bus_address, int timeout_ms);

// What one check as query_tray_host found: a host; no host (no bus, no watcher, a watcher
// without one or with an odd answer); or a watcher that owns its name but gave no answer in
// time, which the toolkit would ask again without a time limit of its own.
enum class TrayWatcherAnswer : std::uint8_t { host, no_host, silent };
TrayWatcherAnswer ask_tray_watcher(const std::string& bus_address, int timeout_ms);

// Whether the X11 system tray of the display's screen (the selection _NET_SYSTEM_TRAY_S<n>)
// has an owner: the tray of light panels, trayer and stalonetray, which docks icons through
// XEmbed. False without a display. One round trip on a connection of its own, so that it
// never waits behind the toolkit's: call it off the UI thread.
bool x11_system_tray_owned();
// The selection's name for the default display, "_NET_SYSTEM_TRAY_S0" when there is none.
std::string x11_system_tray_selection();

// The session bus address: DBUS_SESSION_BUS_ADDRESS, else the socket "bus" in
// XDG_RUNTIME_DIR. Never starts a bus of its own.
std::optional<std::string> session_bus_address();

// The process's check, created on first use.
TrayHostCheck& tray_host_check();

// Shorthand for tray_host_check().registered().
std::optional<bool> tray_host_registered();

}  // namespace kvn
