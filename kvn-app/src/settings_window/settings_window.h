#pragma once

// The settings window's top-level window: built from its markup with the model as the root's
// required property `settings`, and the raw hook that sees its key, button and focus events
// before the window does (key capture, the re-read on focus, the first frame of an opening).

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <memory>
#include <optional>

#include "config/hotkey.h"
#include "lib/result.h"
#include "settings/hotkey_capture.h"
#include "window/window_root.h"

class QKeyEvent;
class QQuickWindow;

namespace kvn {

// Where the window's events go. Each answers whether the event was taken: one not taken goes
// on to the window as usual.
class SettingsWindowEvents {
public:
    virtual ~SettingsWindowEvents() = default;
    virtual bool key_event(const CaptureKeyEvent& event) = 0;
    virtual bool mouse_button_pressed(MouseButton button, ModifierSet held) = 0;
    virtual void focus_changed(bool focused) = 0;
    virtual void frame_drawn() = 0;
    virtual void window_closing() = 0;
};

// The markup of the program's settings window.
QUrl settings_window_markup();

// A key event as the capture reads it: the physical key's code name, the character its key
// types in the current layout without modifiers, the character of a dead key, the modifiers.
CaptureKeyEvent capture_event_of(const QKeyEvent& event);
// The modifiers of the toolkit's modifier flags.
ModifierSet modifier_set_of(Qt::KeyboardModifiers modifiers);

class SettingsWindow {
public:
    SettingsWindow();
    ~SettingsWindow();
    SettingsWindow(const SettingsWindow&) = delete;
    SettingsWindow& operator=(const SettingsWindow&) = delete;

    // Takes the root built for the window; the error when it is no window.
    Result<void> adopt(WindowRoot made);
    QQuickWindow* window() const { return window_; }
    const WindowRoot& root() const { return root_; }

    // Installs the raw hook; from now on `events` sees the window's events.
    void install_events(SettingsWindowEvents* events);

    bool shown() const;
    // Whether the window system's window exists (it goes when the window closes).
    bool native() const;
    // Un-minimizes, raises and asks for the focus; false while the native window is not there.
    bool raise();
    // Asks the window system to move the window with the pointer (its drag area).
    void start_drag();
    // Lets the built window go a part a turn (WindowRoot::release_step); true while one is left.
    bool release_step() { return root_.release_step(); }

private:
    class Hook;
    WindowRoot root_;
    QPointer<QQuickWindow> window_;
    std::unique_ptr<Hook> hook_;
};

}  // namespace kvn
