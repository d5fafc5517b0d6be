#pragma once

// The open settings window as the windows' controller holds it.

#include <cstdint>
#include <memory>
#include <optional>

#include "state/places.h"

class QTimer;

namespace kvn {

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

}  // namespace kvn
