#include "tray/desktop_tray.h"

#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

#include "lib/thread.h"
#include "dbus/tray_host_check.h"
#include "x11/qt_x11_link.h"
#include "log/log.h"
#include "run/post_to.h"

namespace kvn {

namespace {

constexpr int tray_watcher_reply_ms = 500;
// Every 3 s for the first minute, while a panel may still be starting after the login (and the
// start's check for a missing tray at 30 s reads a fresh answer), then slower each time: a
// desktop without any tray wakes the process once a minute at most.
constexpr int late_tray_check_ms = 3000;
constexpr int late_tray_quick_checks = 20;
constexpr int late_tray_last_check_ms = 60'000;
constexpr const char* no_watcher_text =
    "kein Infobereich auf dem Desktop (org.kde.StatusNotifierWatcher fehlt oder antwortet nicht)";

std::atomic<bool> tray_takes_png{true};

struct Waiting {
    QPointer<QObject> receiver;
    std::function<void(const DesktopTrayChoice&)> then;
};

struct ChoiceState {
    bool asked = false;
    std::optional<DesktopTrayChoice> choice;
    std::vector<Waiting> waiting;
    // Waiting for a tray that comes after a start without one.
    std::vector<Waiting> coming;
    bool choosing_again = false;
    bool heard = false;  // the tray host check's changes reach choose_again
    // What the lookup threads post to.
    QObject anchor;
    // Runs only while a tray is awaited.
    QTimer watch;
    int checks = 0;
};

void check_for_tray();

ChoiceState& choice_state() {
    // Leaked on purpose: a lookup may come back while static destructors run.
    static auto* state = [] {
        auto* made = new ChoiceState;
        QObject::connect(&made->watch, &QTimer::timeout, &made->anchor, [made] {
            if (++made->checks >= late_tray_quick_checks)
                made->watch.setInterval(std::min(made->watch.interval() * 2, late_tray_last_check_ms));
            check_for_tray();
        });
        return made;
    }();
    return *state;
}

void watch_for_tray();

void settle(DesktopTrayChoice choice) {
    ChoiceState& state = choice_state();
    if (choice.tray == DesktopTray::status_notifier) {
        log_line("Tray: Infobereich über org.kde.StatusNotifierWatcher");
    } else if (choice.tray == DesktopTray::x11_system_tray) {
        log_line("Tray: X11-Infobereich über {} (XEmbed)", x11_system_tray_selection());
    }
    const bool late = state.choice.has_value();
    tray_takes_png.store(choice.tray == DesktopTray::status_notifier, std::memory_order_relaxed);
    state.choice = std::move(choice);
    auto waiting = std::exchange(state.waiting, {});
    for (auto& [receiver, then] : waiting) {
        if (receiver) then(*state.choice);
    }
    if (state.choice->tray == DesktopTray::none) {
        if (!state.coming.empty()) watch_for_tray();
        return;
    }
    state.watch.stop();
    auto coming = std::exchange(state.coming, {});
    if (!late) return;
    for (auto& [receiver, then] : coming) {
        if (receiver) then(*state.choice);
    }
}

// The start's choice once more, asked on a thread; where the tray turns out not to be usable
// yet, the next check asks again.
void choose_again() {
    ChoiceState& state = choice_state();
    if (!state.watch.isActive() || std::exchange(state.choosing_again, true)) return;
    const QPointer<QObject> anchor(&state.anchor);
    const bool x11 = qt_uses_x11();
    const bool started = start_detached_thread("tray-late", [anchor, x11] {
        const TrayWatcherAnswer answer = ask_tray_watcher({}, tray_watcher_reply_ms);
        const bool owned = answer == TrayWatcherAnswer::no_host && x11 && x11_system_tray_owned();
        post_to(anchor, [answer, owned] {
            ChoiceState& now = choice_state();
            now.choosing_again = false;
            if (!now.watch.isActive()) return;
            // As at the start, the toolkit is asked only after the watcher's quick answer.
            if (answer == TrayWatcherAnswer::host && QSystemTrayIcon::isSystemTrayAvailable()) {
                settle({DesktopTray::status_notifier, {}});
            } else if (owned) {
                settle({DesktopTray::x11_system_tray, {}});
            }
        });
    });
    if (!started) state.choosing_again = false;
}

// The process's tray host check answers on its own thread; it counts an owner of the X11 tray
// as well where the toolkit docks there.
void check_for_tray() {
    if (tray_host_check().registered().value_or(false)) choose_again();
}

void watch_for_tray() {
    ChoiceState& state = choice_state();
    if (state.watch.isActive()) return;
    if (!std::exchange(state.heard, true)) {
        // A changed answer comes at once, not only at the next tick.
        tray_host_check().on_change([](bool present) {
            if (present) choose_again();
        });
    }
    state.checks = 0;
    state.watch.start(late_tray_check_ms);
    check_for_tray();
}

void look_up_x11_tray(ChoiceState& state) {
    const QPointer<QObject> anchor(&state.anchor);
    const bool started = start_detached_thread("tray-x11", [anchor] {
        const bool owned = x11_system_tray_owned();
        post_to(anchor, [owned] {
            if (owned) {
                settle({DesktopTray::x11_system_tray, {}});
            } else {
                settle({DesktopTray::none, "kein Infobereich auf dem Desktop (kein Host bei org.kde.StatusNotifierWatcher, "
                                           "kein Besitzer von " + x11_system_tray_selection() + ")"});
            }
        });
    });
    if (!started) settle({DesktopTray::none, no_watcher_text});
}

void ask_desktop() {
    ChoiceState& state = choice_state();
    if (std::exchange(state.asked, true)) return;
    switch (ask_tray_watcher({}, tray_watcher_reply_ms)) {
        case TrayWatcherAnswer::host:
            // The toolkit asks the watcher again without a time limit of its own: only after
            // this quick answer.
            if (QSystemTrayIcon::isSystemTrayAvailable()) {
                settle({DesktopTray::status_notifier, {}});
            } else {
                settle({DesktopTray::none, no_watcher_text});
            }
            return;
        case TrayWatcherAnswer::silent:
            // The toolkit would wait for it as well, at its first tray item.
            settle({DesktopTray::none, "kein Infobereich auf dem Desktop (org.kde.StatusNotifierWatcher antwortet nicht)"});
            return;
        case TrayWatcherAnswer::no_host:
            // Without a host the toolkit's tray item docks in the X11 tray, where there is one.
            if (qt_uses_x11()) {
                look_up_x11_tray(state);
            } else {
                settle({DesktopTray::none, no_watcher_text});
            }
            return;
    }
}

}  // namespace

bool desktop_tray_takes_png() {
    return tray_takes_png.load(std::memory_order_relaxed);
}

std::optional<DesktopTrayChoice> desktop_tray() {
    ask_desktop();
    return choice_state().choice;
}

void when_desktop_tray_known(QObject* receiver, std::function<void(const DesktopTrayChoice&)> then) {
    if (const auto known = desktop_tray()) {
        then(*known);
        return;
    }
    choice_state().waiting.push_back(Waiting{QPointer<QObject>(receiver), std::move(then)});
}

void when_desktop_tray_comes(QObject* receiver, std::function<void(const DesktopTrayChoice&)> then) {
    const auto known = desktop_tray();
    if (known && known->tray != DesktopTray::none) return;
    choice_state().coming.push_back(Waiting{QPointer<QObject>(receiver), std::move(then)});
    if (known) watch_for_tray();
}

}  // namespace kvn
