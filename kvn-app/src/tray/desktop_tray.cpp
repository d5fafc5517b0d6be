#include "tray/desktop_tray.h"

#include <QPointer>
#include <QSystemTrayIcon>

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
constexpr const char* no_watcher_text =
    "kein Infobereich auf dem Desktop (org.kde.StatusNotifierWatcher fehlt oder antwortet nicht)";

struct Waiting {
    QPointer<QObject> receiver;
    std::function<void(const DesktopTrayChoice&)> then;
};

struct ChoiceState {
    bool asked = false;
    std::optional<DesktopTrayChoice> choice;
    std::vector<Waiting> waiting;
    // What the lookup thread posts to.
    QObject anchor;
};

ChoiceState& choice_state() {
    // Leaked on purpose: a lookup may come back while static destructors run.
    static auto* state = new ChoiceState;
    return *state;
}

void settle(DesktopTrayChoice choice) {
    ChoiceState& state = choice_state();
    if (choice.tray == DesktopTray::status_notifier) {
        log_line("Tray: Infobereich über org.kde.StatusNotifierWatcher");
    } else if (choice.tray == DesktopTray::x11_system_tray) {
        log_line("Tray: X11-Infobereich über {} (XEmbed)", x11_system_tray_selection());
    }
    state.choice = std::move(choice);
    auto waiting = std::exchange(state.waiting, {});
    for (auto& [receiver, then] : waiting) {
        if (receiver) then(*state.choice);
    }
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

}  // namespace kvn
