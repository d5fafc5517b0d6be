#pragma once

// What happens when the window system asks to close the settings window or the launcher
// question: both are hidden, not destroyed; the program releases them afterwards.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "state/places.h"

class QTimer;

namespace kvn {

struct App;

// The settings window as its close request sees it.
class SettingsWindowControl {
public:
    virtual ~SettingsWindowControl() = default;
    // Ends every key capture: no capture flag stays set and the captured keys shown are emptied.
    virtual void end_captures() = 0;
    // The stage starts again from now, with no part picked and no setting hovered.
    virtual void reset_stage() = 0;
    virtual std::optional<WindowPlace> place() const = 0;
    virtual std::int32_t current_page() const = 0;
    // A change made in the window takes effect only after a restart.
    virtual bool restart_after_closing() const = 0;
    virtual bool shown() const = 0;
};

// The open settings window with its stage timer.
struct SettingsSession {
    std::shared_ptr<SettingsWindowControl> window;
    std::shared_ptr<QTimer> stage_timer;
};

// The settings window's close request: ends captures, remembers its place and page, restarts
// the program when a change asked for it, and releases the session on the next turn of the
// event loop once the window is hidden. The caller then hides the window.
void on_settings_close_requested(App& app);

// The launcher question's close request: like its cancel button, nothing is started. The
// caller then hides the window.
void launcher_question_close_requested(App& app);

}  // namespace kvn
